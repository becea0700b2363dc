// How the editor names a world's file and its pictures: a world opened by a
// relative path is named from its own folder from then on, a name typed into
// Save As keeps no trailing space, and a picture no file was found for keeps
// the name its world gave its file.
#include "EditorFixture.h"

#include "bmp_writer.h"
#include "core/Globals.h"
#include "mainwindow/RecentFiles.h"
#include "ombrel.h"

#include <QAction>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::MsgResult;
using platform::doubles::PromptKind;

namespace {

// The working folder set while it lives.
class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(before_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path before_;
};

using WorldPathsTest = EditorFixture;

TEST_F(WorldPathsTest, AWorldOpenedByARelativePathIsNamedFromItsOwnFolder) {
    const std::string path = SaveSmallWorldFile("rel.wld");
    const fs::path folder = fs::path(path).parent_path();
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directories(elsewhere);
    enum class How { CommandLine, OpenDialog };
    for (const How how : {How::CommandLine, How::OpenDialog}) {
        SCOPED_TRACE(how == How::CommandLine ? "command line" : "Open");
        Form1* f = nullptr;
        {
            WorkingFolder in(folder);
            if (how == How::CommandLine) {
                f = &StartEditor("rel.wld");
            } else {
                f = &StartEditor();
                platform_.prompts.answerOpenFile("rel.wld");
                f->mnuOpenFile_Click();
            }
        }
        ASSERT_TRUE(f->WorldLoaded);
        EXPECT_EQ(Globals::CurrWorldFile, path);
        EXPECT_EQ(f->windowTitle().toStdString(), "TALVORA [" + path + "]");
        if (how == How::OpenDialog) {
            ASSERT_NE(f->MRUList, nullptr);
            EXPECT_EQ(f->MRUList->Tag(0), path);
        }
        // From another working folder, Save As proposes the world's own file,
        // and Save writes it there.
        WorkingFolder away(elsewhere);
        platform_.prompts.answerSaveFile("");
        EXPECT_FALSE(f->mnuSaveAs_Click());
        ASSERT_EQ(platform_.prompts.shown().back().kind, PromptKind::SaveFile);
        EXPECT_EQ(platform_.prompts.shown().back().text, path);
        EXPECT_TRUE(f->mnuSave_Click());
        EXPECT_TRUE(fs::is_empty(elsewhere));
        f->UnloadWorld();
        Globals::AppTerminating = true;
        f->close();
        Globals::AppTerminating = false;
    }
}

TEST_F(WorldPathsTest, ASpaceTypedAfterASaveAsNameIsNoPartOfIt) {
    Form1& f = StartEditor();
    OpenSmallWorld();
    const struct {
        std::string typed, saved;
    } cases[] = {
        {tempPath("spaced.wld "), tempPath("spaced.wld")},
        {tempPath("bare  "), tempPath("bare.wld")},
        {tempPath("other.vandel "), tempPath("other.vandel")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        platform_.prompts.answerSaveFile(c.typed);
        ASSERT_TRUE(f.mnuSaveAs_Click());
        EXPECT_TRUE(fs::is_regular_file(c.saved));
        EXPECT_EQ(Globals::CurrWorldFile, c.saved);
        EXPECT_EQ(f.windowTitle().toStdString(), "TALVORA - " + c.saved);
    }
    for (const auto& entry : fs::directory_iterator(fs::path(tempPath("x")).parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(' '), std::string::npos) << entry.path();
}

// The texture page lists a picture that is missing by the file its world
// named, .jpg or .bmp, as the load's message does.
TEST_F(WorldPathsTest, AMissingPictureKeepsItsOwnNameOnTheTexturePage) {
    Form1& f = StartEditor();
    const fs::path pictures = fs::path(tempPath("pictures"));
    fs::create_directories(pictures);
    const std::vector<std::string> names = {"Wall.jpg", "Floor.bmp"};
    OpenSmallWorld();
    const int32_t box = OMBREL_group_get_using_name("box");
    int32_t polygon = OMBREL_group_get_first_polygon(box);
    for (const std::string& name : names) {
        // A picture the engine reads by its contents, whatever its extension.
        writeBmp24(pictures / name, 2, 2, std::vector<TestRgb>(4, TestRgb{0, 0, 200}));
        const int32_t bitmap = OMBREL_bitmap_load((pictures / name).c_str(), -1);
        ASSERT_NE(bitmap, 0);
        ASSERT_NE(polygon, 0);
        OMBREL_polygon_set_bitmap_fill(polygon, bitmap);
        polygon = OMBREL_group_get_next_polygon(box, polygon);
    }
    const std::string world = tempPath("pictured.wld");
    platform_.prompts.answerSaveFile(world);
    ASSERT_TRUE(f.mnuSaveAs_Click());
    // Every copy of the pictures gone.
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(world).parent_path()))
        for (const std::string& name : names)
            if (entry.path().filename() == name) fs::remove(entry.path());

    platform_.prompts.answer(MsgResult::OK);  // what the load could not give
    f.LoadWorld(world);
    ASSERT_TRUE(f.WorldLoaded);
    f.trwTextures_Populate();
    std::vector<std::string> listed;
    for (int32_t b = OMBREL_bitmap_get_first_bitmap(); b != 0; b = OMBREL_bitmap_get_next(b))
        if (QTreeWidgetItem* item = f.trwTextures->Item("Map" + std::to_string(b)))
            listed.push_back(item->text(0).toStdString());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"Floor.bmp", "Wall.jpg"}));
}

}  // namespace
