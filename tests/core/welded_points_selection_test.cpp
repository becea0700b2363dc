/*
 * Tests the welded-points table: the global `WeldedPts`, indexed 1 to `NumWeldedPts`, where each
 * entry is a `WeldedPoints` set of point handles sharing one position. `BuildWeldedPoints` fills
 * the table from a group. `FindWeldedPoint` maps a point to its entry index, or 0.
 * `RemovePolygonFromWelded` and `AddPolygonToWelded` change the table one polygon at a time.
 * `UpdateSelPolsRelatedPtsArray` turns the `SelPols`/`NumSelPols` list into the
 * `SelPolsRelatedPts`/`NumSelPolsRelatedPts` entry list. The last test covers one entry's own add,
 * remove, copy and move.
 */
#include "core/WeldedPoints.h"
#include "core/WeldedPointsProcedures.h"

#include "selection_world.h"

#include <exception>
#include <utility>
#include <vector>

namespace {

using namespace Globals;

class WeldedPointsTable : public SelectionWorld {
protected:
    // Point counts of entries 1..NumWeldedPts, in table order, so whole tables can be compared as
    // one vector.
    std::vector<int32_t> sizes() const {
        std::vector<int32_t> out;
        for (int32_t i = 1; i <= NumWeldedPts; ++i) out.push_back(WeldedPts[i]->NumOfPts());
        return out;
    }
};

TEST_F(WeldedPointsTable, ACubeGivesEightCornersOfThreePoints) {
    // Six faces of four points give 24 points; each of the 8 corners is shared by 3 faces, hence 8
    // entries of 3.
    const int32_t cube = makeBox("cube", {0, 0, 0}, {10, 10, 10});
    BuildWeldedPoints(cube);
    EXPECT_EQ(sizes(), std::vector<int32_t>(8, 3));
    // Every point is found in the entry whose first point shares its position.
    for (int32_t pol = OMBREL_group_get_first_polygon(cube); pol; pol = OMBREL_group_get_next_polygon(cube, pol))
        for (int32_t pt = OMBREL_polygon_get_first_point(pol); pt; pt = OMBREL_point_get_next_point(pt)) {
            // The entry index is 1-based; a point left out of the table would give 0 and fail the
            // assertion.
            const int32_t e = FindWeldedPoint(pt);
            ASSERT_GT(e, 0);
            P3 p, q;
            OMBREL_point_get_xyz(pt, p.data());
            OMBREL_point_get_xyz(WeldedPts[e]->Point(1), q.data());
            EXPECT_EQ(p, q);
        }
    // The null handle belongs to no entry.
    EXPECT_EQ(FindWeldedPoint(0), 0);
}

TEST_F(WeldedPointsTable, RebuildIsExactWhileAddingAPolygonAllowsLessThanATolerance) {
    struct Case {
        const char* name;
        double offset;
        int32_t entriesAfterRebuild, entriesAfterAdd;
    };
    // Two triangles sharing the corner at the origin up to the offset; the other
    // corners are apart.
    const Case cases[] = {
        {"same position", 0.0, 5, 5},
        {"negative zero", -0.0, 5, 5},
        {"1e-12 apart", 1e-12, 6, 5},
        {"exactly 1e-9 apart", 1e-9, 6, 6},
        {"1e-6 apart", 1e-6, 6, 6},
    };
    // Two triangles give six points: five entries when the offset corner welds to the origin, six
    // when it stays apart. A rebuild welds only equal positions, so 0 and -0 weld while 1e-12 does
    // not. Adding the polygon welds within a tolerance: 1e-12 welds there, but 1e-9 and 1e-6 do
    // not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t g = OMBREL_group_create("g");
        makePolygon(g, {{0, 0, 0}, {0, 10, 0}, {0, 10, 10}});
        // For both zero cases `c.offset == 0` holds, since -0.0 equals 0, so y is always negative
        // zero there while x is the case's own zero.
        const int32_t second = makePolygon(g, {{c.offset, c.offset == 0 ? -0.0 : c.offset, 0}, {0, -10, 0}, {0, -10, -10}});
        BuildWeldedPoints(g);
        EXPECT_EQ(NumWeldedPts, c.entriesAfterRebuild);
        RemovePolygonFromWelded(second);
        // With the second triangle gone only the first's three corners remain.
        EXPECT_EQ(NumWeldedPts, 3);
        AddPolygonToWelded(second);
        EXPECT_EQ(NumWeldedPts, c.entriesAfterAdd);
    }
}

