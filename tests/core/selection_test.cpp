/*
 * Tests selections that keep lists of groups, cameras, lights and tracks. Adding a handle twice
 * changes nothing, removals keep the order of what remains, and each group's bounding box stays at
 * the same 1-based index as its group. The tests also cover comparing the current multiple or
 * single selection with the previous one, copying and saving selections, finding a selection's
 * bounding box, and dropping entities that left the world. The globals CurrMultiSel, PrevMultiSel,
 * RootGrp, SceneCameras and the single-selection type and handle globals are set directly in each
 * test.
 */
#include "core/BoundingBox.h"
#include "core/MultipleSelection.h"
#include "core/SelectionBookkeeping.h"
#include "core/SelectionMending.h"

#include "engine_world.h"
#include "entities/CameraGrp.h"

namespace {

using Selection = EngineWorldTest;

// Gathers the groups by their 1-based index in selection order, so they can be compared with an
// expected vector.
std::vector<int32_t> groupsOf(const MultipleSelection& s) {
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= s.NumOfGrps(); ++i) out.push_back(s.GetGrp(i));
    return out;
}

TEST_F(Selection, AddingTwiceOrRemovingAbsentChangesNothing) {
    int32_t a = makeBox("a", {0, 0, 0}, {1, 1, 1}), b = makeBox("b", {5, 0, 0}, {6, 1, 1});
    MultipleSelection s;
    s.AddGrpHandles(a);
    s.AddGrpHandles(b);
    s.AddGrpHandles(a);
    s.AddCamHandles(77);
    s.AddCamHandles(77);
    s.RemoveGrp(12345);
    s.RemoveLight(1);
    EXPECT_EQ(groupsOf(s), (std::vector<int32_t>{a, b}));
    EXPECT_EQ(s.NumOfCams(), 1);
    // The total counts every kind: two groups and one camera make 3.
    EXPECT_EQ(s.TotalEntities(), 3);
    EXPECT_EQ(s.GetGrpBndBox(2).Group(), b);
    s.Reset();
    EXPECT_EQ(s.TotalEntities(), 0);
    // A second Reset on an empty selection still leaves zero.
    s.Reset();
    EXPECT_EQ(s.TotalEntities(), 0);
    // An index past the end throws EditorError; it does not return a handle.
    EXPECT_THROW(s.GetGrp(1), platform::EditorError);
}

TEST_F(Selection, BoxesStayWithTheirGroupsWhenAGroupLeaves) {
    int32_t g1 = makeBox("g1", {0, 0, 0}, {2, 2, 2}), g2 = makeBox("g2", {10, 0, 0}, {12, 2, 2}),
            g3 = makeBox("g3", {20, 0, 0}, {22, 2, 2});
    MultipleSelection s;
    for (int32_t g : {g1, g2, g3}) s.AddGrpHandles(g);
    // The group is already gone from the engine when the selection drops it (as
    // after a permanent deletion): its box must go with it all the same.
    OMBREL_group_delete_members(g2);
    // RemoveGrp has to work on a group the engine no longer holds, and it must drop that group's
    // box together with it.
    s.RemoveGrp(g2);
    EXPECT_EQ(groupsOf(s), (std::vector<int32_t>{g1, g3}));
    EXPECT_EQ(s.GetGrpBndBox(1).Group(), g1);
    EXPECT_EQ(s.GetGrpBndBox(2).Group(), g3);
    // Corner 0 is the (+,+,+) corner. Its x is 22 only if index 2 holds g3's box and not g2's,
    // which would give 12.
    EXPECT_NEAR(s.GetGrpBndBox(2).WorldCorner(0)[0], 22, 1e-9);
}

