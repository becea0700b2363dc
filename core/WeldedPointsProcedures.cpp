#include "WeldedPointsProcedures.h"

#include "CoreTypes.h"
#include "FlatTables.h"
#include "Globals.h"
#include "PositionGrid.h"
#include "WaitState.h"
#include "WeldedPoints.h"

#include "ombrel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Globals {
namespace {

template <class Visit>
void forEachPolygon(int32_t group, Visit visit) {
    for (int32_t pol = OMBREL_group_get_first_polygon(group); pol != 0; pol = OMBREL_group_get_next_polygon(group, pol))
        visit(pol);
}

template <class Visit>
void forEachPoint(int32_t polygon, Visit visit) {
    for (int32_t pt = OMBREL_polygon_get_first_point(polygon); pt != 0; pt = OMBREL_point_get_next_point(pt)) visit(pt);
}

Point3d position(int32_t point) {
    Point3d p = {0, 0, 0};
    OMBREL_point_get_xyz(point, p.data());
    // -0.0 and 0.0 are the same position, and must hash alike.
    for (double& c : p) c += 0.0;
    return p;
}

// Appends the polygon's points and their positions, -0.0 made 0.0.
void appendPoints(int32_t polygon, std::vector<int32_t>& handles, std::vector<double>& xyz) {
    const std::size_t at = handles.size();
    for (int32_t room = 8;;) {
        handles.resize(at + static_cast<std::size_t>(room));
        xyz.resize(3 * handles.size());
        const int32_t n = OMBREL_ext_polygon_get_points(polygon, handles.data() + at, xyz.data() + 3 * at, room);
        if (n <= room) {
            handles.resize(at + static_cast<std::size_t>(std::max(n, 0)));
            xyz.resize(3 * handles.size());
            for (std::size_t i = 3 * at; i < xyz.size(); ++i) xyz[i] += 0.0;
            return;
        }
        room = n;
    }
}

// Exact positions to entry numbers (open addressing), sized by the entries
// made so far: a table over every point would be several times larger. Each
// slot keeps more bits of its position's hash, so that a probe reads the
// entry's position only when they agree. A polygon's points were mostly met a
// few polygons before, so the entries last found are kept aside in a small
// table by the same hash, read before the large one, whose lines a walk over a
// large group would otherwise read at random.
class PositionTable {
public:
    PositionTable() : slots_(core::FlatTableSize(0)), mask_(slots_.size() - 1), recent_(4096) {}
    // Asks for the line where a position of that hash is looked for.
    void prefetch(std::size_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }
    // The entry at p (of that hash), or the next number, entered at p, when there is none.
    int32_t entryAt(const double* p, std::size_t hash) {
        const auto tag = static_cast<uint32_t>(hash >> 32);
        Slot& recent = recent_[hash & (recent_.size() - 1)];
        if (recent.entry != 0 && recent.tag == tag && at(recent.entry, p)) return recent.entry;
        Slot& s = slots_[slotOf(p, hash)];
        if (s.entry == 0) {
            s = {static_cast<int32_t>(firsts_.size() / 3 + 1), tag};
            firsts_.insert(firsts_.end(), p, p + 3);
        }
        recent = s;
        if (2 * firsts_.size() / 3 > slots_.size()) grow();
        return recent.entry;
    }

private:
    struct Slot {
        int32_t entry = 0;  // from 1; 0 is free
        uint32_t tag = 0;  // the hash's high bits
    };

