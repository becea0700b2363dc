#include "WeldedPointsProcedures.h"

#include "CoreTypes.h"
#include "Globals.h"
#include "PositionGrid.h"
#include "WaitState.h"
#include "WeldedPoints.h"

#include "ombrel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include <memory>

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

// Every point of the group's polygons, in walk order, read one polygon per call.
struct GroupPoints {
    std::vector<int32_t> handles;
    std::vector<double> xyz;  // three per point
};

GroupPoints pointsOf(int32_t group) {
    GroupPoints out;
    std::vector<int32_t> handles(8);
    std::vector<double> xyz(24);
    forEachPolygon(group, [&](int32_t pol) {
        int32_t n = OMBREL_ext_polygon_get_points(pol, handles.data(), xyz.data(), static_cast<int32_t>(handles.size()));
        if (n > static_cast<int32_t>(handles.size())) {
            handles.resize(static_cast<std::size_t>(n));
            xyz.resize(3 * static_cast<std::size_t>(n));
            n = OMBREL_ext_polygon_get_points(pol, handles.data(), xyz.data(), n);
        }
        if (n <= 0) return;
        out.handles.insert(out.handles.end(), handles.begin(), handles.begin() + n);
        out.xyz.insert(out.xyz.end(), xyz.begin(), xyz.begin() + 3 * n);
    });
    return out;
}

std::size_t positionHash(const double* p) {
    uint64_t h = 0x9e3779b97f4a7c15ull;
    for (int k = 0; k < 3; ++k) {
        uint64_t bits;
        std::memcpy(&bits, &p[k], sizeof bits);
        h = (h ^ bits) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    return static_cast<std::size_t>(h);
}

// A power of two at least twice count: the open tables stay at most half full.
std::size_t tableSize(std::size_t count) {
    std::size_t size = 16;
    while (size < 2 * count) size *= 2;
    return size;
}

// A flat table from exact positions to entry numbers (open addressing).
class PositionTable {
public:
    explicit PositionTable(std::size_t count) : slots_(tableSize(count), 0), mask_(slots_.size() - 1) {}
    // The entry at p, or inserts next (and returns 0) when there is none yet.
    int32_t findOrAdd(const double* p, int32_t next, const std::vector<double>& firsts) {
        for (std::size_t i = positionHash(p) & mask_;; i = (i + 1) & mask_) {
            int32_t e = slots_[i];
            if (e == 0) {
                slots_[i] = next;
                return 0;
            }
            const double* q = &firsts[3 * static_cast<std::size_t>(e)];
            if (q[0] == p[0] && q[1] == p[1] && q[2] == p[2]) return e;
        }
    }

private:
    std::vector<int32_t> slots_;  // entry numbers from 1; 0 is free
    std::size_t mask_ = 0;
};

// Point handles to numbers (entries, or 1 for a set) in a flat table (open
// addressing). Handles made one after another are mostly consecutive numbers:
// runs of 16 of them share a row of the table, so a walk over a group's points
// reads the table a cache line at a time, and the rows are spread by a hash,
// so that runs far apart (handles of reused slots) never pile up in one place.
class HandleMap {
public:
    explicit HandleMap(std::size_t count)
        : keys_(tableSize(count), 0), values_(keys_.size(), 0), mask_(keys_.size() - 1) {}
    // A handle given twice keeps its first value.
    void insert(int32_t handle, int32_t value) {
        if (handle == 0) return;
        const std::size_t i = slotOf(handle);
        if (keys_[i] != 0) return;
        keys_[i] = handle;
        values_[i] = value;
    }
    // The handle's value, or 0 when it was never given.
    int32_t find(int32_t handle) const { return handle == 0 ? 0 : values_[slotOf(handle)]; }

private:
    std::size_t slotOf(int32_t handle) const {
        const uint64_t h = static_cast<uint32_t>(handle);
        const uint64_t row = ((h >> 4) * 0x9e3779b97f4a7c15ull) >> 32;
        std::size_t i = static_cast<std::size_t>((row << 4) | (h & 15)) & mask_;
        while (keys_[i] != 0 && keys_[i] != handle) i = (i + 1) & mask_;
        return i;
    }

    std::vector<int32_t> keys_;  // 0 is free: no handle is 0
    std::vector<int32_t> values_;
    std::size_t mask_ = 0;
};

// The entries by the grid cell of their first point, with no allocation per
// entry: a flat table of each cell's latest entry (open addressing), and each
// entry's link to the one entered before it in its cell.
class CellIndex {
public:
    explicit CellIndex(std::size_t entries) { resize(tableSize(entries)); }
    void add(int32_t entry, const Point3d& cell) {
        const auto e = static_cast<std::size_t>(entry);
        if (cells_.size() <= e) {
            cells_.resize(e + 1);
            before_.resize(e + 1);
        }
        cells_[e] = cell;
        std::size_t i = slotOf(cell);
        if (slots_[i] == 0) {
            if (2 * (++used_) > slots_.size()) {
                resize(2 * slots_.size());
                i = slotOf(cell);
            }
        }
        before_[e] = slots_[i];
        slots_[i] = entry;
    }
    template <class Visit>
    void forEachIn(const Point3d& cell, Visit visit) const {
        for (int32_t e = slots_[slotOf(cell)]; e != 0; e = before_[static_cast<std::size_t>(e)]) visit(e);
    }

private:
    // The slot holding the cell's chain, or the free slot where it would go.
    std::size_t slotOf(const Point3d& cell) const {
        for (std::size_t i = positionHash(cell.data()) & mask_;; i = (i + 1) & mask_) {
            const int32_t e = slots_[i];
            if (e == 0 || cells_[static_cast<std::size_t>(e)] == cell) return i;
        }
    }
    void resize(std::size_t size) {
        std::vector<int32_t> heads;
        for (int32_t e : slots_)
            if (e != 0) heads.push_back(e);
        slots_.assign(size, 0);
        mask_ = size - 1;
        for (int32_t e : heads) slots_[slotOf(cells_[static_cast<std::size_t>(e)])] = e;
    }

    std::vector<int32_t> slots_;  // a cell's latest entry; 0 is free
    std::vector<Point3d> cells_;  // by entry
    std::vector<int32_t> before_;  // by entry: the cell's entry before it, or 0
    std::size_t mask_ = 0;
    std::size_t used_ = 0;
};

void appendEntry(int32_t point) {
    WeldedPts.checkCount(int64_t{NumWeldedPts} + 1);
    auto entry = std::make_shared<WeldedPoints>();
    entry->AddPt(point);
    WeldedPts[++NumWeldedPts] = entry;
}

}  // namespace

