// A world or model that names pictures the editor cannot use still opens, with
// placeholders, and one message says which pictures and why; a model with
// nothing to show says so. Open, Add World, a template and a gallery drop alike.
#include "EditorFixture.h"

#include "core/Globals.h"
#include "mainwindow/formTemplate.h"
#include "ombrel.h"
#include "unusable_pictures.h"

#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <functional>

using platform::MsgResult;
using platform::doubles::PromptKind;

namespace {

// Each test scripts the prompts before it triggers a command, because the scripted seam answers
// dialogs and messages in the order they come up. The helpers here read back what was shown and
// write the world files that the loads read.
class LoadLossesTest : public EditorFixture {
protected:
    // The messages shown since `from`.
    std::vector<std::string> messagesSince(std::size_t from) const {
        // Only prompts of kind Message are kept, so file dialogs and windows answered through the
        // same seam never count. A `from` at or past the end gives an empty list.
        std::vector<std::string> texts;
        const auto& shown = platform_.prompts.shown();
        for (std::size_t i = from; i < shown.size(); ++i)
            if (shown[i].kind == PromptKind::Message) texts.push_back(shown[i].text);
        return texts;
    }

    // Answers the next message, noting the status bar while it is up.
    void answerNoting(std::string& status) {
        // The callback runs while the message is still up, so `status` holds the text of status
        // panel 3 at that moment. The string must outlive the answer, since it is captured by
        // reference.
        platform_.prompts.answer(MsgResult::OK, [this, &status] { status = form().StatusBarPanel(3).toStdString(); });
    }

    void writeWorld(const std::string& path, const std::vector<std::string>& bitmaps) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before any load reads it.
        std::ofstream(path) << worldFillingOnePolygonWithEach(bitmaps);
    }
};

// This walks the group's polygon chain until the handle comes back 0, so a group with no polygons
// gives 0.
int32_t polygonsOf(const char* group) {
    int32_t n = 0;
    const int32_t g = OMBREL_group_get_using_name(group);
    for (int32_t p = OMBREL_group_get_first_polygon(g); p; p = OMBREL_group_get_next_polygon(g, p)) ++n;
    return n;
}

TEST_F(LoadLossesTest, OpenOfAWorldNamingACutJpegAMissingFileAndATgaNamesAllThreeAndOpensTheWorld) {
    Form1& f = StartEditor();
    OpenEmptyWorld();
    const std::string jpeg = tempPath("crate.jpg"), tga = tempPath("wood.tga"), good = tempPath("oak.bmp");
    // Three pictures fail in three different ways: a cut JPEG, a path that does not exist, and a
    // TGA. The 2 x 2 BMP loads, and its width of 2 tells it apart from the placeholders later.
    writeCutJpeg(jpeg);
    writeTga(tga);
    writeBmp24(good, 2, 2, std::vector<TestRgb>(4, TestRgb{90, 60, 30}));
    const std::string world = tempPath("crates.wld");
    writeWorld(world, {bitmapRecord(1, jpeg), bitmapRecord(2, tempPath("gone/stone.bmp")), bitmapRecord(3, tga),
                       bitmapRecord(4, good)});
    f.UnloadWorld();

    // Only the prompts shown from here on belong to this open.
    const std::size_t before = platform_.prompts.shown().size();
    std::string status = "not shown";
    platform_.prompts.answerOpenFile(world);
    answerNoting(status);
    f.mnuOpenFile->trigger();

    const std::vector<std::string> messages = messagesSince(before);
    ASSERT_EQ(messages.size(), 1u);
    const std::string& text = messages[0];
    // An `rfind` at position 0 is a starts-with check. The reader's reason after "could not be
    // read: " is not pinned.
    EXPECT_EQ(text.rfind("3 pictures named in crates.wld could not be used:\ncrate.jpg could not be read: ", 0), 0u)
        << text;
    EXPECT_NE(text.find("\nstone.bmp was not found."), std::string::npos) << text;
    EXPECT_NE(text.find("\nwood.tga is not a picture the editor reads (BMP or JPEG)."), std::string::npos) << text;
    EXPECT_EQ(text.find("oak.bmp"), std::string::npos) << text;
    // Over a window that waits no more.
    EXPECT_EQ(status, "");

    ASSERT_TRUE(f.WorldLoaded);
    EXPECT_EQ(Globals::CurrWorldFile, world);
    ASSERT_EQ(polygonsOf("crates"), 4);
    std::vector<int32_t> widths;
    const int32_t crates = OMBREL_group_get_using_name("crates");
    for (int32_t p = OMBREL_group_get_first_polygon(crates); p; p = OMBREL_group_get_next_polygon(crates, p))
        widths.push_back(OMBREL_bitmap_get_width(OMBREL_polygon_get_bitmap_handle(p)));
    // The three placeholders are 1 pixel wide and the good picture keeps its width of 2. The order
    // matches records 1 to 4 in the order the group's polygons are walked.
    EXPECT_EQ(widths, (std::vector<int32_t>{1, 1, 1, 2}));
}