    bool at(int32_t entry, const double* p) const {
        const double* q = &firsts_[3 * static_cast<std::size_t>(entry - 1)];
        return q[0] == p[0] && q[1] == p[1] && q[2] == p[2];
    }
    // The slot holding p, or the free one where it would go.
    std::size_t slotOf(const double* p, std::size_t hash) const {
        const auto tag = static_cast<uint32_t>(hash >> 32);
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_)
            if (slots_[i].entry == 0 || (slots_[i].tag == tag && at(slots_[i].entry, p))) return i;
    }
    void grow() {
        slots_.assign(2 * slots_.size(), Slot{});
        mask_ = slots_.size() - 1;
        const auto entries = static_cast<int32_t>(firsts_.size() / 3);
        for (int32_t e = 1; e <= entries; ++e) {
            const std::size_t hash = core::HashPosition(&firsts_[3 * static_cast<std::size_t>(e - 1)]);
            std::size_t i = hash & mask_;
            while (slots_[i].entry != 0) i = (i + 1) & mask_;
            slots_[i] = {e, static_cast<uint32_t>(hash >> 32)};
        }
    }

    std::vector<Slot> slots_;
    std::vector<double> firsts_;  // entry e's position at 3 * (e - 1)
    std::size_t mask_ = 0;
    std::vector<Slot> recent_;  // by the low bits of the hash
};

void appendEntry(int32_t point) {
    WeldedPts.checkCount(int64_t{NumWeldedPts} + 1);
    auto entry = std::make_shared<WeldedPoints>();
    entry->AddPt(point);
    WeldedPts[++NumWeldedPts] = std::move(entry);
}

}  // namespace

void BuildWeldedPoints(int32_t group) {
    WaitState wait;
    WeldedPts.clear();
    NumWeldedPts = 0;
    // One walk: each point joins its entry as it is met (exact positions are
    // unique among the entries' first points), with no list of every point.
    // The points come in batches whose lines of the table are asked for first,
    // so that their reads from memory overlap.
    try {
        PositionTable table;
        std::vector<int32_t> handles;
        std::vector<double> xyz;
        std::vector<std::size_t> hashes;
        auto join = [&] {
            hashes.resize(handles.size());
            for (std::size_t k = 0; k < handles.size(); ++k) {
                hashes[k] = core::HashPosition(&xyz[3 * k]);
                table.prefetch(hashes[k]);
            }
            for (std::size_t k = 0; k < handles.size(); ++k) {
                const int32_t e = table.entryAt(&xyz[3 * k], hashes[k]);
                if (e > NumWeldedPts)
                    appendEntry(handles[k]);
                else
                    WeldedPts[e]->AddPt(handles[k]);
            }
            handles.clear();
            xyz.clear();
        };
        forEachPolygon(group, [&](int32_t pol) {
            appendPoints(pol, handles, xyz);
            if (handles.size() >= 64) join();
        });
        join();
    } catch (...) {
        WeldedPts.clear();
        NumWeldedPts = 0;
        throw;
    }
}

int32_t FindWeldedPoint(int32_t point) {
    for (int32_t i = 1; i <= NumWeldedPts; ++i) {
        const WeldedPoints& entry = *WeldedPts[i];
        for (int32_t k = 1; k <= entry.NumOfPts(); ++k)
            if (entry.Point(k) == point) return i;
    }
    return 0;
}

void AddPolygonToWelded(int32_t polygon) { AddPolygonsToWelded(std::vector<int32_t>{polygon}); }

void AddPolygonsToWelded(const std::vector<int32_t>& polygons) {
    // The entries' first points never move while points are added, so one index
    // of them serves every polygon of the list.
    std::vector<Point3d> firsts(static_cast<std::size_t>(NumWeldedPts) + 1);
    core::CellIndex cells(static_cast<std::size_t>(NumWeldedPts) + 4 * polygons.size());
    auto index = [&](int32_t i) {
        firsts[static_cast<std::size_t>(i)] = position(WeldedPts[i]->Point(1));
        cells.add(i, core::GridCellOf(firsts[static_cast<std::size_t>(i)]));
    };
    for (int32_t i = 1; i <= NumWeldedPts; ++i) index(i);
    for (int32_t polygon : polygons) {
        forEachPoint(polygon, [&](int32_t pt) {
            const Point3d p = position(pt);
            int32_t best = 0;
            core::ForEachCellInReach(p, [&](const Point3d& cell) {
                cells.forEachIn(cell, [&](int32_t i) {
                    if ((best == 0 || i < best) && core::SamePlace(firsts[static_cast<std::size_t>(i)], p)) best = i;
                });
            });
            if (best != 0) {
                WeldedPts[best]->AddPt(pt);
                return;
            }
            appendEntry(pt);
            firsts.resize(static_cast<std::size_t>(NumWeldedPts) + 1);
            index(NumWeldedPts);
        });
    }
}

