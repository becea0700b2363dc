// The File menu's world commands driven with every prompt scripted: new, open,
// merge, save, save as, close, the save question before a world is discarded,
// the root-group rule, the world size and the command line.
#include "EditorFixture.h"
#include "EnvVariable.h"
#include "bmp_writer.h"

#include "core/EntityProcedures.h"
#include "core/Globals.h"
#include "core/SelectionChange.h"
#include "entities/CameraGrp.h"
#include "entities/LightGrp.h"
#include "mainwindow/RecentFiles.h"
#include "mainwindow/formTemplate.h"
#include "ombrel.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "views/PicWindow.h"
#include "views/ViewRedraw.h"

#include <QAction>
#include <QLineEdit>
#include <QTabWidget>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

using platform::MsgResult;
using platform::doubles::PromptKind;

namespace {

// Collects the text of each message box the scripted prompts have shown so far, in the order
// shown, and skips file dialogs and windows; tests compare the last element, or the slice added by
// one command, with the text they expect.
std::vector<std::string> messages(const platform::doubles::ScriptedPrompts& prompts) {
    std::vector<std::string> texts;
    for (const auto& p : prompts.shown())
        if (p.kind == PromptKind::Message) texts.push_back(p.text);
    return texts;
}

// Reads the whole file as raw bytes so a test can compare a world file before and after a save
// exactly; a file that cannot be opened gives an empty string because the stream yields nothing.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The tests compare this title with "TALVORA - name" for an untitled or saved-as world, "TALVORA
// [path]" for a world loaded from a file, and "TALVORA" with no world open.
std::string caption(const Form1& f) { return f.windowTitle().toStdString(); }

// The engine's name for a group handle, used to check which group became the root.
std::string groupName(int32_t group) { return Globals::GetEntityName(group); }

// The file's "atmosphere" line, "" when it has none.
std::string atmosphereLine(const std::string& path) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("atmosphere ", 0) == 0) return line;
    return "";
}

// File > New and File > Close of a changed world, answered No at "Save changes?"
// (New's template window cancelled).
std::function<void(Form1&)> newWithoutSaving(platform::doubles::ScriptedPrompts& prompts) {
    // The prompts reference is captured, so the returned function must not outlive the fixture's
    // prompts; both answers are queued before the menu fires, to be taken by the prompts the
    // command shows.
    return [&prompts](Form1& f) {
        prompts.answer(MsgResult::No);
        prompts.answerWindow<formTemplate>([](formTemplate& w) { w.cmdCancel_Click(); });
        f.mnuNew->trigger();
    };
}
// Same pattern as newWithoutSaving, but Close shows no template window, so only the No for the
// save question is queued.
std::function<void(Form1&)> closeWithoutSaving(platform::doubles::ScriptedPrompts& prompts) {
    return [&prompts](Form1& f) {
        prompts.answer(MsgResult::No);
        f.mnuCloseFile->trigger();
    };
}

}  // namespace

using WorldFilesTest = EditorFixture;

// An empty world has the untitled caption and file name, a root named the_world and a size of
// 1000, and Add World is enabled once a world is open.
TEST_F(WorldFilesTest, ANewWorldIsUntitledWithItsRootGroupAndStandardSize) {
    Form1& f = StartEditor();
    OpenEmptyWorld();
    EXPECT_EQ(caption(f), "TALVORA - Untitled.wld");
    EXPECT_EQ(Globals::CurrWorldFile, "Untitled.wld");
    EXPECT_EQ(groupName(Globals::RootGrp), "the_world");
    EXPECT_EQ(Globals::WorldSize, 1000.0);
    EXPECT_TRUE(f.mnuAddWorld->isEnabled());
}

TEST_F(WorldFilesTest, OpeningAWorldCaptionsItAndPutsItOnTopOfTheRecentFiles) {
    const std::string path = SaveSmallWorldFile("small world.wld");
    Form1& f = StartEditor();
    // The open dialog is scripted with the path before the menu fires, so File > Open reads this
    // file without any real dialog.
    platform_.prompts.answerOpenFile(path);
    f.mnuOpenFile->trigger();
    ASSERT_TRUE(f.WorldLoaded);
    EXPECT_EQ(caption(f), "TALVORA [" + path + "]");
    EXPECT_EQ(Globals::CurrWorldFile, path);
    EXPECT_EQ(OMBREL_group_get_using_name("the_world"), Globals::RootGrp);
    // The two squares 100 apart are 100 wide every way.
    EXPECT_DOUBLE_EQ(Globals::WorldSize, 100.0);
    // Tag(0) is the first entry of the recent-files list, so the file just opened is now at its
    // top.
    EXPECT_EQ(f.MRUList->Tag(0), path);
}

