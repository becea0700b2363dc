// Hiding and showing from the View menu (F6, F7, F8) and the trees' menus: what
// each command hides or shows, in the trees and the engine, the selection it
// leaves, Undo and Redo, and the commands that change nothing (a deletion among
// them) recording nothing.
#include "scene_world.h"

#include "core/EntityProcedures.h"
#include "core/WindowHooks.h"
#include "undo/HideUnhide.h"

#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QScopeGuard>

#include <functional>
#include <set>

namespace {

using Keys = std::set<std::string>;

class SceneHideTest : public SceneWorldTest {
protected:
    void SetUp() override {
        start();
        g1 = group("g1");
        g2 = group("g2");
        top = group("top");
        nested = group("nested", top);
        c1 = camera("c1");
        c2 = camera("c2");
        l1 = light("l1");
        l2 = light("l2");
        rebuildTrees();
    }

    // The hidden entities by node key; every one's engine state agrees with its image.
    Keys hidden() {
        Keys out;
        for (int32_t g : {g1, g2, top, nested}) {
            const bool h = KeyedTree::IsHiddenImage(image(*form().trwGroupView, groupKey(g)));
            EXPECT_EQ(OMBREL_ext_group_get_own_disabled(g) != 0, h) << groupKey(g);
            if (h) out.insert(groupKey(g));
        }
        for (int32_t c : {c1, c2}) {
            const bool h = image(*form().trwCamTrackBK, cameraKey(c)) == "Cam Invisible";
            EXPECT_EQ(disabled(cameraMarker(c)), h) << cameraKey(c);
            if (h) out.insert(cameraKey(c));
        }
        for (int32_t l : {l1, l2}) {
            const bool h = image(*form().trwLight, lightKey(l)) == "Light Invisible";
            EXPECT_EQ(disabled(lightMarker(l)), h) << lightKey(l);
            // A hidden light keeps lighting the world.
            EXPECT_EQ(OMBREL_light_is_disabled(l), 0);
            if (h) out.insert(lightKey(l));
        }
        return out;
    }

