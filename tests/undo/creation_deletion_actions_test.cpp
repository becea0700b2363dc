/*
 * Checks the undo records that create or delete groups, cameras, lights, polygons, multiple
 * selections and ungrouped holders. It checks what Undo and Redo bring back to the world, the
 * trees and the selection, and what releasing a record destroys, each entity only once. A record
 * is released when it is pushed off the end, discarded as redo part, or dropped by a Reset. The
 * helpers repeat the editor's order of selecting, recording, pushing and fake-deleting.
 * Table-driven tests rebuild the scene with SetUp/TearDown for each case and call SetUp once more
 * at the end, so the fixture's own TearDown has a scene to clear.
 */
#include "scene_fixture.h"

#include "undo/EntityDeletion.h"
#include "undo/HideUnhide.h"
#include "undo/PushThenRun.h"
#include "undo/UndoRedoCommands.h"

#include "core/FakeDeletion.h"
#include "core/SelectionChange.h"

#include <functional>
#include <string>

namespace {

// Scene with two groups, "walls" and "other", plus helpers that perform recorded creations and
// deletions in the same order as the editor's panels.
class CreationDeletionActions : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        group = makeGroup("walls", {0, 0, 0});
        other = makeGroup("other", {20, 0, 0});
        // Runs after both groups exist, so the fake trees are filled with the scene as it now
        // stands.
        trees.populate();
    }

    // The polygon panel's Delete: record, push, then fake-delete.
    std::vector<int32_t> deletePolygons() {
        Globals::CurrSelEntityType = SelGroup;
        Globals::CurrSelEntityHandle = group;
        const std::vector<int32_t> pols = polygonsOf(group);
        // SelPols is 1-based: the pre-increment fills SelPols[1], SelPols[2], ..., leaving index 0
        // unused, so two polygons give NumSelPols == 2.
        Globals::NumSelPols = 0;
        for (int32_t p : pols) Globals::SelPols[++Globals::NumSelPols] = p;
        auto r = record(ActDeleteGrpPols);
        // The record takes the selected polygons before FakeDeletePols runs and before the count
        // is cleared below, so it sees the full list.
        r->DeleteGrpPols->SetDeletedPols(Globals::SelPols, Globals::NumSelPols);
        Globals::UndoRedoStack->Push(std::move(r));
        Globals::FakeDeletePols(Globals::SelPols, Globals::NumSelPols);
        // The deleted polygons no longer count as selected; the caller gets the list as it was
        // before the deletion.
        Globals::NumSelPols = 0;
        return pols;
    }

    // Creating a group the way the create panel does: the old selection becomes
    // the previous one, the new group the current one, then the record.
    int32_t createGroup(int32_t father) {
        const int32_t made = makeGroup("made", {5, 5, 5}, father);
        // The old selection is stored before the new group is made current; undo restores it (the
        // father-group test expects "other" back).
        Globals::SetPrevSelEntityToCurrSelEntity();
        Globals::CurrSelEntityType = SelGroup;
        Globals::CurrSelEntityHandle = made;
        auto r = record(ActCreate);
        r->Create->SetCreatedEntity(SelGroup, made);
        Globals::UndoRedoStack->Push(std::move(r));
        // Runs after the push, so the selection change follows the record that is already on the
        // stack.
        Globals::ThingsToDoOnSelectedEntityChange();
        return made;
    }

    // Each push can drop the oldest record or discard an undone redo part. The deletion test
    // expects three undoable records, so three pushes after an edit push it off the end.
    void pushSelections(int n) {
        for (int i = 0; i < n; ++i) Globals::UndoRedoStack->Push(record(ActSelect));
    }

    int32_t group = 0, other = 0;
};