TEST_F(WorldFilesTest, FatherlessGroupsAreAdoptedByANewRootGroup) {
    // A world saved from a group that is not "the_world" has no root of that name.
    const std::string path = tempPath("loose.wld");
    // The editor is not started yet, so the file is built straight through the engine, which is
    // called with null paths and must return 0 for the world to be built.
    ASSERT_EQ(OMBREL_engine_load_world(nullptr, nullptr, nullptr, 4), 0);
    const int32_t top = OMBREL_group_create("loose");
    const int32_t child = OMBREL_group_create("child");
    OMBREL_group_set_father_group(child, top);
    // Only loose is handed to the save as the group to write, so the file holds loose above child
    // and no group named the_world.
    ASSERT_EQ(OMBREL_engine_save(path.c_str(), top, 0x1203), 0);
    OMBREL_engine_close();

    // Loading must create a new the_world and make it the father of loose alone; child keeps loose
    // as its father, as the next three checks show.
    StartEditor().LoadWorld(path);
    const int32_t root = Globals::RootGrp;
    EXPECT_EQ(groupName(root), "the_world");
    const int32_t loose = OMBREL_group_get_using_name("loose");
    EXPECT_EQ(OMBREL_group_get_father_group(loose), root);
    EXPECT_EQ(OMBREL_group_get_father_group(OMBREL_group_get_using_name("child")), loose);
    // No polygon: the standard distance, not zero.
    EXPECT_EQ(Globals::WorldSize, 10000.0);
}

TEST_F(WorldFilesTest, AFileTheEngineRefusesLeavesNoWorldOpen) {
    const std::string garbage = tempPath("garbage.wld");
    // Text followed by two control bytes, so the file exists but is not a world the engine can
    // read.
    std::ofstream(garbage) << "this is not a world\n\x01\x02";
    const std::string folder = tempPath("folder.wld");
    std::filesystem::create_directory(folder);
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {{"missing", tempPath("missing.wld")}, {"not a world", garbage}, {"a folder", folder}};
    Form1& f = StartEditor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One OK is queued for the error box that each failed load shows.
        platform_.prompts.answer(MsgResult::OK);
        f.LoadWorld(c.path);
        EXPECT_FALSE(f.WorldLoaded);
        EXPECT_EQ(caption(f), "TALVORA");
        EXPECT_FALSE(f.mnuSave->isEnabled());
        // The engine's reason, naming the file, on the line below.
        const std::string said = messages(platform_.prompts).back();
        EXPECT_EQ(said.substr(0, said.find('\n')), "Error Loading World");
        EXPECT_NE(said.find(c.path, said.find('\n')), std::string::npos) << said;
    }
}

TEST_F(WorldFilesTest, SaveAsAsksBeforeReplacingAFile) {
    const std::string existing = tempPath("existing.wld");
    std::ofstream(existing) << "old";
    const std::string other = tempPath("other.wld");
    struct Case {
        const char* name;
        MsgResult answer;
        std::string savedTo;  // "" = nothing written
    };
    const Case cases[] = {
        {"yes replaces", MsgResult::Yes, existing},
        {"no asks for another name", MsgResult::No, other},
        {"cancel writes nothing", MsgResult::Cancel, ""},
    };
    Form1& f = StartEditor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same state: existing is rewritten as "old", other is removed
        // and a fresh small world is opened, so an earlier case's write cannot carry over.
        std::ofstream(existing) << "old";
        std::filesystem::remove(other);
        OpenSmallWorld();
        // The save dialog names existing and the replace question gets the case's answer; after No
        // the save dialog is shown again and is answered with other.
        platform_.prompts.answerSaveFile(existing).answer(c.answer);
        if (c.answer == MsgResult::No) platform_.prompts.answerSaveFile(other);
        // mnuSaveAs_Click returns whether a file was written: true for Yes and No, false for
        // Cancel.
        EXPECT_EQ(f.mnuSaveAs_Click(), !c.savedTo.empty());
        // The file is named below the question.
        EXPECT_EQ(messages(platform_.prompts).back(), "This file already exist. Do you wish to replace it?\n" + existing);
        if (c.savedTo.empty()) {
            EXPECT_EQ(Globals::CurrWorldFile, "Untitled.wld");
            EXPECT_EQ(caption(f), "TALVORA - Untitled.wld");
            continue;
        }
        EXPECT_EQ(Globals::CurrWorldFile, c.savedTo);
        EXPECT_EQ(caption(f), "TALVORA - " + c.savedTo);
        EXPECT_EQ(f.MRUList->Tag(0), c.savedTo);
        // Loading the written file back through the engine proves it is a real world holding the
        // box group and not the old text.
        EXPECT_EQ(OMBREL_engine_load_world(c.savedTo.c_str(), "", "", 4), 0);
        EXPECT_NE(OMBREL_group_get_using_name("box"), 0);
        // Unloaded so that the next case's OpenSmallWorld starts from no world.
        f.UnloadWorld();
    }
}

