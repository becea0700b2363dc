// Every load the editor reports as failed keeps its message and says why below
// it: the engine's reason, naming the file and the place, without the name of
// the engine's function; the wait the load was under is over by then.
#include "EditorFixture.h"

#include "core/Globals.h"
#include "core/WindowHooks.h"
#include "views/PicWindow.h"
#include "mainwindow/RecentFiles.h"
#include "mainwindow/formTemplate.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <functional>

using platform::MsgResult;
using platform::doubles::PromptKind;

namespace {

using LoadFailureTest = EditorFixture;

std::string lastMessage(const platform::doubles::ScriptedPrompts& prompts) {
    for (auto it = prompts.shown().rbegin(); it != prompts.shown().rend(); ++it)
        if (it->kind == PromptKind::Message) return it->text;
    return "";
}

// Notes the wait state's starts (false) and ends (true), and what the window
// shows while a failure's message is up.
class WaitWatch {
public:
    WaitWatch(Form1& f, platform::doubles::ScriptedPrompts& prompts)
        : f_(f), prompts_(prompts), show_(core::windowHooks().setMousePtrToHourGlass) {
        core::windowHooks().setMousePtrToHourGlass = [this](bool restore) {
            waits_.push_back(restore);
            show_(restore);
        };
    }
    ~WaitWatch() { core::windowHooks().setMousePtrToHourGlass = show_; }

    void clear() {
        waits_.clear();
        atMessage_ = {};
    }
    // Answers the failure's message.
    void answerFailure() {
        prompts_.answer(MsgResult::OK, [this] {
            atMessage_ = {waits_, f_.StatusBarPanel(3).toStdString(), f_.picWindow[0]->MousePointer()};
        });
    }
    // The load waited, and the wait was over when its message came.
    void expectWaitOverBeforeMessage() const {
        EXPECT_EQ(atMessage_.waits, (std::vector<bool>{false, true}));
        EXPECT_EQ(atMessage_.status, "");
        EXPECT_NE(atMessage_.pointer, kHourglass);
    }

private:
    static constexpr int kHourglass = 11;
    struct AtMessage {
        std::vector<bool> waits;
        std::string status = "not shown";
        int pointer = kHourglass;
    };
    Form1& f_;
    platform::doubles::ScriptedPrompts& prompts_;
    std::function<void(bool)> show_;
    std::vector<bool> waits_;
    AtMessage atMessage_;
};

void dropOnView(Form1& f, const std::string& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    int effect = 1;
    f.picWindow_OLEDragDrop(0, &data, effect, 1, 0, 5, 5);
}

}  // namespace