// Removing another selection's entities keeps the order of the rest, the boxes
// with their groups, and the index in step (a removed handle can come back).
TEST_F(Selection, RemovingEveryEntityOfAnotherSelectionKeepsTheRestInOrder) {
    std::vector<int32_t> g;
    for (int i = 0; i < 6; ++i) g.push_back(makeBox("g", {10.0 * i, 0, 0}, {10.0 * i + 1, 1, 1}));
    MultipleSelection s, other;
    for (int32_t h : g) s.AddGrpHandles(h);
    for (int32_t c : {7, 8, 9}) s.AddCamHandles(c);
    s.AddLightHandles(40);
    // other holds g0, g2 and g3, camera 8 and light 41. Light 41 is not in s and must be skipped
    // without any effect.
    for (std::size_t i : {0u, 2u, 3u}) other.AddGrpHandles(g[i]);
    other.AddCamHandles(8);
    other.AddLightHandles(41);  // not in s
    s.RemoveEvery(other);
    EXPECT_EQ(groupsOf(s), (std::vector<int32_t>{g[1], g[4], g[5]}));
    for (int32_t i = 1; i <= s.NumOfGrps(); ++i) EXPECT_EQ(s.GetGrpBndBox(i).Group(), s.GetGrp(i));
    EXPECT_EQ(s.NumOfCams(), 2);
    // Camera 8 is gone, so 9 moves up from index 3 to index 2.
    EXPECT_EQ(s.GetCam(2), 9);
    EXPECT_TRUE(s.HasLight(40));
    EXPECT_FALSE(s.HasGrp(g[2]));
    // The removed g2 can be added again. It is appended last with its own box at index 4, which
    // shows the membership index forgot it.
    s.AddGrpHandles(g[2]);
    EXPECT_EQ(groupsOf(s), (std::vector<int32_t>{g[1], g[4], g[5], g[2]}));
    EXPECT_EQ(s.GetGrpBndBox(4).Group(), g[2]);
}

TEST_F(Selection, MultiSelectionsAreSameOnlyInTheSameOrder) {
    int32_t a = makeBox("a", {0, 0, 0}, {1, 1, 1}), b = makeBox("b", {3, 0, 0}, {4, 1, 1});
    struct Case {
        const char* what;
        std::vector<int32_t> currGrps, prevGrps, currCams, prevCams, currTracks, prevTracks;
        bool same;
    };
    const Case cases[] = {
        {"same groups, same order", {a, b}, {a, b}, {}, {}, {}, {}, true},
        {"same groups swapped", {a, b}, {b, a}, {}, {}, {}, {}, false},
        {"cameras swapped", {a}, {a}, {7, 8}, {8, 7}, {}, {}, false},
        {"one more track", {a}, {a}, {}, {}, {9}, {}, false},
        {"same total, other kinds", {a}, {}, {}, {7}, {}, {}, false},
        {"both empty", {}, {}, {}, {}, {}, {}, true},
    };
    for (const Case& c : cases) {
        // Both global selections are emptied before each case, so every case starts from nothing.
        auto& curr = *Globals::CurrMultiSel;
        auto& prev = *Globals::PrevMultiSel;
        curr.Reset();
        prev.Reset();
        for (int32_t g : c.currGrps) curr.AddGrpHandles(g);
        for (int32_t g : c.prevGrps) prev.AddGrpHandles(g);
        for (int32_t h : c.currCams) curr.AddCamHandles(h);
        for (int32_t h : c.prevCams) prev.AddCamHandles(h);
        for (int32_t h : c.currTracks) curr.AddTrackHandles(h);
        for (int32_t h : c.prevTracks) prev.AddTrackHandles(h);
        EXPECT_EQ(Globals::IsMultiSelSameAsPrev(), c.same) << c.what;
        // With both types set to SelMultiple, the general comparison has to agree with the
        // multiple-selection comparison.
        Globals::CurrSelEntityType = Globals::PrevSelEntityType = SelMultiple;
        EXPECT_EQ(Globals::IsCurrSelSameAsPrevSel(), c.same) << c.what;
    }
    // Saving makes them the same, in the same order.
    Globals::CurrMultiSel->Reset();
    Globals::CurrMultiSel->AddGrpHandles(b);
    Globals::CurrMultiSel->AddGrpHandles(a);
    Globals::CurrMultiSel->AddLightHandles(5);
    // Saving copies the order b, a together with the light, so the two selections compare as the
    // same.
    Globals::SaveMultiSelAsPrev();
    EXPECT_TRUE(Globals::IsMultiSelSameAsPrev());
    EXPECT_EQ(groupsOf(*Globals::PrevMultiSel), (std::vector<int32_t>{b, a}));
    MultipleSelection copy;
    // The copy is the first argument and the source the second.
    Globals::CopyMultipleSelection(copy, *Globals::CurrMultiSel);
    EXPECT_EQ(groupsOf(copy), (std::vector<int32_t>{b, a}));
    EXPECT_EQ(copy.GetLight(1), 5);
}