TEST_F(WorldFilesTest, ANameThatIsNoWorldFileGetsTheWorldExtension) {
    Form1& f = StartEditor();
    OpenSmallWorld();
    const std::string name = tempPath("plain");
    platform_.prompts.answerSaveFile(name);
    ASSERT_TRUE(f.mnuSaveAs_Click());
    // A name without an extension is saved as name.wld, and the bare name must not be created as a
    // file.
    EXPECT_EQ(Globals::CurrWorldFile, name + ".wld");
    EXPECT_TRUE(std::filesystem::exists(name + ".wld"));
    EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(WorldFilesTest, AFailedSaveSaysSoAndChangesNothing) {
    const std::string blocker = tempPath("a file");
    std::ofstream(blocker) << "x";
    const std::string folder = tempPath("folder.wld");
    std::filesystem::create_directory(folder);
    struct Case {
        const char* name;
        std::string path;
    };
    // One path cannot be created because its parent is a regular file; the other is a folder that
    // carries a world name.
    const Case cases[] = {{"parent is a file", blocker + "/world.wld"}, {"an existing folder", folder}};
    Form1& f = StartEditor();
    OpenSmallWorld();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The untitled world has no file yet, so Save shows the save dialog first; the OK then
        // closes the error box.
        platform_.prompts.answerSaveFile(c.path).answer(MsgResult::OK);
        EXPECT_FALSE(f.mnuSave_Click());
        // The engine's reason goes on the line below, naming the file.
        const std::string said = messages(platform_.prompts).back();
        EXPECT_EQ(said.substr(0, said.find('\n')), "Error Saving World");
        // The engine's reason follows "cannot write <path>: " at the start of its own line.
        EXPECT_NE(said.find("\ncannot write " + c.path + ": "), std::string::npos) << said;
        EXPECT_EQ(Globals::CurrWorldFile, "Untitled.wld");
        EXPECT_EQ(caption(f), "TALVORA - Untitled.wld");
        // LastIndex of -1 means the recent-files list is still empty, so a failed save adds
        // nothing to it.
        EXPECT_EQ(f.MRUList->LastIndex(), -1);
    }
    // A world opened from a file fails the same way when the file became a folder.
    const std::string path = SaveSmallWorldFile("then a folder.wld");
    f.LoadWorld(path);
    std::filesystem::remove(path);
    // The loaded file is replaced by a folder of the same name, so Save writes in place without a
    // dialog and runs into the folder.
    std::filesystem::create_directory(path);
    // The save's busy pointer is gone by the time the box says it failed.
    platform_.prompts.answer(MsgResult::OK, [&] {
        EXPECT_EQ(f.picWindow[0]->MousePointer(), 99);
        EXPECT_EQ(f.StatusBarPanel(3), "");
    });
    EXPECT_FALSE(f.mnuSave_Click());
    // For the in-place save the whole message is fixed, including the reason "it is a folder".
    EXPECT_EQ(messages(platform_.prompts).back(), "Error Saving World\ncannot write " + path + ": it is a folder");
    EXPECT_EQ(caption(f), "TALVORA [" + path + "]");
}

// Memory running out while the save reads a folder fails the save with the
// reason, leaves the file as it was, and the editor goes on: the next save goes
// through.
TEST_F(WorldFilesTest, ASaveThatRunsOutOfMemoryReadingAFolderSaysWhyAndTheEditorGoesOn) {
    const std::string path = SaveSmallWorldFile("small.wld");
    const std::string before = readAll(path);
    Form1& f = StartEditor();
    f.LoadWorld(path);
    ASSERT_TRUE(f.WorldLoaded);
    // A new group under the root makes the world differ from the file, so any save that went
    // through would change its bytes.
    OMBREL_group_set_father_group(OMBREL_group_create("edited"), Globals::RootGrp);
    {
        // The braces end the EnvVariable before the second save, which the test expects to
        // succeed.
        EnvVariable fails("OMBREL_LISTING_FAILS", "1");
        platform_.prompts.answer(MsgResult::OK);
        EXPECT_FALSE(f.mnuSave_Click());
    }
    const std::string said = messages(platform_.prompts).back();
    EXPECT_EQ(said.substr(0, said.find('\n')), "Error Saving World");
    EXPECT_NE(said.find("\ncannot write " + path + ": cannot read "), std::string::npos) << said;
    // The reason must include the C library's text for ENOMEM.
    EXPECT_NE(said.find(std::strerror(ENOMEM)), std::string::npos) << said;
    // The file must be byte for byte what it was before the failed save.
    EXPECT_EQ(readAll(path), before);
    ASSERT_TRUE(f.mnuSave_Click());
    EXPECT_NE(readAll(path).find("\"edited\""), std::string::npos);
}

