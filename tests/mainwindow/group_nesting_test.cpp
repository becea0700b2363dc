// Groups nest 1000 levels below the world's root at most, the depth the world
// reader reads back. In a world whose deepest group stands at the limit, each
// command that nests groups (Group, Attach, Add World, a template, a gallery
// drop) is refused in words where it would go one level deeper, changing
// nothing; where it stays within the limit it is done, and the world it leaves
// is saved and opened again.
#include "EditorFixture.h"
#include "saved_world.h"

#include "core/Globals.h"
#include "core/GroupNesting.h"
#include "core/MultipleSelection.h"
#include "core/SelectionCentres.h"
#include "core/SelectionChange.h"
#include "mainwindow/formTemplate.h"
#include "ombrel.h"
#include "scene/AttachGroups.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QAction>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using platform::MsgResult;

class GroupNestingTest : public EditorFixture {
protected:
    // The world's root above a chain of 1000 groups ("link1" to "link1000", a
    // square in the deepest), and "loose" and "pair" (with "pairChild") beside it.
    std::string deepWorldFile(const std::string& name) {
        const std::string path = tempPath(name);
        EXPECT_EQ(OMBREL_engine_load_world(nullptr, nullptr, nullptr, OMBREL_LOAD_EDITOR), 0);
        const int32_t root = OMBREL_group_create("the_world");
        int32_t father = root;
        for (int i = 1; i <= OMBREL_GROUP_MAX_DEPTH; ++i) father = MakeGroup("link" + std::to_string(i), father);
        MakePolygon(father, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        MakePolygon(MakeGroup("loose", root), {{5, 0}, {5, 1}, {6, 1}, {6, 0}});
        MakePolygon(MakeGroup("pairChild", MakeGroup("pair", root)), {{8, 0}, {8, 1}, {9, 1}, {9, 0}});
        EXPECT_EQ(OMBREL_engine_save(path.c_str(), root, OMBREL_SAVE_WORLD), 0) << OMBREL_ext_get_last_error();
        OMBREL_engine_close();
        return path;
    }

    static int32_t group(const std::string& name) { return OMBREL_group_get_using_name(name.c_str()); }

    void selectGroups(const std::vector<int32_t>& groups) {
        using namespace Globals;
        SetPrevSelEntityToCurrSelEntity();
        CurrMultiSel->Reset();
        for (int32_t g : groups) CurrMultiSel->AddGrpHandles(g);
        CurrSelEntityType = SelMultiple;
        ComputeSelObjsAvgCenter();
        ThingsToDoOnSelectedEntityChange();
    }

    std::string savedText() {
        return SavedWorldText(form(), platform_, tempPath("saved" + std::to_string(++saves_) + ".wld"));
    }

    int saves_ = 0;
};

TEST_F(GroupNestingTest, CommandsThatWouldNestPastTheLimitAreRefusedInWordsAndTheRestReopen) {
    const std::string deep = deepWorldFile("deep.wld");
    const std::string templates = programFolder() + "Templates/";
    std::filesystem::create_directories(templates);
    std::filesystem::copy_file(deep, templates + "DEEP.wld");
    Form1& f = StartEditor();
    const std::string refusal = core::TooDeepSentence();
    const std::string failedMerge = "Failed adding world!\n" + refusal;

    struct Case {
        std::string name;
        std::function<void()> script;  // the command's own prompts, answered
        std::function<void()> run;
        std::string message;  // "": done
    };
    const auto none = [] {};
    const auto groupOf = [&f, this](const std::string& child) {
        return [&f, this, child] {
            selectGroups({group(child)});
            f.mnuGroup->trigger();
        };
    };
    const auto name = [this] { platform_.prompts.answerInput("box"); };
    const auto attach = [this](const std::string& child, const std::string& receiver) {
        return [this, child, receiver] { scene::AttachGroupsUnder({group(child)}, group(receiver)); };
    };
    const Case cases[] = {
        {"Group of the chain's top", name, groupOf("link1"), refusal},
        {"Group of the chain below its top", name, groupOf("link2"), ""},
        {"Attach under the deepest", none, attach("loose", "link1000"), refusal},
        {"Attach of two levels under the one above the deepest", none, attach("pair", "link999"), refusal},
        {"Attach under the one above the deepest", none, attach("loose", "link999"), ""},
        {"Add World", [&] { platform_.prompts.answerOpenFile(deep); }, [&] { f.mnuAddWorld->trigger(); },
         failedMerge},
        {"a template", none,
         [&] {
             platform_.prompts.answerWindow<formTemplate>([&](formTemplate& w) {
                 platform_.prompts.answer(MsgResult::OK);
                 w.List1->setCurrentRow(1);
                 w.cmdOk->click();
             });
             f.ShowTemplates();
         },
         failedMerge},
        {"a gallery drop", none,
         [&] {
             f.GalleryDragFile = deep;
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(QString::fromStdString(deep))});
             int effect = 2;
             f.picWindow_OLEDragDrop(0, &data, effect, 1, 0, 3, 3);
         },
         failedMerge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.LoadWorld(deep);
        ASSERT_NE(group("link1000"), 0);
        const ActionUndoRedo* history = Globals::UndoRedoStack->Retrive();
        const std::string before = savedText();
        const std::size_t shown = platform_.prompts.shown().size();
        c.script();
        // The template's answer is given inside its window.
        if (!c.message.empty() && c.name != "a template") platform_.prompts.answer(MsgResult::OK);
        c.run();
        EXPECT_EQ(Globals::LastErrDescription, "") << "no error reached the trap";
        if (!c.message.empty()) {
            ASSERT_GT(platform_.prompts.shown().size(), shown) << "nothing was said";
            EXPECT_EQ(platform_.prompts.shown().back().text, c.message);
            EXPECT_EQ(Globals::UndoRedoStack->Retrive(), history);
            EXPECT_EQ(savedText(), before);
            continue;
        }
        // Done: the world it leaves opens again.
        EXPECT_NE(Globals::UndoRedoStack->Retrive(), history);
        const std::string saved = tempPath("done" + std::to_string(++saves_) + ".wld");
        platform_.prompts.answerSaveFile(saved);
        ASSERT_TRUE(f.mnuSaveAs_Click());
        f.LoadWorld(saved);
        EXPECT_TRUE(f.WorldLoaded);
        EXPECT_NE(group("link1000"), 0);
    }
}

}  // namespace