TEST_F(CreationDeletionActions, ReleasedRecordsFinishTheirDeferredWorkExactlyOnce) {
    struct Case {
        const char* name;
        bool undoFirst;       // the edit was undone before the record went
        int pushesAfter;      // new records pushed afterwards
        bool destroyed;
    };
    // With three records kept: deletion plus 3 pushes drops the deletion and destroys its
    // polygons; plus 2 keeps it; after an undo, 1 push discards it as redo part, and its polygons,
    // already restored, survive.
    const Case cases[] = {
        {"deletion pushed off the end", false, 3, true},
        {"deletion still in the history", false, 2, false},
        {"undone deletion discarded as redo part", true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case; TearDown below closes it.
        SetUp();
        const std::vector<int32_t> pols = deletePolygons();
        EXPECT_TRUE(polygonsOf(group).empty());
        // A second deletion of the same polygons would meet stale handles and
        // leave an engine error.
        OMBREL_ext_clear_last_error();
        if (c.undoFirst) undo::UndoCommand();
        pushSelections(c.pushesAfter);
        // A record still in the history, or a discarded undone deletion, must not have destroyed
        // the polygons yet.
        for (int32_t p : pols) EXPECT_EQ(alive(p), !c.destroyed);
        if (!c.destroyed) {
            // An undone deletion has put every polygon back in the group; a deletion that is still
            // done leaves the group empty.
            EXPECT_EQ(polygonsOf(group).size(), c.undoFirst ? pols.size() : 0u);
        }
        // Reset releases every remaining record. Done deletions end with their polygons destroyed,
        // undone ones with them alive, and a record already released must not destroy them a
        // second time.
        Globals::UndoRedoStack->Reset();
        for (int32_t p : pols) EXPECT_EQ(alive(p), c.undoFirst);
        EXPECT_EQ(std::string(OMBREL_ext_get_last_error()), "");
        TearDown();
    }
    // Leaves a scene behind for the TearDown that runs after the test body.
    SetUp();  // for the fixture's own TearDown
}

TEST_F(CreationDeletionActions, UndoSelectsTheRestoredPolygonsAndRebuildsWeldedPointsWhileEditingGeometry) {
    struct Case {
        const char* name;
        int page;
        std::string objMode, editGeom;
        bool rebuilt;
    };
    const Case cases[] = {
        {"polygon editing", 1, "Edit Geometry", "Polygon", true},
        {"point editing", 1, "Edit Geometry", "Point", true},
        {"object mode", 0, "New Object", "Polygon", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window state decides whether undo counts as geometry editing: page 1 with "Edit
        // Geometry" does, page 0 with "New Object" does not.
        window.page = c.page;
        window.objMode = c.objMode;
        window.editGeom = c.editGeom;
        const std::vector<int32_t> pols = deletePolygons();
        // Zeroed so that the check below shows whether undo rebuilt the welded points; it only
        // does so while geometry is being edited.
        Globals::NumWeldedPts = 0;
        // Cleared so that only undo's calls are counted below.
        window.calls.clear();

        undo::UndoCommand();
        EXPECT_EQ(polygonsOf(group), pols);
        // Undo makes the restored polygons the selection, 1-based and in their recorded order.
        ASSERT_EQ(Globals::NumSelPols, static_cast<int32_t>(pols.size()));
        for (std::size_t i = 0; i < pols.size(); ++i) EXPECT_EQ(Globals::SelPols[static_cast<int32_t>(i + 1)], pols[i]);
        EXPECT_EQ(Globals::NumWeldedPts, c.rebuilt ? 8 : 0);
        EXPECT_EQ(window.count("UpdateStatusBar"), 1);

        undo::RedoCommand();
        EXPECT_TRUE(polygonsOf(group).empty());
        EXPECT_EQ(Globals::NumSelPols, 0);
        // Undone before Reset, so the release leaves the polygons alive for the next case, as in
        // the deletion test above.
        undo::UndoCommand();  // keep the polygons for the next case
        Globals::UndoRedoStack->Reset();
    }
}

TEST_F(CreationDeletionActions, CreatedGroupGoesAndComesBackUnderItsOwnFather) {
    Globals::CurrSelEntityType = SelGroup;
    Globals::CurrSelEntityHandle = other;
    // "other" is both the current selection and the father of the new group.
    const int32_t made = createGroup(other);

    undo::UndoCommand();
    // Undo detaches the created group (father 0), disables it and restores the selection stored at
    // creation.
    EXPECT_EQ(OMBREL_group_get_father_group(made), 0);
    EXPECT_EQ(OMBREL_group_is_disable(made), 1);
    EXPECT_EQ(Globals::CurrSelEntityType, SelGroup);
    EXPECT_EQ(Globals::CurrSelEntityHandle, other);

    undo::RedoCommand();
    // Redo reattaches the group under the same father, enables it and selects it again.
    EXPECT_EQ(OMBREL_group_get_father_group(made), other);
    EXPECT_EQ(OMBREL_group_is_disable(made), 0);
    EXPECT_EQ(Globals::CurrSelEntityHandle, made);
    EXPECT_TRUE(alive(made));
}

TEST_F(CreationDeletionActions, UndoneCreationIsDestroyedWhenANewEditDiscardsIt) {
    // The new group comes with a polygon of its own, which must be destroyed together with it.
    const int32_t made = createGroup(Globals::RootGrp);
    const int32_t madePolygon = polygonsOf(made).front();
    pushSelections(1);
    undo::UndoCommand();  // the selection
    EXPECT_TRUE(alive(made));
    undo::UndoCommand();  // the creation
    // An undone creation is still in the redo part and keeps its entity alive.
    EXPECT_TRUE(alive(made));
    // This push discards the redo part, releasing the undone creation, which then destroys the
    // group and its polygon but not the untouched "other".
    pushSelections(1);
    EXPECT_FALSE(alive(made));
    EXPECT_FALSE(alive(madePolygon));
    EXPECT_TRUE(alive(other));
}

// ---- the lifecycle of every record that can finish a deletion

// What a recorded command made or deleted: the handles that go with the entity
// when its record finishes the deletion, and those that must stay in any case.
struct Recorded {
    // `going` is destroyed when the record finishes its work; `staying` must survive the release
    // whatever the case.
    std::vector<int32_t> going, staying;
};

// Adds helpers for recorded deletions and creations of every kind, plus the marker groups of
// cameras and lights.
class RecordLifecycle : public CreationDeletionActions {
protected:
    // The commands' order: record, push, then the fake deletion.
    void deleteRecorded(int32_t kind, int32_t handle, const std::function<void()>& fakeDelete) {
        auto r = record(ActDelete);
        r->Delete->SetDeletedEntity(kind, handle);
        // PushThenRun gets both the record and the fake deletion, keeping the order described
        // above.
        undo::PushThenRun(std::move(r), fakeDelete);
    }
    // The creators' order: the new entity is selected, then recorded.
    void createRecorded(int32_t kind, int32_t handle) {
        // A multiple selection is not selected here; callers call selectMultiple first.
        if (kind != SelMultiple) select(kind, handle);
        auto r = record(ActCreate);
        r->Create->SetCreatedEntity(kind, handle);
        Globals::UndoRedoStack->Push(std::move(r));
    }
    // The marker handles are checked as groups elsewhere, for example with
    // OMBREL_group_is_disable.
    int32_t cameraMarker(int32_t c) const { return Globals::SceneCameras->GetCamGrp(c); }
    int32_t lightMarker(int32_t l) const { return Globals::SceneLights->GetLightGrp(l); }
};

TEST_F(RecordLifecycle, ReleaseDestroysExactlyWhatTheRecordHoldsOutOfTheWorld) {
    struct Subject {
        const char* name;
        std::function<Recorded()> perform;
        // True for deletions, which destroy on release while still done; creations destroy only
        // when released undone.
        bool goesWhenReleasedDone;  // deletions; creations go when released undone
    };
    const Subject subjects[] = {
        {"delete group", [&] {
             const int32_t g = makeGroupWithNode("doomed");
             const int32_t polygon = polygonsOf(g).front();
             select(SelGroup, g);
             deleteRecorded(SelGroup, g, [g] { Globals::FakeDeleteGroup(g); });
             return Recorded{{g, polygon}, {group, other}};
         }, true},
        {"delete camera", [&] {
             const int32_t c = makeCamera("cam");
             select(SelCamera, c);
             const int32_t marker = cameraMarker(c);
             deleteRecorded(SelCamera, c, [c] { Globals::FakeDeleteCamera(c); });
             return Recorded{{c, marker}, {}};
         }, true},
        {"delete light", [&] {
             const int32_t l = makeLight("lamp");
             select(SelLight, l);
             const int32_t marker = lightMarker(l);
             deleteRecorded(SelLight, l, [l] { Globals::FakeDeleteLight(l); });
             return Recorded{{l, marker}, {}};
         }, true},
        {"delete multiple selection", [&] {
             const int32_t c = makeCamera("cam");
             const int32_t l = makeLight("lamp");
             selectMultiple({group, other}, {c}, {l});
             const int32_t marker = cameraMarker(c);
             deleteRecorded(SelMultiple, 0, [] { Globals::FakeDeleteMultiple(); });
             // Lights of a multiple selection are never deleted.
             return Recorded{{group, other, c, marker}, {l, lightMarker(l)}};
         }, true},
        {"create group", [&] {
             const int32_t g = makeGroup("made", {1, 1, 1});
             trees.addGroup(g, Globals::RootGrp);
             createRecorded(SelGroup, g);
             return Recorded{{g, polygonsOf(g).front()}, {group, other}};
         }, false},
        {"create camera", [&] {
             const int32_t c = makeCamera("Camera01");
             createRecorded(SelCamera, c);
             return Recorded{{c, cameraMarker(c)}, {}};
         }, false},
        {"create light", [&] {
             const int32_t l = makeLight("Light01");
             createRecorded(SelLight, l);
             return Recorded{{l, lightMarker(l)}, {}};
         }, false},
        {"create duplicates", [&] {
             const int32_t a = makeGroupWithNode("copy1");
             const int32_t b = makeGroupWithNode("copy2");
             selectMultiple({a, b});
             createRecorded(SelMultiple, 0);
             return Recorded{{a, b}, {group, other}};
         }, false},
        {"delete polygons", [&] {
             const std::vector<int32_t> pols = deletePolygons();
             return Recorded{pols, {group}};
         }, true},
        {"ungroup", [&] {
             const int32_t holder = makeEmptyGroupWithNode("holder");
             const int32_t a = makeGroupWithNode("a", holder);
             const int32_t b = makeGroupWithNode("b", holder);
             select(SelGroup, holder);
             undo::UngroupWithUndo(holder);
             // Ungrouping destroys only the holder; its children and their polygons stay.
             return Recorded{{holder}, {a, b, polygonsOf(a).front()}};
         }, true},
    };
    // Three ways a record is released: it falls off the end of the history, it is discarded as
    // redo part, or the history is reset.
    enum class How { OffTheEnd, RedoPartDiscarded, Reset };
    struct Way {
        const char* name;
        bool undone;
        How how;
    };
    const Way ways[] = {
        {"done, pushed off the end by three more edits", false, How::OffTheEnd},
        {"done, history reset", false, How::Reset},
        {"undone, then a new edit", true, How::RedoPartDiscarded},
        {"undone, history reset", true, How::Reset},
    };
    for (const Subject& subject : subjects) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(subject.name) + ": " + way.name);
            SetUp();
            const Recorded made = subject.perform();
            if (way.undone) undo::UndoCommand();
            // Before the release nothing has been destroyed yet: deletions are only fake, and
            // undone creations are held by their records.
            for (int32_t h : made.going) EXPECT_TRUE(alive(h)) << h;

            OMBREL_ext_clear_last_error();
            switch (way.how) {
            // Three pushes are enough for a done record to fall off the end; one push discards an
            // undone record as redo part.
            case How::OffTheEnd: pushSelections(3); break;
            case How::RedoPartDiscarded: pushSelections(1); break;
            case How::Reset: Globals::UndoRedoStack->Reset(); break;
            }
            // A record destroys only when its state is the opposite of its kind. Deletion done:
            // false != true gives destroyed. Deletion undone: true != true gives kept. Creation
            // done: false != false gives kept. Creation undone: true != false gives destroyed.
            const bool destroyed = way.undone != subject.goesWhenReleasedDone;
            for (int32_t h : made.going) EXPECT_EQ(alive(h), !destroyed) << h;
            for (int32_t h : made.staying) EXPECT_TRUE(alive(h)) << h;
            // Released once: nothing is destroyed twice when the rest of the
            // history goes too.
            Globals::UndoRedoStack->Reset();
            // An empty engine error shows that no handle was destroyed twice or met stale.
            EXPECT_EQ(std::string(OMBREL_ext_get_last_error()), "");
            TearDown();
        }
    }
    SetUp();
}