// A disk that fails to sync the world file or its folder fails the save with
// the reason: the world on disk is the old one or the new one, whole, and the
// next save goes through.
TEST_F(WorldFilesTest, ASaveWhoseSyncFailsSaysWhy) {
    const std::string path = SaveSmallWorldFile("small.wld");
    const std::string before = readAll(path);
    Form1& f = StartEditor();
    f.LoadWorld(path);
    ASSERT_TRUE(f.WorldLoaded);
    OMBREL_group_set_father_group(OMBREL_group_create("edited"), Globals::RootGrp);
    // The two failure settings are tried in turn, the file's sync and then its folder's, both
    // failing with EIO.
    for (const char* fails : {"file EIO", "folder EIO"}) {
        SCOPED_TRACE(fails);
        {
            EnvVariable failing("OMBREL_SYNC_FAILS", fails);
            platform_.prompts.answer(MsgResult::OK);
            ASSERT_FALSE(f.mnuSave_Click());
        }
        const std::string said = messages(platform_.prompts).back();
        EXPECT_EQ(said.substr(0, said.find('\n')), "Error Saving World");
        EXPECT_NE(said.find("\ncannot write "), std::string::npos) << said;
        EXPECT_NE(said.find(std::strerror(EIO)), std::string::npos) << said;
        const std::string now = readAll(path);
        // The file is accepted as the old bytes or as a whole new world: it holds the new group
        // and ends with "end\n"; the size check keeps compare from reading before the start.
        EXPECT_TRUE(now == before || (now.find("\"edited\"") != std::string::npos && now.size() > 4 &&
                                      now.compare(now.size() - 4, 4, "end\n") == 0))
            << now.size() << " bytes";
    }
    ASSERT_TRUE(f.mnuSave_Click());
    EXPECT_NE(readAll(path).find("\"edited\""), std::string::npos);
}

TEST_F(WorldFilesTest, AWorldReadFromAnotherFormatIsSavedUnderAWorldName) {
    // The engine reads .ombrel; the editor never writes into one.
    const std::string small = SaveSmallWorldFile("small.wld");
    const std::string ombrel = tempPath("model.ombrel");
    // The copy differs from the world file only in its extension.
    std::filesystem::copy_file(small, ombrel);
    Form1& f = StartEditor();
    f.LoadWorld(ombrel);
    ASSERT_TRUE(f.WorldLoaded);
    // The timestamp is taken so the test can show the .ombrel source is never written.
    const auto before = std::filesystem::last_write_time(ombrel);
    const std::string wld = tempPath("model.wld");
    platform_.prompts.answerSaveFile(wld);
    ASSERT_TRUE(f.mnuSave_Click());
    // Save on such a world shows the save dialog instead of writing in place; its text is the
    // offered name, the source path with the extension changed to .wld.
    const auto& prompt = platform_.prompts.shown().back();
    EXPECT_EQ(prompt.kind, PromptKind::SaveFile);
    EXPECT_EQ(prompt.text, wld);  // the name offered
    EXPECT_EQ(Globals::CurrWorldFile, wld);
    EXPECT_EQ(std::filesystem::last_write_time(ombrel), before);
}

TEST_F(WorldFilesTest, SaveWritesAnOpenedWorldInPlaceWithoutAsking) {
    const std::string path = SaveSmallWorldFile("in place.wld");
    Form1& f = StartEditor();
    f.LoadWorld(path);
    OMBREL_group_set_name(OMBREL_group_get_using_name("box"), "renamed");
    EXPECT_TRUE(f.mnuSave_Click());
    // Saving a world opened from a .wld file shows no message box at all.
    EXPECT_TRUE(messages(platform_.prompts).empty());
    EXPECT_EQ(caption(f), "TALVORA [" + path + "]");
    f.UnloadWorld();
    // After unloading, the engine reads the file again to show the rename reached the disk.
    ASSERT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", 4), 0);
    EXPECT_NE(OMBREL_group_get_using_name("renamed"), 0);
}

// Every command that would discard an open world asks first: Yes saves and goes
// on only when the save completed, No goes on, Cancel changes nothing.
TEST_F(WorldFilesTest, CommandsThatDiscardTheWorldAskToSaveIt) {
    const std::string next = SaveSmallWorldFile("next.wld");
    struct Command {
        std::string name;
        std::function<void(Form1&)> run;
        bool replacesWorld;  // else closes it
    };
    const Command commands[] = {
        {"new", [](Form1& f) { f.mnuNew->trigger(); }, true},
        {"open", [](Form1& f) { f.mnuOpenFile->trigger(); }, true},
        {"close", [](Form1& f) { f.mnuCloseFile->trigger(); }, false},
    };
    Form1& f = StartEditor();
    for (const Command& c : commands) {
        // Each command runs with each answer in turn, and every round starts from a freshly opened
        // small world.
        for (MsgResult answer : {MsgResult::Cancel, MsgResult::No, MsgResult::Yes}) {
            SCOPED_TRACE(c.name + " answered " + std::to_string(static_cast<int>(answer)));
            const std::string saved = tempPath("saved " + c.name + ".wld");
            std::filesystem::remove(saved);
            OpenSmallWorld();
            // Open's dialog gets next.wld; a Yes also needs the save dialog, answered with a
            // per-command file removed beforehand so that its existence shows a save happened.
            if (c.name == "open") platform_.prompts.answerOpenFile(next);
            platform_.prompts.answer(answer);
            if (answer == MsgResult::Yes) platform_.prompts.answerSaveFile(saved);
            const bool goesOn = answer != MsgResult::Cancel;
            // New's template window is shown only when the command goes on, and it is cancelled
            // here.
            if (goesOn && c.name == "new")
                platform_.prompts.answerWindow<formTemplate>([](formTemplate& w) { w.cmdCancel_Click(); });
            c.run(f);
            EXPECT_EQ(messages(platform_.prompts).back(), "Save changes?");
            EXPECT_EQ(std::filesystem::exists(saved), answer == MsgResult::Yes);
            // Cancel keeps the small world with its box group; otherwise new and open leave a
            // world loaded and close leaves none.
            if (!goesOn) {
                EXPECT_TRUE(f.WorldLoaded);
                EXPECT_NE(OMBREL_group_get_using_name("box"), 0);
            } else {
                EXPECT_EQ(f.WorldLoaded, c.replacesWorld);
            }
            f.UnloadWorld();
        }
    }
}