TEST_F(WeldedPointsTable, RemovingAPolygonDropsEmptiedEntriesAndMovesLaterOnesDown) {
    const int32_t g = OMBREL_group_create("g");
    const int32_t first = makePolygon(g, {{0, 0, 0}, {0, 10, 0}, {0, 10, 10}});
    const int32_t second = makePolygon(g, {{0, 0, 0}, {0, -10, 0}, {0, -10, -10}});
    BuildWeldedPoints(g);
    // The shared origin makes the first entry hold two points; the other four corners are alone.
    ASSERT_EQ(sizes(), (std::vector<int32_t>{2, 1, 1, 1, 1}));
    // Entry 5 holds the second triangle's last corner, which should move down to index 3 once two
    // entries empty.
    const int32_t last = WeldedPts[5]->Point(1);
    RemovePolygonFromWelded(first);
    // The origin entry keeps the second triangle's point, and the first triangle's two emptied
    // entries are dropped.
    EXPECT_EQ(sizes(), (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(FindWeldedPoint(last), 3);
    // The removed polygon's own origin point is no longer in any entry, even though its position
    // still is.
    EXPECT_EQ(FindWeldedPoint(OMBREL_polygon_get_first_point(first)), 0);
    (void)second;
}

// A fan of eight triangles around the origin: the centre is one set of eight
// points, each rim corner a set of two.
class WeldedPointsFan : public WeldedPointsTable {
protected:
    void SetUp() override {
        WeldedPointsTable::SetUp();
        // A skip requested by the base setup leaves the fan unbuilt.
        if (IsSkipped()) return;
        group_ = OMBREL_group_create("fan");
        const P3 rim[8] = {{0, 10, 0}, {0, 7, 7}, {0, 0, 10}, {0, -7, 7}, {0, -10, 0}, {0, -7, -7}, {0, 0, -10}, {0, 7, -7}};
        // Triangle i is centre, rim[i], rim[i+1]; the modulo closes triangle 8 back onto rim[0].
        for (int i = 0; i < 8; ++i) triangles_[i] = makePolygon(group_, {{0, 0, 0}, rim[i], rim[(i + 1) % 8]});
    }
    // The k-th point (from 0) of triangle i (from 1).
    int32_t pt(int i, int k) const {
        // Triangles are numbered from 1, so `triangles_` is read at i - 1; k next-links are then
        // followed from the first point.
        int32_t p = OMBREL_polygon_get_first_point(triangles_[i - 1]);
        while (k-- > 0) p = OMBREL_point_get_next_point(p);
        return p;
    }
    // Every entry's handles, in the entry's own order, so both table order and point order are
    // compared.
    std::vector<std::vector<int32_t>> table() const {
        std::vector<std::vector<int32_t>> out;
        for (int32_t e = 1; e <= NumWeldedPts; ++e) {
            out.emplace_back();
            for (int32_t k = 1; k <= WeldedPts[e]->NumOfPts(); ++k) out.back().push_back(WeldedPts[e]->Point(k));
        }
        return out;
    }

    int32_t group_ = 0;
    int32_t triangles_[8] = {};
};

TEST_F(WeldedPointsFan, EntriesComeInTheOrderTheirPositionsAreFirstMetAndHoldTheirPointsInWalkOrder) {
    BuildWeldedPoints(group_);
    // The centre is met first, through triangle 1's point 0, so it is entry 1. Rim[0] comes next,
    // and triangle 8's third point closes onto it.
    std::vector<std::vector<int32_t>> expected = {{pt(1, 0), pt(2, 0), pt(3, 0), pt(4, 0), pt(5, 0), pt(6, 0), pt(7, 0), pt(8, 0)},
                                                  {pt(1, 1), pt(8, 2)}};
    // Rim[i-1] is entry i+1 and holds the third point of triangle i-1, then the second of triangle
    // i: 1 + 1 + 7 = 9 entries.
    for (int i = 2; i <= 8; ++i) expected.push_back({pt(i - 1, 2), pt(i, 1)});
    EXPECT_EQ(table(), expected);
    // A second build over the first gives the same table.
    BuildWeldedPoints(group_);
    // Building again over a full table replaces it rather than adding to it.
    EXPECT_EQ(table(), expected);
}

TEST_F(WeldedPointsFan, TheSelectedPolygonsEntriesAreListedOnceInTheOrderTheirPointsAreMet) {
    BuildWeldedPoints(group_);
    struct Case {
        const char* name;
        std::vector<int> selected;  // triangles, from 1
        std::vector<int32_t> entries;
    };
    // Rim[k] is entry k+2. Triangle 3 touches the centre, rim[2] and rim[3], giving 1, 4, 5.
    // Selecting 3 then 1 adds 2 and 3 and skips the centre already listed.
    const Case cases[] = {
        {"none", {}, {}},
        {"one", {3}, {1, 4, 5}},
        {"the last, closing the fan", {8}, {1, 9, 2}},
        {"two apart, the later one first", {3, 1}, {1, 4, 5, 2, 3}},
        {"neighbours", {1, 2}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A longer list before leaves nothing behind.
        NumSelPolsRelatedPts = 9;
        NumSelPols = 0;
        // `SelPols` is 1-based; the pre-increment fills slot 1 first.
        for (int i : c.selected) SelPols[++NumSelPols] = triangles_[i - 1];
        UpdateSelPolsRelatedPtsArray();
        std::vector<int32_t> listed;
        for (int32_t i = 1; i <= NumSelPolsRelatedPts; ++i) listed.push_back(SelPolsRelatedPts[i]);
        EXPECT_EQ(listed, c.entries);
    }
}

TEST(WeldedPointsEntry, GrowsRemovesEveryOccurrenceAndCopiesAlone) {
    // Sets that fit inside the entry and sets that outgrow it.
    for (int32_t count : {3, 6, 7, 20}) {
        SCOPED_TRACE(count);
        WeldedPoints entry;
        for (int32_t h = 1; h <= count; ++h) entry.AddPt(h);
        EXPECT_EQ(entry.NumOfPts(), count);
        EXPECT_EQ(entry.Point(count), count);
        // Removing a handle that is not there reports true and leaves the count alone.
        EXPECT_TRUE(entry.RemovePt(42));
        EXPECT_EQ(entry.NumOfPts(), count);
        // The duplicate 2 makes two occurrences; removing 2 drops both, so the count ends one
        // below where it began and later points move down.
        entry.AddPt(2);
        EXPECT_TRUE(entry.RemovePt(2));
        EXPECT_EQ(entry.NumOfPts(), count - 1);
        EXPECT_EQ(entry.Point(2), 3);

        // The copy owns its points: growing it leaves the source at count - 1.
        WeldedPoints copy = entry;
        copy.AddPt(99);
        EXPECT_EQ(copy.NumOfPts(), count);
        EXPECT_EQ(entry.NumOfPts(), count - 1);
        WeldedPoints assigned;
        assigned.AddPt(7);
        // Assignment replaces the 7 already held, so Point(count) reads the copy's added 99.
        assigned = copy;
        EXPECT_EQ(assigned.Point(count), 99);
        WeldedPoints moved = std::move(copy);
        EXPECT_EQ(moved.NumOfPts(), count);
        EXPECT_EQ(moved.Point(1), 1);
        EXPECT_EQ(moved.Point(count), 99);
        assigned = std::move(moved);
        EXPECT_EQ(assigned.NumOfPts(), count);
        EXPECT_EQ(assigned.Point(count - 1), count);
    }
    // `Point` on an empty entry throws something derived from `std::exception`.
    EXPECT_THROW(WeldedPoints().Point(1), std::exception);
}

}  // namespace
