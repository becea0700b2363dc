// The selected entities by kind (groups, cameras, lights, tracks), each list in the
// order of adding, with one bounding box per selected group.
#pragma once

#include "CoreTypes.h"

#include <QSet>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class BoundingBox;

class MultipleSelection {
public:
    int32_t NumOfGrps() const { return grps_.count(); }
    int32_t NumOfCams() const { return cams_.count(); }
    int32_t NumOfLights() const { return lights_.count(); }
    int32_t NumOfTracks() const { return tracks_.count(); }
    int32_t TotalEntities() const { return NumOfGrps() + NumOfCams() + NumOfLights() + NumOfTracks(); }

    // Nothing happens for a handle already present. A new group gets a box
    // initialised from it.
    void AddGrpHandles(int32_t handle);
    // The same for each group of the list in turn; into an empty list of groups
    // every box is read in one engine call.
    void AddGrpList(const std::vector<int32_t>& handles);
    void AddLightHandles(int32_t handle);
    void AddCamHandles(int32_t handle);
    void AddTrackHandles(int32_t handle);

    // Nothing happens for an absent handle; the others keep their order (and the
    // groups their boxes).
    void RemoveGrp(int32_t handle);
    void RemoveLight(int32_t handle);
    void RemoveCam(int32_t handle);
    void RemoveTrack(int32_t handle);
    // Removes every handle that other holds, in one pass over each list.
    void RemoveEvery(const MultipleSelection& other);
    // Removes every entity for which gone(kind, handle) holds (kind SelGroup,
    // SelCamera, SelLight or SelTrack), in one pass over each list.
    void RemoveWhere(const std::function<bool(int32_t kind, int32_t handle)>& gone);

    // 1-based positions; a position outside 1..count raises an error.
    int32_t GetGrp(int32_t position) const;
    int32_t GetLight(int32_t position) const;
    int32_t GetCam(int32_t position) const;
    int32_t GetTrack(int32_t position) const;
    void GetGrp(int32_t position, int32_t& handle) const { handle = GetGrp(position); }
    void GetLight(int32_t position, int32_t& handle) const { handle = GetLight(position); }
    void GetCam(int32_t position, int32_t& handle) const { handle = GetCam(position); }
    void GetTrack(int32_t position, int32_t& handle) const { handle = GetTrack(position); }
    // Every group, in the order of adding.
    const std::vector<int32_t>& GrpHandles() const { return grps_.list; }
    // The box of the group at that position.
    const BoundingBox& GetGrpBndBox(int32_t position) const;

    bool HasGrp(int32_t handle) const;
    bool HasLight(int32_t handle) const;
    bool HasCam(int32_t handle) const;
    bool HasTrack(int32_t handle) const;

    void Reset();

    // Draws every group's box in the view.
    void DrawGrpBndBoxes(int Index) const;
    // The same on count views at once, each through its camera on its surface,
    // drawn by the engine in a solid one-pixel pen of colour: false when the
    // engine refused, with nothing drawn.
    bool DrawGrpBndBoxesOn(const int32_t* windows, const int32_t* cameras, int count, int32_t colour) const;
    // Re-reads every box from its group after groups moved or changed size, and
    // gives the groups as read, OMBREL_FRAME_SIZE numbers a group in the list's
    // order, for use before anything changes again; nullptr when they were read
    // box by box.
    const double* InitializeBndBoxes();

    // While one lives, InitializeBndBoxes keeps the boxes as last read, until
    // the list changes: a drag step reads its groups once, for the common centre
    // and for the redraw that follows, with nothing moving in between.
    class BoxesKept {
    public:
        explicit BoxesKept(MultipleSelection& sel) : sel_(sel) { sel_.boxesKept_ = true; }
        ~BoxesKept() { sel_.boxesKept_ = false; }
        BoxesKept(const BoxesKept&) = delete;
        BoxesKept& operator=(const BoxesKept&) = delete;

    private:
        MultipleSelection& sel_;
    };
    // Draws every group as a wireframe in the view.
    void DrawGrpsWires(int Index) const;

private:
    // A list in the order of adding, with an index of its handles, so adding and
    // finding stay constant-time in selections of many thousand entities. The
    // index holds the handles in a few arrays, not one allocation each: copying a
    // selection of many thousands then costs no trip through the allocator each.
    struct Handles {
        std::vector<int32_t> list;
        QSet<int32_t> index;

        bool contains(int32_t handle) const { return index.contains(handle); }
        bool add(int32_t handle);
        // The position removed, or -1 when the handle is absent.
        std::ptrdiff_t remove(int32_t handle);
        // The positions removed, in increasing order.
        std::vector<std::size_t> removeEvery(const Handles& other);
        std::vector<std::size_t> removeIf(const std::function<bool(int32_t)>& gone);
        void clear();
        int32_t count() const { return static_cast<int32_t>(list.size()); }
    };

    Handles grps_, cams_, lights_, tracks_;
    std::vector<std::shared_ptr<BoundingBox>> boxes_;  // boxes_[i] belongs to grps_.list[i]
    // Every box's drawn corners in one row, gathered at the first draw after the
    // boxes were read or the list changed: the four views then share them
    // instead of each visiting ten thousand boxes scattered in memory.
    mutable std::vector<Point3d> drawnCorners_;
    mutable uint64_t cornersRead_ = 0;  // BoundingBox::Initializations() when gathered
    mutable bool cornersKept_ = false;
    mutable std::vector<int32_t> edgeEnds_;  // 24 a box, into the corners' row
    std::vector<double> frames_;             // the groups as last read, in one row
    mutable bool boxesPending_ = false;      // the boxes have yet to take frames_
    bool framesRead_ = false;                // frames_ holds the list as last read
    bool boxesKept_ = false;                 // see BoxesKept

    // The list changed: frames_ no longer covers it, and the boxes are read again.
    void listChanged();
    // The boxes of the groups removed from those positions (increasing) go too.
    void removeBoxesAt(const std::vector<std::size_t>& positions);

    // Gives each box its frame when the last read left that for later.
    void flushBoxes() const;

    const std::vector<Point3d>& boxCorners() const;
};