// The history goes with the world: the next world offers no Undo or Redo of it.
TEST_F(WorldFilesTest, TheNextWorldOffersNoUndoOrRedoOfTheOneBefore) {
    const std::string next = SaveSmallWorldFile("next.wld");
    struct Command {
        const char* name;
        std::function<void(Form1&)> run;
    };
    const Command commands[] = {
        {"new", newWithoutSaving(platform_.prompts)},
        {"open",
         [&](Form1& f) {
             // The open dialog gets next.wld and the save question gets No.
             platform_.prompts.answerOpenFile(next).answer(MsgResult::No);
             f.mnuOpenFile->trigger();
         }},
        {"close", closeWithoutSaving(platform_.prompts)},
    };
    Form1& f = StartEditor();
    for (const Command& c : commands) {
        for (const bool redoLeft : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (redoLeft ? " with a record undone" : " with a record to undo"));
            const int32_t group = OpenSmallWorld();
            // Clicking the group's node in the tree makes an undoable record, which is what makes
            // Undo visible.
            f.trwGroupView_NodeClick(f.trwGroupView->Item(KeyedTree::NodeKey("Group", group)));
            ASSERT_TRUE(f.mnuUndo->isVisible());
            // When redoLeft is set, undoing that record leaves one to redo, so history on both
            // sides is tested.
            if (redoLeft) f.mnuUndo_Click();
            ASSERT_EQ(f.mnuRedo->isVisible(), redoLeft);
            c.run(f);
            EXPECT_FALSE(f.mnuUndo->isVisible());
            EXPECT_FALSE(f.mnuRedo->isVisible());
            // The stack itself must hold no record, not just have its menus hidden.
            EXPECT_FALSE(Globals::UndoRedoStack->HoldsAnyRecord());
            f.UnloadWorld();
        }
    }
}

TEST_F(WorldFilesTest, AClosedWorldLeavesNoTraceInTheSelectionPanel) {
    struct Command {
        std::string name;
        std::function<void(Form1&)> run;
    };
    const Command commands[] = {
        {"new", newWithoutSaving(platform_.prompts)},
        {"close", closeWithoutSaving(platform_.prompts)},
        {"fetch",
         [this](Form1& f) {
             // Fetch follows Hold, and the OK answers a box that Fetch shows.
             f.mnuHold_Click();
             platform_.prompts.answer(MsgResult::OK);
             f.mnuFetch->trigger();
         }},
    };
    Form1& f = StartEditor();
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        const int32_t group = OpenSmallWorld();
        // The selection is set by hand, previous first, then the change handler fills the panel
        // with the group's name.
        Globals::SetPrevSelEntityToCurrSelEntity();
        Globals::CurrSelEntityType = SelGroup;
        Globals::CurrSelEntityHandle = group;
        Globals::ThingsToDoOnSelectedEntityChange();
        ASSERT_EQ(f.txtSelectedGrpName->text(), "box");
        c.run(f);
        EXPECT_EQ(f.txtSelectedGrpName->text(), "");
        // Disabled itself, not only inside the disabled panel.
        EXPECT_FALSE(f.txtSelectedGrpName->isEnabledTo(f.tabWorkspace));
        f.UnloadWorld();
    }
}

TEST_F(WorldFilesTest, AYesWhoseSaveIsCancelledKeepsTheWorld) {
    // Yes at the save question, then an empty name at the save dialog: no save takes place, so
    // Close must stop and keep the world.
    Form1& f = StartEditor();
    OpenSmallWorld();
    platform_.prompts.answer(MsgResult::Yes).answerSaveFile("");
    f.mnuCloseFile->trigger();
    EXPECT_TRUE(f.WorldLoaded);
}