TEST_F(RecordLifecycle, AddedPolygonsGoOnlyWhenTheirAdditionWasUndone) {
    for (bool undone : {false, true}) {
        SCOPED_TRACE(undone ? "undone" : "done");
        Globals::CurrSelEntityHandle = group;
        const std::vector<int32_t> pols = polygonsOf(group);
        // Used on its own, without the stack; Release is called directly below.
        ActionAddPols added;
        // A 1-based array: index 0 is a placeholder and the count 1 covers only pols[0].
        added.SetAddedPols(std::vector<int32_t>{0, pols[0]}, 1);  // the first polygon only
        if (undone) {
            added.Undo();
            // Undo takes the added polygon out of the group, leaving only the second.
            EXPECT_EQ(polygonsOf(group), std::vector<int32_t>{pols[1]});
            added.Redo();
            EXPECT_EQ(polygonsOf(group).size(), pols.size());
            added.Undo();
        }
        // Destroys pols[0] only if the addition ended undone; pols[1] was never part of the
        // record.
        added.Release();
        EXPECT_EQ(alive(pols[0]), !undone);
        EXPECT_TRUE(alive(pols[1]));
        if (!undone) {
            EXPECT_EQ(polygonsOf(group), pols);
        }
    }
}

TEST_F(RecordLifecycle, AHundredDeletionsInARowDestroyEachGroupOnce) {
    std::vector<int32_t> groups;
    for (int i = 0; i < 100; ++i) groups.push_back(makeGroupWithNode(("g" + std::to_string(i)).c_str()));
    OMBREL_ext_clear_last_error();
    for (int32_t g : groups) {
        select(SelGroup, g);
        deleteRecorded(SelGroup, g, [g] { Globals::FakeDeleteGroup(g); });
    }
    // History keeps three records, so the first 97 deletions were pushed off and destroyed; groups
    // 97 to 99 are still held by live records.
    for (std::size_t i = 0; i < groups.size(); ++i) EXPECT_EQ(alive(groups[i]), i >= 97) << i;
    EXPECT_EQ(undoableRecords(), 3);
    Globals::UndoRedoStack->Reset();
    // Reset releases the last three deletions, destroying their groups too, each only once, as the
    // empty error below shows.
    for (int32_t g : groups) EXPECT_FALSE(alive(g));
    EXPECT_EQ(std::string(OMBREL_ext_get_last_error()), "");
}