    int32_t g1 = 0, g2 = 0, top = 0, nested = 0, c1 = 0, c2 = 0, l1 = 0, l2 = 0;
};

// Each case sets up its hidden state and selection through before, triggers one command, then
// checks the command, its Undo and its Redo against the tree images, the engine and the selection.
// It ends with Unhide All so every case starts with nothing hidden.
TEST_F(SceneHideTest, EachCommandHidesOrShowsWhatItSaysAndUndoAndRedoFollow) {
    Form1& f = form();
    // Case holds the expected hidden keys and selection kind, which must hold both right after the
    // command and again after its Redo.
    struct Case {
        const char* name;
        std::function<void()> before;  // hidden state and selection before the command
        QAction* command;
        Keys hiddenAfter;
        int32_t kindAfter;
    };
    const Case cases[] = {
        {"Hide Selected, a group", [&] { select(SelGroup, g1); }, f.mnuHideSelected, {groupKey(g1)}, SelNone},
        {"Hide Selected, a camera", [&] { select(SelCamera, c1); }, f.mnuHideSelected, {cameraKey(c1)}, SelNone},
        {"Hide Selected, a light", [&] { select(SelLight, l1); }, f.mnuHideSelected, {lightKey(l1)}, SelNone},
        {"Hide Selected, several", [&] { selectMultiple({g1, top}, {c2}, {l2}); }, f.mnuHideSelected,
         {groupKey(g1), groupKey(top), cameraKey(c2), lightKey(l2)}, SelNone},
        {"Hide UnSelected, a camera", [&] { select(SelCamera, c1); }, f.mnuHideUnSelected,
         {groupKey(g1), groupKey(g2), groupKey(top), cameraKey(c2), lightKey(l1), lightKey(l2)}, SelCamera},
        {"Hide UnSelected, a nested group", [&] { select(SelGroup, nested); }, f.mnuHideUnSelected,
         {groupKey(g1), groupKey(g2), cameraKey(c1), cameraKey(c2), lightKey(l1), lightKey(l2)}, SelGroup},
        {"Hide Selected, several, some hidden already",
         [&] {
             // g2, c2 and l2 are hidden first, so the second Hide Selected meets a selection that
             // is half hidden already. The expected set is just the six selected keys, with top
             // and nested left shown.
             selectMultiple({g2}, {c2}, {l2});
             f.mnuHideSelected->trigger();
             selectMultiple({g1, g2}, {c1, c2}, {l1, l2});
         },
         f.mnuHideSelected,
         {groupKey(g1), groupKey(g2), cameraKey(c1), cameraKey(c2), lightKey(l1), lightKey(l2)}, SelNone},
        // Hide UnSelected shows the selection, even what was hidden before, with
        // the hidden groups that hold it; Undo hides them again.
        {"Hide UnSelected, a hidden camera and a group",
         [&] {
             // Here hiddenBefore is {c2}. After Hide UnSelected the hidden set is {g1, top, c1,
             // l1, l2}, with c2 shown again. Undo must give back exactly {c2}.
             select(SelCamera, c2);
             f.mnuHideSelected->trigger();
             selectMultiple({g2}, {c2});
         },
         f.mnuHideUnSelected, {groupKey(g1), groupKey(top), cameraKey(c1), lightKey(l1), lightKey(l2)},
         SelMultiple},
        {"Hide UnSelected, a group inside a hidden group",
         [&] {
             // top is hidden and then nested, which it holds, is selected. The expected set leaves
             // top out, so the command shows the holder of the selection.
             select(SelGroup, top);
             f.mnuHideSelected->trigger();
             select(SelGroup, nested);
         },
         f.mnuHideUnSelected,
         {groupKey(g1), groupKey(g2), cameraKey(c1), cameraKey(c2), lightKey(l1), lightKey(l2)}, SelGroup},
        {"Hide UnSelected, a hidden group inside a hidden group",
         [&] {
             // Both top and nested are hidden, and then nested alone is selected. Both must come
             // out shown.
             selectMultiple({top, nested});
             f.mnuHideSelected->trigger();
             select(SelGroup, nested);
         },
         f.mnuHideUnSelected,
         {groupKey(g1), groupKey(g2), cameraKey(c1), cameraKey(c2), lightKey(l1), lightKey(l2)}, SelGroup},
        {"Unhide All",
         [&] {
             // g1, c1 and l1 are hidden, and a shown group is selected before Unhide All. The
             // command ends with nothing selected.
             selectMultiple({g1}, {c1}, {l1});
             f.mnuHideSelected->trigger();
             select(SelGroup, g2);
         },
         f.mnuUnhideAll, {}, SelNone},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE tags every failure below with the case name, since all cases share one
        // loop.
        SCOPED_TRACE(c.name);
        c.before();
        const Keys hiddenBefore = hidden();
        // The selection kind and handle are kept so the Undo checks can compare against them.
        const int32_t kindBefore = Globals::CurrSelEntityType, handleBefore = Globals::CurrSelEntityHandle;
        const int depth = undoable();
        c.command->trigger();
        EXPECT_EQ(hidden(), c.hiddenAfter);
        EXPECT_EQ(Globals::CurrSelEntityType, c.kindAfter);
        // The undoable count is expected to grow by one but stop at three. A case that starts at
        // depth 3 still expects 3.
        EXPECT_EQ(undoable(), std::min(depth + 1, 3));

        // Undo puts back exactly what was hidden, never showing what was hidden before.
        f.mnuUndo_Click();
        EXPECT_EQ(hidden(), hiddenBefore);
        // Undoing a hide gives the selection back; undoing an unhide selects nothing.
        EXPECT_EQ(Globals::CurrSelEntityType, c.command == f.mnuUnhideAll ? SelNone : kindBefore);
        // The handle is only compared when a hide is undone, because undoing Unhide All leaves
        // nothing selected.
        if (c.command != f.mnuUnhideAll) {
            EXPECT_EQ(Globals::CurrSelEntityHandle, handleBefore);
        }
        // Redo must land on the same hidden set and selection kind as the command did.
        f.mnuRedo_Click();
        EXPECT_EQ(hidden(), c.hiddenAfter);
        EXPECT_EQ(Globals::CurrSelEntityType, c.kindAfter);

        // Everything shown again for the next case.
        f.mnuUnhideAll->trigger();
        EXPECT_TRUE(hidden().empty());
    }
}

// Hiding the selected camera or light ends its selection in the window too: its
// node is no longer bold and its panel goes; Undo brings both back, Redo takes
// them away again.
TEST_F(SceneHideTest, HidingTheSelectedCameraOrLightEndsItsSelectionInTheWindow) {
    Form1& f = form();
    struct Case {
        const char* name;
        int32_t kind, handle;
        std::function<void()> hide;
    };
    const Case cases[] = {
        {"F6 on a camera", SelCamera, c1, [&] { f.mnuHideSelected->trigger(); }},
        {"the camera menu's Hide", SelCamera, c1, [&] {
             // The camera menu acts on the tree's current node, so the camera's node is made
             // current before its Hide is clicked.
             f.trwCamTrackBK->SetSelectedItem(f.trwCamTrackBK->Item(cameraKey(c1)));
             f.mnuCamTrkBkMenuHide_Click();
         }},
        {"F6 on a light", SelLight, l1, [&] { f.mnuHideSelected->trigger(); }},
        {"the light menu's Hide", SelLight, l1, [&] { f.mnuLightMenuHide_Click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tree, panel and node key are chosen by the case's kind, so one loop covers cameras
        // and lights alike.
        KeyedTree& tree = c.kind == SelCamera ? *f.trwCamTrackBK : *f.trwLight;
        QWidget* panel = c.kind == SelCamera ? f.frmCam : f.frmLight;
        const std::string key = c.kind == SelCamera ? cameraKey(c.handle) : lightKey(c.handle);
        // The node's bold font, its selected state and the panel being shown all follow the
        // selection together. One flag checks all three.
        auto expectSelectedInWindow = [&](bool selected) {
            EXPECT_EQ(KeyedTree::Bold(tree.Item(key)), selected);
            EXPECT_EQ(tree.Item(key)->isSelected(), selected);
            EXPECT_EQ(!panel->isHidden(), selected);
        };
        select(c.kind, c.handle);
        expectSelectedInWindow(true);
        c.hide();
        // ASSERT stops the case when anything other than the one key is hidden, since the window
        // checks after it would mean nothing.
        ASSERT_EQ(hidden(), Keys{key});
        EXPECT_EQ(Globals::CurrSelEntityType, SelNone);
        expectSelectedInWindow(false);
        // Three Undo/Redo rounds show the selection comes and goes each time, not just on the
        // first pass.
        for (int round = 0; round < 3; ++round) {
            f.mnuUndo_Click();
            ASSERT_EQ(Globals::CurrSelEntityHandle, c.handle);
            expectSelectedInWindow(true);
            f.mnuRedo_Click();
            ASSERT_EQ(Globals::CurrSelEntityType, SelNone);
            expectSelectedInWindow(false);
        }
        f.mnuUnhideAll->trigger();
        ASSERT_TRUE(hidden().empty());
    }
}

// A track and a background are made here only so some cases can select them. hidden() does not
// look at either.
TEST_F(SceneHideTest, CommandsThatWouldChangeNothingRecordNothing) {
    Form1& f = form();
    // Two points, (0,0,0) and (5,0,0), with a count of 2, make the track.
    const double points[6] = {0, 0, 0, 5, 0, 0};
    const int32_t track = OMBREL_track_create("trk", 0, points, 2);
    const int32_t sky = OMBREL_background_create("sky", 0);
    // The trees are rebuilt so the new track and background have nodes to select.
    rebuildTrees();
    struct Case {
        const char* name;
        std::function<void()> before;
        std::function<void()> command;
        bool deselects = false;  // the selection is let go all the same
    };
    const Case cases[] = {
        {"Hide Selected, nothing selected", [&] { select(SelNone, 0); }, [&] { f.mnuHideSelected_Click(); }},
        {"Hide Selected, a hidden group",
         [&] {
             // g1 is selected again after the first hide, because that hide let the selection go.
             // The second Hide Selected then finds g1 already hidden.
             select(SelGroup, g1);
             f.mnuHideSelected_Click();
             select(SelGroup, g1);
         },
         [&] { f.mnuHideSelected_Click(); }, true},
        {"Hide Selected, several hidden",
         [&] {
             // All four are hidden and reselected. The repeat hides nothing new, but is still
             // expected to drop the selection, as deselects says.
             selectMultiple({g1, nested}, {c1}, {l1});
             f.mnuHideSelected_Click();
             selectMultiple({g1, nested}, {c1}, {l1});
         },
         [&] { f.mnuHideSelected_Click(); }, true},
        {"Delete, lights and tracks only", [&] { selectMultiple({}, {}, {l1, l2}, {track}); },
         [&] { f.DeleteSelEntity(); }},
        {"Hide Selected, a track", [&] { select(SelTrack, track); }, [&] { f.mnuHideSelected_Click(); }},
        {"Hide Selected, a background", [&] { select(SelBackground, sky); }, [&] { f.mnuHideSelected_Click(); }},
        {"Hide Selected, tracks only", [&] { selectMultiple({}, {}, {}, {track}); },
         [&] { f.mnuHideSelected_Click(); }},
        {"Unhide All, nothing hidden", [] {}, [&] { f.mnuUnhideAll_Click(); }},
        {"camera Show All, nothing hidden", [] {}, [&] { f.mnuCamTrkBkMenuShowAll_Click(); }},
        {"light Show All, nothing hidden", [] {}, [&] { f.mnuLightMenuShowAll_Click(); }},
        {"Hide UnSelected, the rest hidden already",
         [&] {
             // Hiding everything but g1 leaves nothing for the second Hide UnSelected to do.
             select(SelGroup, g1);
             f.mnuHideUnSelected_Click();
         },
         [&] { f.mnuHideUnSelected_Click(); }},
        {"camera Hide All, all hidden", [&] { f.mnuCamTrkBkMenuHideAll_Click(); },
         [&] { f.mnuCamTrkBkMenuHideAll_Click(); }},
        {"light Hide All, all hidden", [&] { f.mnuLightMenuHideAll_Click(); },
         [&] { f.mnuLightMenuHideAll_Click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        const Keys hiddenBefore = hidden();
        const int32_t kindBefore = Globals::CurrSelEntityType;
        // The newest record is compared by pointer as well as by count. With the stack already at
        // its cap of three, a pushed record would leave the count unchanged.
        const ActionUndoRedo* newestBefore = Globals::UndoRedoStack->Retrive();
        const int depth = undoable();
        c.command();
        EXPECT_EQ(Globals::UndoRedoStack->Retrive(), newestBefore);
        EXPECT_EQ(undoable(), depth);
        EXPECT_EQ(hidden(), hiddenBefore);
        EXPECT_EQ(Globals::CurrSelEntityType, c.deselects ? SelNone : kindBefore);
        // Everything is shown again so the next case starts clean.
        f.mnuUnhideAll_Click();
    }
    // The lights and the track were left where they were.
    EXPECT_TRUE(form().trwLight->Exists(lightKey(l1)));
    // l2 and the track must keep their save flag of 1, so the Delete case removed neither.
    EXPECT_EQ(OMBREL_ext_light_get_save_flag(l2), 1);
    EXPECT_EQ(OMBREL_ext_track_get_save_flag(track), 1);
}

TEST_F(SceneHideTest, ALightWhoseDeletionCanBeUndoneIsLeftOutOfEveryWalk) {
    Form1& f = form();
    // Any look-up of the deleted light's node would fail and show the error
    // window, which no script here expects.
    const std::vector<std::function<void()>> afterDeletion[] = {
        {[&] { f.mnuLightMenuHideAll_Click(); }, [&] { f.mnuLightMenuShowAll_Click(); }},
        {[&] {
             select(SelGroup, g1);
             f.mnuHideUnSelected_Click();
         },
         [&] { f.mnuUnhideAll_Click(); }},
    };
    // In each pair, the first command hides l2 and the second shows it again, both running after
    // l1's deletion.
    for (const auto& commands : afterDeletion) {
        select(SelLight, l1);
        // The deletion can be undone, so l1 stays in the engine with its node gone, its marker
        // disabled and its save flag 0, as checked below.
        f.mnuLightMenuDelete_Click();
        commands[0]();
        EXPECT_EQ(image(*f.trwLight, lightKey(l2)), "Light Invisible");
        commands[1]();
        EXPECT_EQ(image(*f.trwLight, lightKey(l2)), "Light");
        EXPECT_FALSE(f.trwLight->Exists(lightKey(l1)));
        EXPECT_TRUE(disabled(lightMarker(l1)));
        EXPECT_EQ(OMBREL_ext_light_get_save_flag(l1), 0);

        // Undo down to the deletion brings the light back, shown.
        for (int i = 0; i < 3; ++i) f.mnuUndo_Click();
        EXPECT_EQ(image(*f.trwLight, lightKey(l1)), "Light");
        EXPECT_FALSE(disabled(lightMarker(l1)));
        // An empty error text means no command looked up l1's missing node.
        EXPECT_TRUE(Globals::LastErrDescription.empty());
    }
}

// Many groups among siblings (some hidden), groups below others, cameras and
// lights, hidden or shown by one command: each tree changes its images in one
// batch. The trees (every node's text, image, open and selected state, in
// order), the engine and the selection after the command, its Undo and its Redo
// are those of the same command changing one image at a time.
class ManyHiddenTest : public SceneWorldTest {
protected:
    // World holds 40 top-level siblings, top with six inner groups, "deep" under inner[2] and
    // "s7in" under siblings[7], plus three cameras and three lights.
    struct World {
        std::vector<int32_t> siblings, inner, cameras, lights;
        int32_t top = 0;
    };

    World build() {
        World w;
        for (int i = 0; i < 40; ++i) w.siblings.push_back(group("s" + std::to_string(i)));
        w.top = group("top");
        for (int i = 0; i < 6; ++i) w.inner.push_back(group("n" + std::to_string(i), w.top));
        group("deep", w.inner[2]);
        group("s7in", w.siblings[7]);
        for (int i = 0; i < 3; ++i) w.cameras.push_back(camera("c" + std::to_string(i)));
        for (int i = 0; i < 3; ++i) w.lights.push_back(light("l" + std::to_string(i)));
        rebuildTrees();
        // Every fifth sibling is hidden (0, 5, …, 35, eight groups), along with inner[3],
        // cameras[1] and lights[2].
        for (std::size_t i = 0; i < w.siblings.size(); i += 5) Globals::HideUnhideGroup(w.siblings[i], true);
        Globals::HideUnhideGroup(w.inner[3], true);
        Globals::HideUnhideCamera(w.cameras[1], true);
        Globals::HideUnhideLight(w.lights[2], true);
        KeyedTree& tree = *form().trwGroupView;
        // Three groups are opened so that each node's open state takes part in the comparison.
        for (int32_t g : {w.top, w.siblings[7], w.inner[2]}) tree.Item(groupKey(g))->setExpanded(true);
        return w;
    }

    // Each tree's nodes in order, and the engine's hidden state of every group and marker.
    std::vector<std::string> state() {
        std::vector<std::string> out;
        Form1& f = form();
        for (const KeyedTree* tree : {f.trwGroupView, f.trwCamTrackBK, f.trwLight}) {
            for (const std::string& key : tree->Keys()) {
                const QTreeWidgetItem* node = tree->Item(key);
                // Each node gives one line: its text, its image, then open, selected, current and
                // bold when they apply.
                out.push_back(node->text(0).toStdString() + " " + KeyedTree::Image(node) +
                              (node->isExpanded() ? " open" : "") + (node->isSelected() ? " selected" : "") +
                              (tree->SelectedItem() == node ? " current" : "") + (KeyedTree::Bold(node) ? " bold" : ""));
            }
        }
        // The engine's groups are walked from the first until the handle 0, each named with its
        // own disabled flag.
        for (int32_t g = OMBREL_group_get_first_group(); g != 0; g = OMBREL_group_get_next(g))
            out.push_back(Globals::GetEntityName(g) + (OMBREL_ext_group_get_own_disabled(g) != 0 ? " disabled" : ""));
        return out;
    }
    // The selection by names.
    static std::vector<std::string> selection() {
        // The selection kind comes first as a number, then the names of what is selected.
        // Multiple-selection members are indexed from 1.
        std::vector<std::string> out{std::to_string(Globals::CurrSelEntityType)};
        if (Globals::CurrSelEntityType == SelMultiple) {
            const MultipleSelection& m = *Globals::CurrMultiSel;
            for (int32_t i = 1; i <= m.NumOfGrps(); ++i) out.push_back(Globals::GetEntityName(m.GetGrp(i)));
            for (int32_t i = 1; i <= m.NumOfCams(); ++i) out.push_back(Globals::GetEntityName(m.GetCam(i)));
            for (int32_t i = 1; i <= m.NumOfLights(); ++i) out.push_back(Globals::GetEntityName(m.GetLight(i)));
        } else if (Globals::CurrSelEntityType != SelNone) {
            out.push_back(Globals::GetEntityName(Globals::CurrSelEntityHandle));
        }
        return out;
    }
};

TEST_F(ManyHiddenTest, EachTreeChangesItsImagesAsOneAtATimeWould) {
    using Command = std::function<void(Form1&, const World&)>;
    struct Case {
        const char* name;
        Command run;
    };
    const Case cases[] = {
        {"Hide Selected: siblings, some hidden already, inner groups, cameras and lights",
         [](Form1& f, const World& w) {
             // The selection is built by hand: the even siblings (20 groups, of which 0, 10, 20
             // and 30 are hidden already), inner[1], inner[3], siblings[7], all the cameras, and
             // lights 0 and 2. ThingsToDoOnSelectedEntityChange then brings the window up to date
             // before the hide.
             Globals::CurrMultiSel->Reset();
             for (std::size_t i = 0; i < w.siblings.size(); i += 2) Globals::CurrMultiSel->AddGrpHandles(w.siblings[i]);
             for (int32_t g : {w.inner[1], w.inner[3], w.siblings[7]}) Globals::CurrMultiSel->AddGrpHandles(g);
             for (int32_t c : w.cameras) Globals::CurrMultiSel->AddCamHandles(c);
             Globals::CurrMultiSel->AddLightHandles(w.lights[0]);
             Globals::CurrMultiSel->AddLightHandles(w.lights[2]);
             Globals::CurrSelEntityType = SelMultiple;
             Globals::ThingsToDoOnSelectedEntityChange();
             f.mnuHideSelected_Click();
         }},
        {"Hide UnSelected: an inner group of a hidden one",
         [](Form1& f, const World& w) {
             // A hide and its Undo come first; then top is hidden directly and inner[1] is
             // selected, so Hide UnSelected must show inner[1]'s hidden holder.
             select(SelGroup, w.inner[1]);
             f.mnuGroupMenuHide_Click();
             f.mnuUndo_Click();
             Globals::HideUnhideGroup(w.top, true);
             select(SelGroup, w.inner[1]);
             f.mnuHideUnSelected_Click();
         }},
        {"Unhide All", [](Form1& f, const World& w) {
             select(SelGroup, w.siblings[3]);
             f.mnuUnhideAll_Click();
         }},
        {"camera Hide All", [](Form1& f, const World&) { f.mnuCamTrkBkMenuHideAll_Click(); }},
        {"light Show All", [](Form1& f, const World&) { f.mnuLightMenuShowAll_Click(); }},
    };
    Form1& f = start();
    auto& hooks = core::windowHooks();
    // The batch hook is saved, and the scope guard puts it back when the test ends, even on an
    // ASSERT.
    const auto batch = hooks.setHiddenImages;
    const auto restore = qScopeGuard([&] { hooks.setHiddenImages = batch; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> seen[2][3], selected[2][3];
        // Each case runs twice on a fresh world, first with the batch hook (index 0) and then with
        // one image per call (index 1).
        for (const bool oneAtATime : {false, true}) {
            // The batch hook is put back before the world is built, so build() hides through it on
            // both passes.
            hooks.setHiddenImages = batch;
            // With a world loaded, opening another one shows a prompt, which is answered No here.
            if (f.WorldLoaded) platform_.prompts.answer(platform::MsgResult::No);
            OpenEmptyWorld();
            const World w = build();
            if (oneAtATime) {
                // The wrapper hands each image alone to the saved batch hook, one call per image.
                hooks.setHiddenImages = [batch](const std::vector<core::HiddenImage>& images) {
                    for (const core::HiddenImage& image : images) batch({image});
                };
            }
            c.run(f, w);
            // Without a record, the Undo and Redo steps would compare nothing.
            ASSERT_GT(undoable(), 0) << "the command was recorded";
            // Step 0 is the state after the command, step 1 after Undo, and step 2 after Redo.
            for (int step = 0; step < 3; ++step) {
                if (step == 1) f.mnuUndo_Click();
                if (step == 2) f.mnuRedo_Click();
                seen[oneAtATime][step] = state();
                selected[oneAtATime][step] = selection();
            }
        }
        for (int step = 0; step < 3; ++step) {
            SCOPED_TRACE(step == 0 ? "the command" : step == 1 ? "Undo" : "Redo");
            EXPECT_EQ(seen[0][step], seen[1][step]);
            EXPECT_EQ(selected[0][step], selected[1][step]);
        }
        // If nothing changed, both passes would agree trivially. This rules that out.
        EXPECT_NE(seen[0][0], seen[0][1]) << "the command changed something";
        EXPECT_EQ(Globals::LastErrDescription, "");
    }
}

TEST_F(SceneHideTest, TheViewMenuCommandsAnswerF6F7AndF8) {
    Form1& f = form();
    EXPECT_EQ(f.mnuHideSelected->shortcut(), QKeySequence(Qt::Key_F6));
    EXPECT_EQ(f.mnuHideUnSelected->shortcut(), QKeySequence(Qt::Key_F7));
    EXPECT_EQ(f.mnuUnhideAll->shortcut(), QKeySequence(Qt::Key_F8));
    EXPECT_EQ(f.mnuHideSelected->text(), "&Hide Selected");
    EXPECT_EQ(f.mnuHideUnSelected->text(), "H&ide UnSelected");
    EXPECT_EQ(f.mnuUnhideAll->text(), "&Unhide All");
}

TEST_F(SceneHideTest, TheTreeMenusActOnTheirOwnEntity) {
    Form1& f = form();
    // Group menu: the current group.
    select(SelGroup, g2);
    // Hiding the current group through its menu also lets the selection go.
    f.mnuGroupMenuHide_Click();
    EXPECT_EQ(hidden(), Keys{groupKey(g2)});
    EXPECT_EQ(Globals::CurrSelEntityType, SelNone);
    // g2 is selected again, since the hide left nothing selected.
    select(SelGroup, g2);
    f.mnuGroupMenuUnhide_Click();
    EXPECT_TRUE(hidden().empty());
    EXPECT_EQ(Globals::CurrSelEntityHandle, g2);
    // Undoing the unhide hides g2 again.
    f.mnuUndo_Click();
    EXPECT_EQ(hidden(), Keys{groupKey(g2)});

    // Camera menu: the camera of the node, whatever is selected.
    select(SelGroup, g1);
    // A group stays selected while the camera's node is made current. The camera menu hides c2 and
    // leaves g1 alone.
    f.trwCamTrackBK->SetSelectedItem(f.trwCamTrackBK->Item(cameraKey(c2)));
    f.mnuCamTrkBkMenuHide_Click();
    EXPECT_EQ(hidden(), (Keys{groupKey(g2), cameraKey(c2)}));
    f.mnuUndo_Click();
    // Undoing the camera hide gives back the group selection the hide had.
    EXPECT_EQ(Globals::CurrSelEntityHandle, g1);
    EXPECT_EQ(hidden(), Keys{groupKey(g2)});

    // Light menu: the current light.
    select(SelLight, l2);
    f.mnuLightMenuHide_Click();
    EXPECT_EQ(hidden(), (Keys{groupKey(g2), lightKey(l2)}));
    // l2 is reselected because its hide let the selection go.
    select(SelLight, l2);
    f.mnuLightMenuUnhide_Click();
    EXPECT_EQ(hidden(), Keys{groupKey(g2)});
    EXPECT_EQ(Globals::CurrSelEntityHandle, l2);
}

}  // namespace