// The top view looks down on two white squares, one 1,500 units below the other,
// in a world saved with black fog.
TEST_F(WorldFilesTest, ALoadedWorldKeepsTheFogOfItsFileAndANewWorldStartsWithout) {
    const std::string path = tempPath("foggy.wld");
    ASSERT_EQ(OMBREL_engine_load_world(nullptr, nullptr, nullptr, 4), 0);
    const int32_t root = OMBREL_group_create("the_world");
    // Two squares filled white in one group, the second given -1500 as MakePolygon's last
    // argument.
    const int32_t squares = MakeGroup("squares", root);
    for (const int32_t p : {MakePolygon(squares, {{-300, -100}, {-300, 100}, {-100, 100}, {-100, -100}}, 0),
                            MakePolygon(squares, {{100, -100}, {100, 100}, {300, 100}, {300, -100}}, -1500)})
        OMBREL_polygon_set_color_fill(p, 255, 255, 255);
    // Black fog with intensity 0.0036 is set before saving, so the file gets an atmosphere line,
    // which is asserted below.
    OMBREL_engine_set_atmospheric_effect(0, 0, 0);
    OMBREL_engine_set_atmospheric_effect_intensity(0.0036);
    ASSERT_EQ(OMBREL_engine_save(path.c_str(), root, 0x1203), 0);
    OMBREL_engine_close();
    const std::string written = atmosphereLine(path);
    ASSERT_NE(written, "");

    Form1& f = StartEditor();
    f.LoadWorld(path);
    ASSERT_TRUE(f.WorldLoaded);
    EXPECT_DOUBLE_EQ(OMBREL_engine_get_atmospheric_effect_intensity(), 0.0036);
    // Sums the red, green and blue of the top view's pixel over the world point (x, 0, z), with
    // PixelOf mapping the point for view 0.
    const auto brightness = [&](double x, double z) {
        const std::array<int32_t, 2> px = PixelOf(0, x, 0, z);
        const QRgb c = f.picWindow[0]->buffer().pixel(px[0], px[1]);
        return qRed(c) + qGreen(c) + qBlue(c);
    };
    UpdateCameras();
    // The square at 0 must be brighter than the one at -1500 by more than 60 in this sum, which
    // the loaded fog must account for.
    EXPECT_GT(brightness(-200, 0), brightness(200, -1500) + 60);

    // Saved without touching the fog: the file keeps its line.
    ASSERT_TRUE(f.mnuSave_Click());
    EXPECT_EQ(atmosphereLine(path), written);

    platform_.prompts.answer(MsgResult::No);  // "Save changes?"
    OpenEmptyWorld();
    // A new world's fog intensity must be exactly zero, not the value kept from the foggy file.
    EXPECT_EQ(OMBREL_engine_get_atmospheric_effect_intensity(), 0.0);
}

TEST_F(WorldFilesTest, AddWorldMergesUnderTheRootSelectsItAndCanBeUndone) {
    const std::string path = SaveSmallWorldFile("crate.wld");
    Form1& f = StartEditor();
    OpenEmptyWorld();
    // AddWorldFromMenu returns the root of what was merged, and the merge names that group after
    // the file: crate.
    const int32_t added = AddWorldFromMenu(path);
    ASSERT_NE(added, 0);
    EXPECT_EQ(OMBREL_group_get_father_group(added), Globals::RootGrp);
    EXPECT_EQ(groupName(added), "crate");
    EXPECT_EQ(Globals::CurrSelEntityType, SelGroup);
    EXPECT_EQ(Globals::CurrSelEntityHandle, added);
    EXPECT_NE(f.trwGroupView->Item(KeyedTree::NodeKey("Group", added)), nullptr);
    // The size comes from the merged squares, the same 100 as opening this file directly gives.
    EXPECT_DOUBLE_EQ(Globals::WorldSize, 100.0);
    EXPECT_TRUE(f.mnuUndo->isVisible());
    // The open world's caption and file stay.
    EXPECT_EQ(Globals::CurrWorldFile, "Untitled.wld");

    f.mnuUndo->trigger();
    // Undo takes the merged group off the root, leaving father 0, and clears the selection.
    EXPECT_EQ(OMBREL_group_get_father_group(added), 0);
    EXPECT_EQ(Globals::CurrSelEntityType, SelNone);
}