TEST_F(RecordLifecycle, NothingAndBackgroundsCannotBeRecorded) {
    const double points[6] = {0, 0, 0, 10, 0, 0};
    const int32_t track = OMBREL_track_create("trk", 0, points, 2);
    for (int32_t kind : {SelNone, SelBackground}) {
        SCOPED_TRACE(kind);
        auto d = record(ActDelete);
        // Both setters refuse SelNone and SelBackground by throwing, whatever the handle.
        EXPECT_THROW(d->Delete->SetDeletedEntity(kind, track), platform::EditorError);
        auto c = record(ActCreate);
        EXPECT_THROW(c->Create->SetCreatedEntity(kind, track), platform::EditorError);
    }
    // The refused records were dropped without destroying anything.
    EXPECT_TRUE(alive(track));
}

// ---- what the deletions do to the world, the trees and the selection

TEST_F(RecordLifecycle, ADeletedCameraOrLightIsUnsavedWithoutMarkerOrNodeAndComesBackLast) {
    struct Case {
        const char* name;
        int32_t kind;
        const char* folder;
        const char* word;
    };
    const Case cases[] = {{"camera", SelCamera, "CAMERA", "Camera"}, {"light", SelLight, "LIGHT", "Light"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const bool camera = c.kind == SelCamera;
        const int32_t first = camera ? makeCamera("one") : makeLight("one");
        const int32_t second = camera ? makeCamera("two") : makeLight("two");
        const int32_t marker = camera ? cameraMarker(first) : lightMarker(first);
        // The camera and the light read their save flag through different calls.
        auto saveFlag = [&] { return camera ? OMBREL_camera_get_save_flag(first) : OMBREL_ext_light_get_save_flag(first); };
        select(c.kind, first);
        deleteRecorded(c.kind, first, [&] {
            camera ? Globals::FakeDeleteCamera(first) : Globals::FakeDeleteLight(first);
        });
        // A deleted camera or light is unsaved (flag 0), its marker group is disabled and its tree
        // node removed.
        EXPECT_EQ(saveFlag(), 0);
        EXPECT_EQ(OMBREL_group_is_disable(marker), 1);
        EXPECT_FALSE(trees.has(FakeTrees::key(c.word, first)));
        // A deleted light is switched off and lights nothing; a camera stays as it is.
        if (!camera) {
            EXPECT_EQ(OMBREL_light_is_disabled(first), 1);
        }

        undo::UndoCommand();
        EXPECT_EQ(saveFlag(), 1);
        EXPECT_EQ(OMBREL_group_is_disable(marker), 0);
        // The node comes back after "two": a restored entity goes last in its folder, not back to
        // its old place.
        EXPECT_EQ(trees.children(c.folder), (std::vector<std::string>{FakeTrees::key(c.word, second),
                                                                       FakeTrees::key(c.word, first)}));
        EXPECT_EQ(trees.image(FakeTrees::key(c.word, first)), camera ? "Cam" : "Light");
        if (!camera) {
            EXPECT_EQ(OMBREL_light_is_disabled(first), 0);
        }
        EXPECT_EQ(Globals::CurrSelEntityType, c.kind);
        EXPECT_EQ(Globals::CurrSelEntityHandle, first);

        undo::RedoCommand();
        EXPECT_EQ(saveFlag(), 0);
        EXPECT_FALSE(trees.has(FakeTrees::key(c.word, first)));
        // Redo deletes again and leaves nothing selected.
        EXPECT_EQ(Globals::CurrSelEntityType, SelNone);
        TearDown();
    }
    SetUp();
}

TEST_F(RecordLifecycle, AGroupComesBackUnderItsFatherHiddenAsItWasWithItsSubTree) {
    const int32_t child = makeGroupWithNode("child", other);
    const int32_t grandchild = makeGroupWithNode("grandchild", child);
    // Hidden before the deletion; undo must restore that state, not just the group.
    Globals::HideUnhideGroup(child, true);
    select(SelGroup, child);
    deleteRecorded(SelGroup, child, [&] { Globals::FakeDeleteGroup(child); });
    EXPECT_EQ(OMBREL_group_get_father_group(child), 0);
    // Deleting a group takes its whole sub-tree of nodes out, down to the grandchild.
    EXPECT_FALSE(trees.has(FakeTrees::groupKey(grandchild)));

    undo::UndoCommand();
    EXPECT_EQ(OMBREL_group_get_father_group(child), other);
    EXPECT_EQ(OMBREL_group_is_disable(child), 1);
    EXPECT_EQ(trees.parent(FakeTrees::groupKey(child)), FakeTrees::groupKey(other));
    // The restored node shows the hidden image, and the grandchild's node is rebuilt under the
    // child.
    EXPECT_EQ(trees.image(FakeTrees::groupKey(child)), "Group Invisible");
    EXPECT_EQ(trees.parent(FakeTrees::groupKey(grandchild)), FakeTrees::groupKey(child));
    EXPECT_TRUE(Globals::IsGrpHidden(child));
}

TEST_F(RecordLifecycle, AMultipleSelectionLosesItsGroupsAndCamerasAndComesBackWhole) {
    const int32_t nested = makeGroupWithNode("nested", other);
    const int32_t deeper = makeGroupWithNode("deeper", nested);
    const int32_t c = makeCamera("cam");
    const int32_t l = makeLight("lamp");
    // The deeper group comes before its father: undeleting in that order must
    // still find the father's node.
    selectMultiple({deeper, group, nested}, {c}, {l});
    deleteRecorded(SelMultiple, 0, [] { Globals::FakeDeleteMultiple(); });
    // All three groups are detached; the camera is unsaved, while the light keeps its flag, marker
    // and node.
    for (int32_t g : {deeper, group, nested}) EXPECT_EQ(OMBREL_group_get_father_group(g), 0);
    EXPECT_EQ(OMBREL_camera_get_save_flag(c), 0);
    EXPECT_EQ(OMBREL_ext_light_get_save_flag(l), 1);
    EXPECT_EQ(OMBREL_group_is_disable(lightMarker(l)), 0);
    EXPECT_TRUE(trees.has(FakeTrees::key("Light", l)));
    EXPECT_EQ(Globals::CurrSelEntityType, SelNone);
    // The deletion empties the multiple selection and leaves nothing selected.
    EXPECT_EQ(Globals::CurrMultiSel->TotalEntities(), 0);

    undo::UndoCommand();
    // Each group comes back under its own father, whatever its place in the selection.
    EXPECT_EQ(OMBREL_group_get_father_group(group), Globals::RootGrp);
    EXPECT_EQ(OMBREL_group_get_father_group(nested), other);
    EXPECT_EQ(OMBREL_group_get_father_group(deeper), nested);
    EXPECT_EQ(trees.parent(FakeTrees::groupKey(deeper)), FakeTrees::groupKey(nested));
    EXPECT_EQ(trees.parent(FakeTrees::groupKey(nested)), FakeTrees::groupKey(other));
    EXPECT_EQ(trees.children(FakeTrees::groupKey(nested)), std::vector<std::string>{FakeTrees::groupKey(deeper)});
    EXPECT_EQ(OMBREL_camera_get_save_flag(c), 1);
    EXPECT_EQ(Globals::CurrSelEntityType, SelMultiple);
    // The multiple selection comes back in its recorded order, with the camera and the light.
    EXPECT_EQ(multiGroups(), (std::vector<int32_t>{deeper, group, nested}));
    EXPECT_TRUE(Globals::CurrMultiSel->HasCam(c));
    EXPECT_TRUE(Globals::CurrMultiSel->HasLight(l));

    undo::RedoCommand();
    EXPECT_EQ(OMBREL_group_get_father_group(nested), 0);
    EXPECT_EQ(OMBREL_camera_get_save_flag(c), 0);
    EXPECT_EQ(Globals::CurrSelEntityType, SelNone);
}

TEST_F(RecordLifecycle, DuplicatesGoAndComeBackAsTheSelection) {
    const int32_t a = makeGroupWithNode("copy1");
    const int32_t b = makeGroupWithNode("copy2");
    // The single selection made before the duplicates were selected; undo brings it back.
    select(SelGroup, group);
    selectMultiple({a, b});
    createRecorded(SelMultiple, 0);

    undo::UndoCommand();
    // Undoing the duplicates' creation detaches them and removes their nodes.
    EXPECT_EQ(OMBREL_group_get_father_group(a), 0);
    EXPECT_EQ(OMBREL_group_get_father_group(b), 0);
    EXPECT_FALSE(trees.has(FakeTrees::groupKey(a)));
    EXPECT_EQ(Globals::CurrSelEntityType, SelGroup);
    EXPECT_EQ(Globals::CurrSelEntityHandle, group);

    undo::RedoCommand();
    // Redo reattaches them under the root and makes them the multiple selection again.
    EXPECT_EQ(OMBREL_group_get_father_group(a), Globals::RootGrp);
    EXPECT_TRUE(trees.has(FakeTrees::groupKey(b)));
    EXPECT_EQ(Globals::CurrSelEntityType, SelMultiple);
    EXPECT_EQ(multiGroups(), (std::vector<int32_t>{a, b}));
}

TEST_F(RecordLifecycle, CreatedCameraAndLightGoWithTheirNodesAndTheOldSelectionComesBack) {
    for (int32_t kind : {SelCamera, SelLight}) {
        SCOPED_TRACE(kind);
        // Selected before the creation, so undo has a selection to bring back.
        select(SelGroup, group);
        const int32_t made = kind == SelCamera ? makeCamera("new") : makeLight("new");
        const std::string key = FakeTrees::key(kind == SelCamera ? "Camera" : "Light", made);
        createRecorded(kind, made);
        undo::UndoCommand();
        // Undoing the creation takes the node out and brings back the old selection.
        EXPECT_FALSE(trees.has(key));
        EXPECT_EQ(Globals::CurrSelEntityType, SelGroup);
        EXPECT_EQ(Globals::CurrSelEntityHandle, group);
        undo::RedoCommand();
        EXPECT_TRUE(trees.has(key));
        EXPECT_EQ(Globals::CurrSelEntityType, kind);
        EXPECT_EQ(Globals::CurrSelEntityHandle, made);
    }
}

TEST_F(RecordLifecycle, FakeDeletedPolygonsWithoutNodesAreAllTakenOut) {
    const std::vector<int32_t> pols = polygonsOf(group);
    // One polygon has a node; the tree fails on the others, as for a missing key.
    trees.add(FakeTrees::groupKey(group), FakeTrees::key("Pol", pols[0]), "Pol");
    // trees.at fails for polygons without a node; FakeDeletePols must still go on to the rest.
    core::windowHooks().removePolNode = [&](int32_t p) { trees.remove(trees.at(FakeTrees::key("Pol", p)).key); };
    // A 1-based array with a placeholder at index 0 and a count of 2.
    Globals::FakeDeletePols(std::vector<int32_t>{0, pols[0], pols[1]}, 2);
    EXPECT_TRUE(polygonsOf(group).empty());
    EXPECT_FALSE(trees.has(FakeTrees::key("Pol", pols[0])));
    // Every polygon is detached from the group, with or without a node.
    for (int32_t p : pols) EXPECT_EQ(OMBREL_polygon_get_group(p), 0);
    // Undeleting leaves the tree alone.
    Globals::UnDeletePols(std::vector<int32_t>{0, pols[0], pols[1]}, 2, group);
    EXPECT_EQ(polygonsOf(group).size(), 2u);
    // UnDeletePols puts the polygons back in the group but adds no nodes.
    EXPECT_FALSE(trees.has(FakeTrees::key("Pol", pols[0])));
}

TEST_F(RecordLifecycle, ALightComesBackSwitchedOnOrOffAsItWasBeforeItsDeletion) {
    for (const int32_t off : {0, 1}) {
        SCOPED_TRACE(off ? "switched off" : "switched on");
        const int32_t l = makeLight(off ? "dark" : "lit");
        // Sets the state that undo has to bring back: off is 1, on is 0.
        OMBREL_light_disable(l, off);
        select(SelLight, l);
        deleteRecorded(SelLight, l, [l] { Globals::FakeDeleteLight(l); });
        // A deletion always switches the light off, whatever its state before.
        EXPECT_EQ(OMBREL_light_is_disabled(l), 1);
        undo::UndoCommand();
        EXPECT_EQ(OMBREL_light_is_disabled(l), off);
        undo::RedoCommand();
        EXPECT_EQ(OMBREL_light_is_disabled(l), 1);
        // A second undo still restores the state from before the first deletion.
        undo::UndoCommand();
        EXPECT_EQ(OMBREL_light_is_disabled(l), off);
    }
}

}  // namespace
