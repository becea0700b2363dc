// Where entities and points stood, read exactly: a rotation or a scaling is
// given back by writing these numbers again, not by turning or scaling by the
// inverse, whose rounding would leave -49.999999999999986 where -50 was.
#pragma once

#include "core/CoreTypes.h"
#include "ValueArrays.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace undo {

class Placements {
public:
    // A group (with all it holds), camera, light or track, read now.
    void AddEntity(int32_t handle);
    // One point of a group, read now.
    void AddPoint(int32_t point);
    bool Empty() const { return entities_.empty() && points_.empty(); }
    // Writes back what was read over the rounding the inverse transform left.
    // An entity that gained or lost points since, or was changed by more than
    // rounding (an edit no record holds), is left as the inverse put it.
    // With marks from Standing() read before the inverse: a marked entity or
    // point is written back whatever the inverse left, since the world stood
    // where the other end of the record put it (a non-uniform scaling of a
    // turned group has no exact inverse for the groups it holds).
    void Restore(const std::vector<bool>* sure = nullptr) const;
    // For each entity, then each point: whether it stands now where this read it,
    // up to rounding, with as many points.
    std::vector<bool> Standing() const;
    // The same entities, each with as many numbers, and the same points in order.
    bool SameItems(const Placements& other) const;
    // True when now (read later from the same selection) holds the same entities
    // and points, each where this found it up to rounding: an edit that ended
    // where it began.
    bool WithinRoundingOf(const Placements& now) const;

private:
    // Left unset until the engine writes them: a large group is gone over once.
    struct Entity {
        int32_t handle = 0;
        int32_t count = 0;
        ValueArray values;
    };
    struct Point {
        int32_t handle = 0;
        Point3d at = {0, 0, 0};
    };
    std::vector<Entity> entities_;
    std::vector<Point> points_;

    // Where an entity or point stands now against its reading: not readable as
    // read (gone, or gaining or losing points), within rounding of it, or moved
    // further.
    enum class Now : uint8_t { Unreadable, Near, Moved };
    static Now NowOf(const Entity& e);
    static Now NowOf(const Point& p);
};

// What a record's edit found and left, for Undo and Redo to write back after
// they have turned or scaled (which keeps the order of a mirrored polygon's
// points and every cache in step).
class PlacementPair {
public:
    void Set(Placements before, Placements after) {
        before_ = std::move(before);
        after_ = std::move(after);
    }
    void RestoreBefore() const { before_.Restore(); }
    void RestoreAfter() const { after_.Restore(); }
    // Read before Undo (after = false) or Redo (after = true) turns or scales:
    // what stands where the other end left it.
    std::vector<bool> StandingBefore(bool after) const {
        if (!before_.SameItems(after_)) return {};
        return after ? before_.Standing() : after_.Standing();
    }
    // Writes back that end; what stood where the other end left it is written
    // even where the inverse missed by more than rounding.
    void Restore(bool after, const std::vector<bool>& standing) const {
        if (after) after_.Restore(&standing);
        else before_.Restore(&standing);
    }

private:
    Placements before_, after_;
};

// A record whose Undo and Redo write back what its edit found and left.
class ExactPlacements {
public:
    void SetPlacements(Placements before, Placements after) { exact_.Set(std::move(before), std::move(after)); }

protected:
    // What Redo (after) or Undo (before) writes back.
    void WriteBack(bool after) const {
        if (after) exact_.RestoreAfter();
        else exact_.RestoreBefore();
    }

    PlacementPair exact_;
};

}  // namespace undo