// A room with its own camera and light, using "shared.bmp", and a file of props
// bringing a group textured with their own bitmap, "shared.bmp" and an animation,
// a camera, a light, a track and a background. Undo of the merge takes back every
// one of them and nothing of the room; Redo brings them back as they were.
TEST_F(WorldFilesTest, UndoOfAddWorldTakesBackAllItBroughtAndRedoBringsItBack) {
    // Writes a 2 by 2 24-bit bitmap of a single colour into the pictures folder and returns its
    // path.
    const auto bitmap = [&](const std::string& name, TestRgb colour) {
        const std::string path = tempPath("pictures/" + name);
        std::filesystem::create_directories(tempPath("pictures"));
        writeBmp24(path, 2, 2, std::vector<TestRgb>(4, colour));
        return path;
    };
    const std::string shared = bitmap("shared.bmp", {10, 20, 30});
    const std::string wood = bitmap("wood.bmp", {90, 60, 30});
    const std::string sky = bitmap("sky.bmp", {0, 0, 200});
    const std::string flame = bitmap("flame.bmp", {250, 120, 0});
    // Builds a world straight in the engine, lets fill add to its root, then saves and closes it;
    // the editor is started only after both files exist.
    const auto writeWorld = [&](const std::string& name, const std::function<void(int32_t root)>& fill) {
        const std::string path = tempPath(name);
        EXPECT_EQ(OMBREL_engine_load_world(nullptr, nullptr, nullptr, 4), 0);
        const int32_t root = OMBREL_group_create("the_world");
        fill(root);
        EXPECT_EQ(OMBREL_engine_save(path.c_str(), root, 0x1203), 0);
        OMBREL_engine_close();
        return path;
    };
    const double origin[3] = {0, 0, 0};
    const std::string room = writeWorld("room.wld", [&](int32_t root) {
        const int32_t floor = MakeGroup("floor", root);
        OMBREL_polygon_set_bitmap_fill(MakePolygon(floor, {{0, 0}, {0, 50}, {50, 50}, {50, 0}}),
                                       OMBREL_bitmap_load(shared.c_str(), -1));
        OMBREL_camera_set_save_flag(OMBREL_camera_create("RoomCam"), 1);
        OMBREL_light_set_save_flag(OMBREL_light_create("RoomLamp", origin), 1);
    });
    const std::string props = writeWorld("props.wld", [&](int32_t root) {
        const int32_t crate = MakeGroup("crate", root);
        OMBREL_polygon_set_bitmap_fill(MakePolygon(crate, {{0, 0}, {0, 9}, {9, 9}, {9, 0}}),
                                       OMBREL_bitmap_load(wood.c_str(), -1));
        // Three squares of the crate at heights 0, 9 and 18: wood, the shared bitmap, and an
        // animation with the flame bitmap.
        OMBREL_polygon_set_bitmap_fill(MakePolygon(crate, {{0, 0}, {0, 9}, {9, 9}, {9, 0}}, 9),
                                       OMBREL_bitmap_load(shared.c_str(), -1));
        const int32_t fire = OMBREL_animation_create("Fire");
        OMBREL_animation_add_bitmap(fire, 1, OMBREL_bitmap_load(flame.c_str(), -1), 0);
        OMBREL_polygon_set_animation(MakePolygon(crate, {{0, 0}, {0, 9}, {9, 9}, {9, 0}}, 18), fire);
        OMBREL_camera_set_save_flag(OMBREL_camera_create("PropCam"), 1);
        OMBREL_light_set_save_flag(OMBREL_light_create("PropLamp", origin), 1);
        const double points[6] = {0, 0, 0, 10, 0, 0};
        OMBREL_track_create("PropPath", 0, points, 2);
        OMBREL_background_create("PropSky", OMBREL_bitmap_load(sky.c_str(), -1));
    });

    Form1& f = StartEditor();
    f.LoadWorld(room);
    ASSERT_TRUE(f.WorldLoaded);
    // What the trees show, node by node (the textures page in any order: it is
    // rebuilt in the engine's), and what a save writes.
    using Shown = std::vector<std::pair<std::string, std::string>>;
    const auto shown = [&] {
        Shown nodes;
        for (KeyedTree* tree : {f.trwGroupView, f.trwCamTrackBK, f.trwLight, f.trwTextures}) {
            const std::size_t first = nodes.size();
            for (const std::string& key : tree->Keys())
                nodes.emplace_back(key, tree->Item(key)->text(0).toStdString());
            // Sorting begins at first, so only the textures tree's nodes are reordered and the
            // other trees keep their order.
            if (tree == f.trwTextures) std::sort(nodes.begin() + static_cast<long>(first), nodes.end());
        }
        return nodes;
    };
    // Saves in place and returns the room file's bytes, so each state can be compared as it is
    // written.
    const auto saved = [&] {
        EXPECT_TRUE(f.mnuSave_Click());
        std::ifstream in(room);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const Shown roomShown = shown();
    const std::string roomSaved = saved();

    ASSERT_NE(AddWorldFromMenu(props), 0);
    // A merged bitmap updated from its file (now a JPEG) comes under a new handle;
    // the merge's record follows it.
    const int32_t woodBefore = OMBREL_bitmap_get_handle(wood.c_str(), -1);
    const std::string woodJpeg = tempPath("pictures/wood.jpg");
    // The wood bitmap is written out as a JPEG and the BMP removed, so Update must load the new
    // file.
    ASSERT_EQ(OMBREL_utilities_save_bitmap24(woodBefore, woodJpeg.c_str()), 0);
    std::filesystem::remove(wood);
    f.trwTextures->SetSelectedItem(f.trwTextures->Item(textures::MapKey(woodBefore)));
    f.mnuTextureUpdate_Click();
    ASSERT_NE(OMBREL_bitmap_get_handle(woodJpeg.c_str(), -1), woodBefore);
    const Shown mergedShown = shown();
    const std::string mergedSaved = saved();
    // The merged root and crate, camera, track, background, light, and the bitmaps
    // and animation of the textures page that only the props use.
    ASSERT_EQ(mergedShown.size(), roomShown.size() + 9);
    const int32_t propCam = OMBREL_camera_get_using_name("PropCam");
    const int32_t propLamp = OMBREL_light_get_using_name("PropLamp");
    const int32_t roomLamp = OMBREL_light_get_using_name("RoomLamp");

    // Three rounds of Undo and Redo, each checked against the same recorded trees and bytes, so
    // repeating them must not drift.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        f.mnuUndo_Click();
        EXPECT_EQ(shown(), roomShown);
        EXPECT_EQ(saved(), roomSaved);
        // Nothing of the merge is seen or lights the room; the room's own light still does.
        EXPECT_EQ(OMBREL_group_is_disable(Globals::SceneCameras->GetCamGrp(propCam)), 1);
        EXPECT_EQ(OMBREL_group_is_disable(Globals::SceneLights->GetLightGrp(propLamp)), 1);
        EXPECT_EQ(OMBREL_light_is_disabled(propLamp), 1);
        EXPECT_EQ(OMBREL_light_is_disabled(roomLamp), 0);

        f.mnuRedo_Click();
        EXPECT_EQ(shown(), mergedShown);
        EXPECT_EQ(saved(), mergedSaved);
        EXPECT_EQ(OMBREL_group_is_disable(Globals::SceneCameras->GetCamGrp(propCam)), 0);
        EXPECT_EQ(OMBREL_light_is_disabled(propLamp), 0);
    }

    // Undone and then dropped from the history: what only the merge used is
    // destroyed, the shared bitmap stays with the room.
    f.mnuUndo_Click();
    const std::vector<int32_t> merged = {propCam, propLamp, OMBREL_track_get_using_name("PropPath"),
                                         OMBREL_background_get_handle("PropSky"),
                                         OMBREL_animation_get_handle("Fire")};
    // Reset drops the history while the merge is undone; each handle only the merge used must then
    // report kind 0.
    Globals::UndoRedoStack->Reset();
    for (const int32_t h : merged) EXPECT_EQ(OMBREL_ext_handle_kind(h), 0) << h;
    // The shared bitmap is used by the room's floor too, so it must still exist.
    EXPECT_NE(OMBREL_bitmap_get_handle(shared.c_str(), -1), 0);
    EXPECT_EQ(saved(), roomSaved);
}