// Copies, saved selections and lists added at once: each group keeps its box,
// read from the group as a box of its own reads it.
TEST_F(Selection, GroupsAddedAsAListCarryTheirOwnBoxes) {
    const int32_t a = makeBox("a", {0, 0, 0}, {1, 2, 3}), b = makeBox("b", {5, -1, 0}, {9, 1, 1}),
                  c = makeBox("c", {-4, 0, 2}, {-3, 6, 8});
    // Checks every corner of every box against a box read fresh from the same group.
    const auto expectOwnBoxes = [](const MultipleSelection& s, const char* what) {
        for (int32_t i = 1; i <= s.NumOfGrps(); ++i) {
            BoundingBox own;
            own.Initialize(s.GetGrp(i));
            for (int k = 0; k < 8; ++k)
                for (std::size_t x = 0; x < 3; ++x)
                    EXPECT_DOUBLE_EQ(s.GetGrpBndBox(i).WorldCorner(k)[x], own.WorldCorner(k)[x]) << what << i;
        }
    };
    Globals::CurrMultiSel->Reset();
    for (int32_t g : {c, a, b}) Globals::CurrMultiSel->AddGrpHandles(g);
    Globals::SaveMultiSelAsPrev();
    expectOwnBoxes(*Globals::PrevMultiSel, "saved");
    MultipleSelection copy;
    Globals::CopyMultipleSelection(copy, *Globals::CurrMultiSel);
    expectOwnBoxes(copy, "copied");
    MultipleSelection some;
    some.AddGrpHandles(b);
    // b is already present and a appears twice, so only a and c are appended, in list order.
    some.AddGrpList({a, b, c, a});
    EXPECT_EQ(groupsOf(some), (std::vector<int32_t>{b, a, c}));
    expectOwnBoxes(some, "added to");
}

TEST_F(Selection, SingleSelectionsAndMembership) {
    using namespace Globals;
    struct Case {
        int32_t currType, currHandle, prevType, prevHandle;
        bool same;
    };
    // Two single selections are the same only if both type and handle match. Two SelNone
    // selections with handle 0 count as the same.
    const Case cases[] = {{SelNone, 0, SelNone, 0, true},
                          {SelGroup, 4, SelGroup, 4, true},
                          {SelGroup, 4, SelGroup, 5, false},
                          {SelGroup, 4, SelCamera, 4, false}};
    for (const Case& c : cases) {
        CurrSelEntityType = c.currType;
        CurrSelEntityHandle = c.currHandle;
        PrevSelEntityType = c.prevType;
        PrevSelEntityHandle = c.prevHandle;
        EXPECT_EQ(IsCurrSelSameAsPrevSel(), c.same);
    }
    int32_t g = makeBox("g", {0, 0, 0}, {1, 1, 1});
    CurrMultiSel->AddGrpHandles(g);
    CurrMultiSel->AddCamHandles(31);
    CurrSelEntityType = SelGroup;
    CurrSelEntityHandle = 99;
    EXPECT_FALSE(IsGrpSelected(g));  // a single selection looks at the handle only
    CurrSelEntityType = SelMultiple;
    // In multiple mode, membership is looked up in CurrMultiSel.
    EXPECT_TRUE(IsGrpSelected(g));
    EXPECT_TRUE(IsCamSelected(31));
    // Handle 31 is listed as a camera, so asking for it as a light gives false: the kinds are kept
    // apart.
    EXPECT_FALSE(IsLightSelected(31));
}

TEST_F(Selection, BoundingBoxOfAMultipleSelection) {
    using namespace Globals;
    int32_t a = makeBox("a", {0, 0, 0}, {1, 1, 1}), b = makeBox("b", {3, -2, 0}, {4, 1, 5});
    int32_t cam = OMBREL_camera_create("cam");
    OMBREL_camera_set_location(cam, -10, 0, 0);
    int32_t track = makeTrack({{100, 100, 100}});
    MultipleSelection s;
    s.AddTrackHandles(track);
    // The start value is an inverted box, with every minimum above its maximum.
    Box6d box = {1e32, 1e32, 1e32, -1e32, -1e32, -1e32};
    GetSelectionBoundingBox(SelMultiple, 0, box, s);
    // A selection of only a track leaves the box as it was given.
    EXPECT_EQ(box, (Box6d{1e32, 1e32, 1e32, -1e32, -1e32, -1e32}));  // tracks are left out

    s.AddGrpHandles(a);
    s.AddGrpHandles(b);
    GetSelectionBoundingBox(SelMultiple, 0, box, s);
    // The box spans both groups: x from a's 0 to b's 4, y from b's -2 to 1, and z from 0 to b's 5.
    EXPECT_EQ(box, (Box6d{0, -2, 0, 4, 1, 5}));

    // A camera without a marker is a point at its location, never group 0 (the world).
    s.AddCamHandles(cam);
    GetSelectionBoundingBox(SelMultiple, 0, box, s);
    // The camera at x -10 lowers only the minimum x.
    EXPECT_EQ(box, (Box6d{-10, -2, 0, 4, 1, 5}));
    Box6d single = {};
    GetSelectionBoundingBox(SelCamera, cam, single, s);
    // A single camera without a marker gives a box of zero size at (-10, 0, 0).
    EXPECT_EQ(single, (Box6d{-10, 0, 0, -10, 0, 0}));

    // With its marker, the marker's box.
    OMBREL_camera_set_direction(cam, 1, 0, 0);
    // Listing the camera in SceneCameras gives it a marker, and the box is then read from the
    // marker.
    SceneCameras = std::make_shared<CameraGrp>();
    SceneCameras->Add(cam);
    GetSelectionBoundingBox(SelCamera, cam, single, s);
    const double scale = WorldSize * 0.1 / 320.4;  // body back at -123, lens mouth at 123 and +-72.19
    // The camera points along +x, so the marker reaches 123 * scale on either side of its x of
    // -10.
    EXPECT_NEAR(single[0], -10 - 123 * scale, 1e-9);
    EXPECT_NEAR(single[3], -10 + 123 * scale, 1e-9);

    // The world's box here reaches as far as the camera marker: its minimum x is the marker's
    // back, and its maximum z is the marker's top.
    GetSelectionBoundingBox(SelBackground, 0, single, s);  // the world's box
    EXPECT_NEAR(single[0], -10 - 123 * scale, 1e-9);
    EXPECT_NEAR(single[5], 72.189946921663 * scale, 1e-9);
}

}  // namespace