// Seven pictures the editor cannot use: whichever way the world comes in, the
// same one message names the first five and counts the other two.
TEST_F(LoadLossesTest, OpenAddWorldATemplateAndAGalleryDropSayTheSameOneMessage) {
    const std::string templates = programFolder() + "Templates/";
    std::filesystem::create_directory(templates);
    // The template folder is made under the program folder, and the template case picks row 1 of
    // the list shown.
    const std::string world = templates + "Stack.wld";
    Form1& f = StartEditor();
    OpenEmptyWorld();
    writeCutJpeg(tempPath("crate.jpg"));
    std::vector<std::string> bitmaps = {bitmapRecord(1, tempPath("crate.jpg"))};
    // Records 2 to 7 name missing files under gone/. With the cut JPEG this makes seven pictures
    // the editor cannot use, two more than the message names.
    for (int i = 2; i <= 7; ++i) bitmaps.push_back(bitmapRecord(i, tempPath("gone/p" + std::to_string(i) + ".bmp")));
    writeWorld(world, bitmaps);

    std::string status;
    auto message = [&] {
        // Each case resets `status`, so an empty value left by an earlier case cannot pass for
        // this one.
        status = "not shown";
        answerNoting(status);
    };
    struct Case {
        const char* name;
        bool withWorld;
        std::function<void()> load;  // scripts the prompts up to the message's and loads
    };
    const Case cases[] = {
        {"File > Open", false,
         [&] {
             platform_.prompts.answerOpenFile(world);
             message();
             f.mnuOpenFile->trigger();
         }},
        {"File > Add World", true,
         [&] {
             platform_.prompts.answerOpenFile(world);
             message();
             f.mnuAddWorld->trigger();
         }},
        {"a template", false,
         [&] {
             platform_.prompts.answerWindow<formTemplate>([](formTemplate& w) {
                 w.List1->setCurrentRow(1);
                 w.cmdOk->click();
             });
             message();
             f.mnuNew->trigger();
         }},
        {"a gallery drop", true,
         [&] {
             // The drop names the world both in `GalleryDragFile` and as the URL in the MIME data.
             f.GalleryDragFile = world;
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(QString::fromStdString(world))});
             int effect = 2;
             message();
             f.picWindow_OLEDragDrop(0, &data, effect, 1, 0, 5, 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts unloaded. The two that add to a world first get a small one, so Add
        // World and the drop load into an existing world.
        f.UnloadWorld();
        if (c.withWorld) OpenSmallWorld();
        const std::size_t before = platform_.prompts.shown().size();
        c.load();
        const std::vector<std::string> messages = messagesSince(before);
        EXPECT_EQ(messages.size(), 1u);
        // This skips the checks that index `messages[0]` once the count has already failed.
        if (messages.empty()) continue;
        const std::string& text = messages[0];
        EXPECT_EQ(text.rfind("7 pictures named in Stack.wld could not be used:\ncrate.jpg could not be read: ", 0), 0u)
            << text;
        for (int i = 2; i <= 5; ++i)
            EXPECT_NE(text.find("\np" + std::to_string(i) + ".bmp was not found.\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("p6.bmp"), std::string::npos) << text;
        // The last line counts p6 and p7 instead of naming them.
        EXPECT_EQ(text.substr(text.rfind('\n') + 1), "And 2 more.");
        EXPECT_EQ(status, "");
        EXPECT_TRUE(f.WorldLoaded);
        // Each picture fills one polygon, so all seven polygons stay, placeholders and all.
        EXPECT_EQ(polygonsOf("crates"), 7);
    }
}

TEST_F(LoadLossesTest, AModelWithNoMeshSaysItHasNothingToShow) {
    const std::string model = tempPath("empty.x");
    // This is a text .x file with one frame and an identity transform, but no mesh.
    std::ofstream(model) << "xof 0303txt 0032\nFrame empty {\n FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n}\n";
    Form1& f = StartEditor();
    const struct {
        const char* name;
        bool withWorld;
        QAction* command;
    } cases[] = {{"File > Open", false, f.mnuOpenFile}, {"File > Add World", true, f.mnuAddWorld}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.UnloadWorld();
        if (c.withWorld) OpenSmallWorld();
        const std::size_t before = platform_.prompts.shown().size();
        // `answerOpenFile` returns the scripted prompts, so the chained `answer` queues the OK for
        // the message that follows the file dialog.
        platform_.prompts.answerOpenFile(model).answer(MsgResult::OK);
        c.command->trigger();
        EXPECT_EQ(messagesSince(before), (std::vector<std::string>{"empty.x has no polygon to show."}));
        EXPECT_TRUE(f.WorldLoaded);
    }
}

// A file that gave all it named opens without a word.
TEST_F(LoadLossesTest, AWorldWhosePicturesAllLoadOpensWithoutAMessage) {
    const std::string good = tempPath("oak.bmp");
    writeBmp24(good, 2, 2, std::vector<TestRgb>(4, TestRgb{90, 60, 30}));
    const std::string world = tempPath("oak.wld");
    writeWorld(world, {bitmapRecord(1, good)});
    Form1& f = StartEditor();
    // No answer is queued for any message here, and none is expected to be shown.
    const std::size_t before = platform_.prompts.shown().size();
    platform_.prompts.answerOpenFile(world);
    f.mnuOpenFile->trigger();
    EXPECT_TRUE(f.WorldLoaded);
    EXPECT_EQ(messagesSince(before), std::vector<std::string>{});
}

}  // namespace