void BuildWeldedPoints(int32_t group) {
    WaitState wait;
    WeldedPts.clear();
    NumWeldedPts = 0;
    // One pass gives each point its entry (exact positions are unique among the
    // entries' first points); the entries are then made whole, once each.
    GroupPoints points = pointsOf(group);
    const std::size_t n = points.handles.size();
    for (double& c : points.xyz) c += 0.0;  // -0.0 and 0.0 are the same position
    PositionTable table(n);
    std::vector<double> firsts(3);  // entry e's position at 3 * e
    std::vector<int32_t> entryOf(n), sizes(1);
    for (std::size_t i = 0; i < n; ++i) {
        const double* p = &points.xyz[3 * i];
        int32_t next = static_cast<int32_t>(sizes.size());
        int32_t e = table.findOrAdd(p, next, firsts);
        if (e == 0) {
            e = next;
            firsts.insert(firsts.end(), p, p + 3);
            sizes.push_back(0);
        }
        entryOf[i] = e;
        ++sizes[static_cast<std::size_t>(e)];
    }
    const auto entries = static_cast<int32_t>(sizes.size() - 1);
    WeldedPts.checkCount(entries);
    std::vector<std::vector<int32_t>> members(sizes.size());
    for (std::size_t e = 1; e < sizes.size(); ++e) members[e].reserve(static_cast<std::size_t>(sizes[e]));
    for (std::size_t i = 0; i < n; ++i) members[static_cast<std::size_t>(entryOf[i])].push_back(points.handles[i]);
    if (entries > 0) WeldedPts[entries];  // room for them all at once
    for (int32_t e = 1; e <= entries; ++e)
        WeldedPts[e] = std::make_shared<WeldedPoints>(std::move(members[static_cast<std::size_t>(e)]));
    NumWeldedPts = entries;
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
    CellIndex cells(static_cast<std::size_t>(NumWeldedPts) + 4 * polygons.size());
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
    std::size_t points = 0;
    for (int32_t polygon : polygons) points += static_cast<std::size_t>(std::max(0, OMBREL_polygon_get_num_of_points(polygon)));
    HandleMap leaving(points);
    for (int32_t polygon : polygons) forEachPoint(polygon, [&](int32_t pt) { leaving.insert(pt, 1); });
    // One pass over the table: the points leave their entries and the entries
    // left empty close up, in the order one polygon after the other would give.
    int32_t kept = 0;
    for (int32_t i = 1; i <= NumWeldedPts; ++i) {
        std::shared_ptr<WeldedPoints> entry = WeldedPts[i];
        std::vector<int32_t> going;
        for (int32_t k = 1; k <= entry->NumOfPts(); ++k)
            if (leaving.find(entry->Point(k)) != 0) going.push_back(entry->Point(k));
        for (int32_t pt : going) entry->RemovePt(pt);
        if (entry->NumOfPts() != 0) WeldedPts[++kept] = std::move(entry);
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
    std::size_t points = 0;
    for (int32_t i = 1; i <= NumWeldedPts; ++i) points += static_cast<std::size_t>(WeldedPts[i]->NumOfPts());
    HandleMap setOfPoint(points);
    for (int32_t i = 1; i <= NumWeldedPts; ++i) {
        const WeldedPoints& set = *WeldedPts[i];
        for (int32_t k = 1; k <= set.NumOfPts(); ++k) setOfPoint.insert(set.Point(k), i);
    }
    std::vector<bool> taken(static_cast<std::size_t>(NumWeldedPts) + 1);
    NumSelPolsRelatedPts = 0;
    for (int32_t i = 1; i <= NumSelPols; ++i) {
        forEachPoint(SelPols[i], [&](int32_t pt) {
            const int32_t entry = setOfPoint.find(pt);
            if (entry == 0 || taken[static_cast<std::size_t>(entry)]) return;
            taken[static_cast<std::size_t>(entry)] = true;
            SelPolsRelatedPts[++NumSelPolsRelatedPts] = entry;
        });
    }
}

void UpdateSelPtsPolArray() {
    HandleMap selected(static_cast<std::size_t>(std::max(NumSelPts, 0)));
    for (int32_t i = 1; i <= NumSelPts; ++i) selected.insert(SelPts[i], 1);
    NumSelPtsPols = 0;
    if (NumSelPts <= 0) return;
    forEachPolygon(CurrSelEntityHandle, [&](int32_t pol) {
        bool owns = false;
        forEachPoint(pol, [&](int32_t pt) { owns = owns || selected.find(pt) != 0; });
        if (owns) SelPtsPols[++NumSelPtsPols] = pol;
    });
}

}  // namespace Globals