TEST_F(LoadFailureTest, EveryFailedLoadShowsTheEnginesReasonBelowItsMessage) {
    // A flag that is no flag on line 2; a .x mesh that names a point it lacks.
    const std::string world = "OMBREL-WORLD 1\ngroup 1 \"g\" father 0 static yes\nend\n";
    const std::string model = "xof 0303txt 0032\nMesh m {\n 3;\n 0;0;0;,1;0;0;,0;1;0;;\n 1;\n 3;0,1,9;;\n}\n";
    const std::string broken = tempPath("broken.wld"), brokenX = tempPath("broken.x");
    std::ofstream(broken) << world;
    std::ofstream(brokenX) << model;
    const std::string templates = programFolder() + "Templates/";
    std::filesystem::create_directory(templates);
    std::ofstream(templates + "broken.wld") << world;
    std::ofstream(programFolder() + "Hold.wld") << world;

    Form1& f = StartEditor();
    WaitWatch watch(f, platform_.prompts);
    auto failure = [&] { watch.answerFailure(); };
    struct Case {
        const char* name;
        bool withWorld;                // a world is open before
        std::string file;              // the file the reason names
        const char* place;             // where in it
        const char* message;           // the editor's own line
        std::function<void()> load;    // scripts the prompts up to the failure's and loads
    };
    const Case cases[] = {
        {"File > Open", false, broken, "line 2", "Error Loading World",
         [&] {
             platform_.prompts.answerOpenFile(broken);
             failure();
             f.mnuOpenFile->trigger();
         }},
        {"File > Open of a .x model", false, brokenX, "offset 17", "Error Loading World",
         [&] {
             platform_.prompts.answerOpenFile(brokenX);
             failure();
             f.mnuOpenFile->trigger();
         }},
        {"a recent file", false, broken, "line 2", "Error Loading World",
         [&] {
             f.MRUList->AddMRUItem(broken);
             failure();
             f.MRUList->Item(0)->trigger();
         }},
        {"a dropped file", false, broken, "line 2", "Error Loading World", [&] {
             failure();
             dropOnView(f, broken);
         }},
        {"Fetch", false, programFolder() + "Hold.wld", "line 2", "Error Loading World",
         [&] {
             platform_.prompts.answer(MsgResult::OK);  // "Fetch - Please confirm."
             failure();
             f.mnuFetch_Click();
         }},
        {"Add World", true, broken, "line 2", "Failed adding world!",
         [&] {
             platform_.prompts.answerOpenFile(broken);
             failure();
             f.mnuAddWorld->trigger();
         }},
        {"a template", false, templates + "broken.wld", "line 2", "Failed adding world!",
         [&] {
             platform_.prompts.answerWindow<formTemplate>([](formTemplate& w) {
                 w.List1->setCurrentRow(1);
                 w.cmdOk->click();
             });
             failure();
             f.mnuNew->trigger();
         }},
        {"a gallery model", true, broken, "line 2", "Failed adding world!",
         [&] {
             f.GalleryDragFile = broken;
             failure();
             dropOnView(f, broken);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.UnloadWorld();
        if (c.withWorld) OpenSmallWorld();
        const std::size_t before = platform_.prompts.shown().size();
        watch.clear();
        c.load();
        ASSERT_GT(platform_.prompts.shown().size(), before);
        watch.expectWaitOverBeforeMessage();
        const std::string said = lastMessage(platform_.prompts);
        const std::string reasonStart = std::string(c.message) + "\n" + c.file + ": " + c.place + ": ";
        EXPECT_EQ(said.substr(0, reasonStart.size()), reasonStart) << said;
        EXPECT_GT(said.size(), reasonStart.size()) << said;
        EXPECT_EQ(said.find("OMBREL_"), std::string::npos) << said;
        EXPECT_EQ(f.AddedWorldRootGrp, 0);
        EXPECT_EQ(f.WorldLoaded, c.withWorld || std::string(c.name) == "a template");
    }
}

// A merge refused before the engine is asked has no engine reason: an earlier
// failure's is not shown under it.
TEST_F(LoadFailureTest, AMergeOfTheOpenFileShowsNoStaleReason) {
    const std::string path = SaveSmallWorldFile("open.wld");
    Form1& f = StartEditor();
    platform_.prompts.answer(MsgResult::OK);
    f.LoadWorld(tempPath("missing.wld"));
    ASSERT_NE(lastMessage(platform_.prompts).find('\n'), std::string::npos);
    f.LoadWorld(path);
    platform_.prompts.answerOpenFile(path).answer(MsgResult::OK).answer(MsgResult::OK);
    f.mnuAddWorld->trigger();
    EXPECT_EQ(lastMessage(platform_.prompts), "Failed adding world!");
}

// A picture that does not load is said once the wait for it is over.
TEST_F(LoadFailureTest, EveryFailedPictureLoadShowsItsMessageAfterTheWait) {
    const std::string broken = tempPath("broken.bmp");
    std::ofstream(broken) << "not a picture";
    Form1& f = StartEditor();
    OpenEmptyWorld();
    f.trwCamTrackBK_Populate();
    f.trwTextures_Populate();
    WaitWatch watch(f, platform_.prompts);
    const struct {
        const char* name;
        std::function<void()> load;
    } cases[] = {
        {"a new texture",
         [&] {
             f.trwTextures->SetSelectedItem(f.trwTextures->Item("MAP"));
             f.trwTextures_NodeClick();
             f.mnuTextureNew_Click();
         }},
        {"a new background",
         [&] {
             f.trwCamTrackBK->SetSelectedItem(f.trwCamTrackBK->Item("BACKGROUND"));
             f.mnuCamTrkBkMenuNew_Click();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        watch.clear();
        platform_.prompts.answerOpenFile(broken);
        watch.answerFailure();
        c.load();
        EXPECT_EQ(lastMessage(platform_.prompts).rfind("Unsupported bitmap.\n", 0), 0u) << lastMessage(platform_.prompts);
        watch.expectWaitOverBeforeMessage();
    }
}