void RemovePolygonFromWelded(int32_t polygon) {
    forEachPoint(polygon, [](int32_t pt) {
        const int32_t i = FindWeldedPoint(pt);
        if (i == 0) return;
        WeldedPts[i]->RemovePt(pt);
        if (WeldedPts[i]->NumOfPts() == 0) RemoveWeldedPtsEntry(i);
    });
}

void RemovePolygonsFromWelded(const std::vector<int32_t>& polygons) {
    std::vector<int32_t> points;
    for (int32_t polygon : polygons) forEachPoint(polygon, [&](int32_t pt) { points.push_back(pt); });
    const core::HandleMap leaving(points, 1);
    // One pass over the table: the points leave their entries and the entries
    // left empty close up, in the order one polygon after the other would give.
    int32_t kept = 0;
    for (int32_t i = 1; i <= NumWeldedPts; ++i) {
        std::shared_ptr<WeldedPoints>& entry = WeldedPts[i];
        entry->RemovePtsIf([&](int32_t pt) { return leaving.find(pt) != 0; });
        if (entry->NumOfPts() != 0 && ++kept != i) WeldedPts[kept] = std::move(entry);
    }
    for (int32_t i = kept + 1; i <= NumWeldedPts; ++i) WeldedPts[i].reset();
    NumWeldedPts = kept;
}

void RemoveWeldedPtsEntry(int32_t entry) {
    for (int32_t i = entry; i < NumWeldedPts; ++i) WeldedPts[i] = WeldedPts[i + 1];
    WeldedPts[NumWeldedPts].reset();
    --NumWeldedPts;
}

void UpdateSelPolsRelatedPtsArray() {
    NumSelPolsRelatedPts = 0;
    if (NumSelPols <= 0) return;
    // The selected polygons' points, and their entries from one walk over the
    // table: the map holds only those points, not every point of the group.
    std::vector<int32_t> points;
    for (int32_t i = 1; i <= NumSelPols; ++i) forEachPoint(SelPols[i], [&](int32_t pt) { points.push_back(pt); });
    core::HandleMap entryOf(points, 0);
    for (int32_t i = 1; i <= NumWeldedPts; ++i) {
        const WeldedPoints& set = *WeldedPts[i];
        for (int32_t k = 1; k <= set.NumOfPts(); ++k)
            if (int32_t* entry = entryOf.value(set.Point(k)); entry && *entry == 0) *entry = i;
    }
    std::vector<bool> taken(static_cast<std::size_t>(NumWeldedPts) + 1);
    for (int32_t pt : points) {
        const int32_t entry = entryOf.find(pt);
        if (entry == 0 || taken[static_cast<std::size_t>(entry)]) continue;
        taken[static_cast<std::size_t>(entry)] = true;
        SelPolsRelatedPts[++NumSelPolsRelatedPts] = entry;
    }
}

void UpdateSelPtsPolArray() {
    NumSelPtsPols = 0;
    if (NumSelPts <= 0) return;
    std::vector<int32_t> points;
    points.reserve(static_cast<std::size_t>(NumSelPts));
    for (int32_t i = 1; i <= NumSelPts; ++i) points.push_back(SelPts[i]);
    const core::HandleMap selected(points, 1);
    forEachPolygon(CurrSelEntityHandle, [&](int32_t pol) {
        bool owns = false;
        forEachPoint(pol, [&](int32_t pt) { owns = owns || selected.find(pt) != 0; });
        if (owns) SelPtsPols[++NumSelPtsPols] = pol;
    });
}

}  // namespace Globals