// What left the world (a group out of the root's tree, by itself or with its
// father; a camera, light or track no longer saved) leaves both selections; the
// rest keep their order and their boxes.
TEST_F(Selection, WhatLeftTheWorldLeavesBothSelectionsAndTheRestKeepTheirBoxes) {
    using namespace Globals;
    // RootGrp is a fresh group. Groups in its tree count as being in the world.
    RootGrp = OMBREL_group_create("root");
    std::vector<int32_t> g;
    for (int i = 0; i < 4; ++i) {
        g.push_back(makeBox("g", {10.0 * i, 0, 0}, {10.0 * i + 1, 1, 1}));
        OMBREL_group_set_father_group(g.back(), RootGrp);
    }
    const int32_t child = makeBox("child", {50, 0, 0}, {51, 1, 1});
    // child hangs under g[2], so taking g[2] out of the tree takes child out too.
    OMBREL_group_set_father_group(child, g[2]);
    const double at[3] = {0, 0, 0};
    const int32_t camKept = OMBREL_camera_create("kept"), camGone = OMBREL_camera_create("gone");
    // Whether a camera is still in the world depends on its save flag: camKept stays and camGone
    // goes.
    OMBREL_camera_set_save_flag(camKept, 1);
    OMBREL_camera_set_save_flag(camGone, 0);
    const int32_t light = OMBREL_light_create("lamp", at);
    const int32_t track = OMBREL_track_create("path", 0, at, 1);
    // Both selections are filled the same way, so the same pruning can be checked on each.
    for (MultipleSelection* s : {CurrMultiSel.get(), PrevMultiSel.get()}) {
        for (int32_t h : g) s->AddGrpHandles(h);
        s->AddGrpHandles(child);
        s->AddCamHandles(camKept);
        s->AddCamHandles(camGone);
        s->AddLightHandles(light);
        s->AddTrackHandles(track);
    }
    // A father of 0 takes the group out of the root's tree.
    OMBREL_group_set_father_group(g[0], 0);  // deleted
    OMBREL_group_set_father_group(g[2], 0);  // deleted with its child
    OMBREL_light_set_save_flag(light, 0);
    // Afterwards g1 and g3 remain in their order with their boxes, only camKept is left, the light
    // is gone, and the track stays.
    ForgetWhatLeftTheWorld();
    for (MultipleSelection* s : {CurrMultiSel.get(), PrevMultiSel.get()}) {
        EXPECT_EQ(groupsOf(*s), (std::vector<int32_t>{g[1], g[3]}));
        for (int32_t i = 1; i <= s->NumOfGrps(); ++i) EXPECT_EQ(s->GetGrpBndBox(i).Group(), s->GetGrp(i));
        EXPECT_EQ(s->NumOfCams(), 1);
        EXPECT_TRUE(s->HasCam(camKept));
        EXPECT_EQ(s->NumOfLights(), 0);
        EXPECT_TRUE(s->HasTrack(track));
    }
    // A handle about to be destroyed goes at once, wherever it is listed.
    ForgetHandle(track);
    ForgetHandle(g[3]);
    for (MultipleSelection* s : {CurrMultiSel.get(), PrevMultiSel.get()}) {
        EXPECT_EQ(groupsOf(*s), (std::vector<int32_t>{g[1]}));
        EXPECT_EQ(s->NumOfTracks(), 0);
    }
}