TEST_F(WorldFilesTest, AddWorldRefusesTheOpenFileAndReportsAFailedMerge) {
    const std::string path = SaveSmallWorldFile("open.wld");
    const std::string garbage = tempPath("garbage.wld");
    std::ofstream(garbage) << "no world here";
    Form1& f = StartEditor();
    f.LoadWorld(path);
    struct Case {
        std::string file;
        std::vector<std::string> said;
    };
    const std::string link = tempPath("link.wld");
    // The link points at the open file, so it names the same file under a different path.
    std::filesystem::create_symlink(path, link);
    // The open file reached as its path, through "./" and through the link must all be refused
    // with two boxes; the garbage file gives one box naming it and its first line.
    const Case cases[] = {
        {path, {"This file is the one that is opened", "Failed adding world!"}},
        {std::filesystem::path(path).parent_path().string() + "/./open.wld", {"This file is the one that is opened", "Failed adding world!"}},
        {link, {"This file is the one that is opened", "Failed adding world!"}},
        {garbage, {"Failed adding world!\n" + garbage + ": line 1: not a world file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The count taken first lets the check see only the boxes this case shows.
        const std::size_t before = messages(platform_.prompts).size();
        platform_.prompts.answerOpenFile(c.file);
        // One OK is queued for each box the case expects.
        for (std::size_t i = 0; i < c.said.size(); ++i) platform_.prompts.answer(MsgResult::OK);
        f.mnuAddWorld->trigger();
        const auto said = messages(platform_.prompts);
        EXPECT_EQ(std::vector<std::string>(said.begin() + static_cast<long>(before), said.end()), c.said);
        // After each refusal no merged root is kept, nothing is selected and nothing can be
        // undone.
        EXPECT_EQ(f.AddedWorldRootGrp, 0);
        EXPECT_EQ(Globals::CurrSelEntityType, SelNone);
        EXPECT_FALSE(f.mnuUndo->isVisible());
    }
}

TEST_F(WorldFilesTest, TheCommandLineNamesOneWorldWhateverItsCharacters) {
    struct Case {
        const char* name;
        std::string file;
        bool quoted;
        // Quoted cases wrap the path in quotes with one space before and two after, so the editor
        // must drop the quotes and the spaces; unquoted cases pass the bare path, spaces included.
        std::string commandLine(const std::string& path) const { return quoted ? " \"" + path + "\"  " : path; }
    };
    const Case cases[] = {
        {"spaces", "my small world.wld", false},
        {"quoted spaces", "my small world.wld", true},
        {"quotes inside", "a \"quoted\" name.wld", true},
        {"non-ASCII", "m\xC3\xBCnster \xE5\x9C\xB0\xE5\x9B\xBE.wld", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = SaveSmallWorldFile(c.file);
        Form1& f = StartEditor(c.commandLine(path));
        EXPECT_TRUE(f.WorldLoaded);
        EXPECT_EQ(Globals::CurrWorldFile, path);
        // The command line opens without asking anything.
        EXPECT_TRUE(messages(platform_.prompts).empty());
        // AppTerminating is true only while this editor's window closes and is cleared before the
        // next case starts another editor.
        Globals::AppTerminating = true;
        f.close();
        Globals::AppTerminating = false;
    }
}
