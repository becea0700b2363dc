// The model gallery: the folder tree on disk, storing, adding, deleting and
// removing, the pop-up menu on the right-clicked node and the drag start.
#include "EditorFixture.h"

#include "core/EntityProcedures.h"
#include "core/Globals.h"
#include "mainwindow/ModelGallery.h"
#include "ombrel.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabWidget>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using platform::MsgResult;
using platform::doubles::PromptKind;

namespace {

// Missing parent folders are made first, so one call can place a file several levels deep, such as
// a/b/c/tree.vandel. The file holds the given text, "x" by default, so a later read can tell an
// untouched file from a rewritten one.
void touch(const fs::path& path, const std::string& text = "x") {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Reads in binary mode, so bytes such as a picture's opening bytes come back exactly as stored.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A picture of one colour, 4 x 4 by default, as a texture of the small world.
std::string writeTexture(const std::string& path, int side = 4, QColor colour = QColor(200, 40, 40)) {
    // A single fill gives every pixel the same colour. It is saved as BMP because the tests load
    // it with OMBREL_bitmap_load. EXPECT rather than ASSERT lets the path be returned even when
    // saving fails.
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
    return path;
}

// Adds helpers on top of EditorFixture: the gallery path, starting on the gallery page, selecting
// a node by its path key, reading the last prompt, right-clicks, and a textured group ready to
// store.
class ModelGalleryTest : public EditorFixture {
protected:
    // The gallery's tree keys are full paths that begin with this string, and the root node's key
    // is exactly this string.
    std::string root() const { return programFolder() + "Models"; }

    // Enables the workspace tabs and switches to page 4.
    // ARefreshReloadsTheSelectedModelsPreviewOnlyOnTheGalleryPage shows that the preview reloads
    // only on that page.
    Form1& startWithGallery() {
        Form1& f = StartEditor();
        f.tabWorkspace->setEnabled(true);
        f.tabWorkspace->setCurrentIndex(4);
        return f;
    }

    // Finds the node by its path key and makes it the tree's selection. Add, AddFolder,
    // DeleteFolder and Remove act on this selection.
    void select(const std::string& key) { form().trwModel->SetSelectedItem(form().trwModel->Item(key)); }

    // Returns the text of the newest prompt recorded by the platform double, or "" when none has
    // been shown. Tests call it after a command to see which question or error appeared.
    std::string lastMessage() const {
        const auto& shown = platform_.prompts.shown();
        return shown.empty() ? "" : shown.back().text;
    }

    // A right-button release on the node's row, as the tree's viewport gets it.
    // The menu that pops up is dismissed.
    void rightClick(const std::string& key) {
        // An empty menu answer is queued before the release, so the pop-up that opens picks no
        // item and no command runs.
        platform_.prompts.answerMenu("");
        rightRelease(key);
    }

    // Queues no menu answer, so a test can queue a command name first and have that command run on
    // the clicked node.
    void rightRelease(const std::string& key) {
        ReleaseOverTree(*form().trwModel, form().trwModel->Item(key), Qt::RightButton);
    }

    // The selected group "box" of the small world, textured, away from the origin.
    int32_t selectTexturedBox() {
        // OpenSmallWorld gives the group "box". Its texture comes from a BMP in the temp folder,
        // loaded with -1 as the second argument. The selection globals are set directly to one
        // group, which is what storing needs.
        const int32_t box = OpenSmallWorld();
        const int32_t texture = OMBREL_bitmap_load(writeTexture(tempPath("brick.bmp")).c_str(), -1);
        EXPECT_NE(texture, 0);
        EXPECT_EQ(OMBREL_group_set_bitmap(box, texture), 0);
        // Moving the group off the origin lets the store test tell that the stored copy is centred
        // while the world's group is not moved.
        const double place[3] = {300, -200, 50};
        OMBREL_group_set_location(box, place);
        Globals::CurrSelEntityType = SelGroup;
        Globals::CurrSelEntityHandle = box;
        return box;
    }
};

// With no gallery folder at start, the editor creates an empty Models folder. The tree then holds
// only the root, labelled "MODELS" with the closed-folder image.
TEST_F(ModelGalleryTest, StartingWithoutAGalleryCreatesItEmpty) {
    Form1& f = StartEditor();
    EXPECT_TRUE(fs::is_directory(root()));
    EXPECT_TRUE(fs::is_empty(root()));
    ASSERT_EQ(f.trwModel->Keys(), std::vector<std::string>{root()});
    EXPECT_EQ(f.trwModel->Item(root())->text(0), "MODELS");
    EXPECT_EQ(KeyedTree::Image(f.trwModel->Item(root())), "Folder");
}

// Only extensions .wld and .vandel, in any letter case, become nodes. Files named with a leading
// dot, folders called bitmaps in any case with everything under them, and other file types are
// left out. Empty folders such as Z still appear.
TEST_F(ModelGalleryTest, ListsFoldersAtAnyDepthThenModelsAndHidesBitmapsAndOtherFiles) {
    const std::string r = programFolder() + "Models";
    touch(r + "/house.wld");
    touch(r + "/car.VANDEL");
    touch(r + "/car.jpg");
    touch(r + "/notes.txt");
    touch(r + "/.hidden.wld");
    touch(r + "/Bitmaps/inside.wld");
    touch(r + "/a/BITMAPS/deep/inside.wld");
    touch(r + "/a/b/c/tree.vandel");
    touch(r + "/a/lamp.wld");
    fs::create_directories(r + "/Z");
    // A link back to the gallery is neither shown nor walked into.
    fs::create_directory_symlink(r, r + "/a/loop");

    Form1& f = StartEditor();
    // The order shows folders before models at every level. It also shows "a" before "Z", so names
    // are compared regardless of case. A model's text is its file name without the extension.
    const std::vector<std::string> expected = {r,
                                               r + "/a",
                                               r + "/a/b",
                                               r + "/a/b/c",
                                               r + "/a/b/c/tree.vandel",
                                               r + "/a/lamp.wld",
                                               r + "/Z",
                                               r + "/car.VANDEL",
                                               r + "/house.wld"};
    EXPECT_EQ(f.trwModel->Keys(), expected);
    EXPECT_EQ(f.trwModel->Item(r + "/a/b/c/tree.vandel")->text(0), "tree");
    EXPECT_EQ(f.trwModel->Item(r + "/car.VANDEL")->text(0), "car");
    EXPECT_EQ(f.trwModel->Item(r + "/a/b/c")->parent(), f.trwModel->Item(r + "/a/b"));
    EXPECT_EQ(KeyedTree::Image(f.trwModel->Item(r + "/house.wld")), "Gallery");
    EXPECT_EQ(KeyedTree::Image(f.trwModel->Item(r + "/Z")), "Folder");

    // The folder's image follows its expanded state: FolderOpen while expanded, Folder once
    // collapsed again.
    QTreeWidgetItem* a = f.trwModel->Item(r + "/a");
    a->setExpanded(true);
    EXPECT_EQ(KeyedTree::Image(a), "FolderOpen");
    a->setExpanded(false);
    EXPECT_EQ(KeyedTree::Image(a), "Folder");
}

// A model with a .jpg of the same name shows that picture. A model without one shows the stock
// picNoPreview image. A folder clears the preview.
TEST_F(ModelGalleryTest, ClickingANodeShowsItsPreviewTheStockPictureOrNothing) {
    const std::string r = programFolder() + "Models";
    touch(r + "/plain.wld");
    touch(r + "/shown.wld");
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(QString::fromStdString(r + "/shown.jpg"), "JPG"));
    fs::create_directories(r + "/sub");
    Form1& f = StartEditor();

    f.trwModel_NodeClick(f.trwModel->Item(r + "/shown.wld"));
    const QImage shown = f.picModelPreview->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    // JPG is lossy, so the centre pixel's green channel is only required to exceed 200.
    EXPECT_GT(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)).green(), 200);

    f.trwModel_NodeClick(f.trwModel->Item(r + "/plain.wld"));
    EXPECT_EQ(f.picModelPreview->pixmap().toImage(), f.picNoPreview->pixmap().toImage());

    f.trwModel_NodeClick(f.trwModel->Item(r + "/sub"));
    EXPECT_TRUE(f.picModelPreview->pixmap().isNull());
}

// The picture is written after the model is selected, so only a reload can show it.
TEST_F(ModelGalleryTest, ARefreshReloadsTheSelectedModelsPreviewOnlyOnTheGalleryPage) {
    const std::string r = programFolder() + "Models";
    touch(r + "/m.wld");
    Form1& f = startWithGallery();
    select(r + "/m.wld");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString(r + "/m.jpg"), "JPG"));

    f.tabWorkspace->setCurrentIndex(0);
    // On a page other than the gallery, Paint still clears the flag but loads nothing. The flag
    // therefore has to be set again on page 4.
    f.RefreshModelPreview = true;
    f.picModelPreview_Paint();
    EXPECT_FALSE(f.RefreshModelPreview);
    EXPECT_TRUE(f.picModelPreview->pixmap().isNull());

    f.tabWorkspace->setCurrentIndex(4);
    f.picModelPreview_Paint();
    EXPECT_TRUE(f.picModelPreview->pixmap().isNull()) << "nothing asked for a reload";
    f.RefreshModelPreview = true;
    f.picModelPreview_Paint();
    const QImage shown = f.picModelPreview->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_GT(QColor(shown.pixel(4, 4)).blue(), 200);
}

// A successful store shows no prompt and writes the model under the group's name as .vandel. It
// copies the texture into a bitmaps subfolder and writes a 128 x 128 .jpg preview. It leaves no
// file with a leading dot and does not move the world's group. It then selects the new node and
// shows its preview.
TEST_F(ModelGalleryTest, StoresTheSelectedGroupAsAPortableModelWithItsPreview) {
    Form1& f = startWithGallery();
    const int32_t box = selectTexturedBox();
    double before[3];
    OMBREL_group_get_location(box, &before[0], &before[1], &before[2]);
    select(root());
    // Counting prompts beforehand lets the test require that a successful store says nothing at
    // all.
    const std::size_t promptsBefore = platform_.prompts.shown().size();

    f.mnuModelGalleryAdd_Click();

    const std::string model = root() + "/box.vandel";
    EXPECT_EQ(platform_.prompts.shown().size(), promptsBefore) << lastMessage();
    EXPECT_TRUE(fs::is_regular_file(model));
    EXPECT_TRUE(fs::is_regular_file(root() + "/bitmaps/brick.bmp"));
    const QImage preview(QString::fromStdString(root() + "/box.jpg"));
    ASSERT_FALSE(preview.isNull());
    EXPECT_EQ(preview.size(), QSize(128, 128));
    // The group was rendered into it: not one flat colour.
    const QRgb corner = preview.pixel(0, 0);
    bool drawn = false;
    for (int y = 0; y < preview.height() && !drawn; ++y)
        for (int x = 0; x < preview.width() && !drawn; ++x)
            drawn = qGray(preview.pixel(x, y)) > qGray(corner) + 40 || qGray(preview.pixel(x, y)) + 40 < qGray(corner);
    EXPECT_TRUE(drawn);
    // A file name starting with '.' still in the gallery would be a temporary file left by the
    // store.
    for (const auto& entry : fs::directory_iterator(root()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << "left over: " << entry.path();
    // The world's group stays where it was; the tree shows and selects the model.
    double after[3];
    OMBREL_group_get_location(box, &after[0], &after[1], &after[2]);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(after[i], before[i]);
    ASSERT_NE(f.trwModel->SelectedItem(), nullptr);
    EXPECT_EQ(KeyedTree::Key(f.trwModel->SelectedItem()), model);
    EXPECT_FALSE(f.picModelPreview->pixmap().isNull());

    // The model loads back centred on the origin, textured from its own folder.
    ASSERT_EQ(OMBREL_engine_load_world(model.c_str(), "", (root() + "/bitmaps").c_str(), 4), 0);
    int32_t loaded = 0;
    for (int32_t g = OMBREL_group_get_first_group(); g != 0; g = OMBREL_group_get_next(g))
        if (Globals::GetEntityName(g) == "box") loaded = g;
    ASSERT_NE(loaded, 0);
    // The location starts at 1 on each axis, so a call that writes nothing fails the test for
    // being at the origin.
    double centre[3] = {1, 1, 1};
    OMBREL_group_get_location(loaded, &centre[0], &centre[1], &centre[2]);
    for (double c : centre) EXPECT_NEAR(c, 0.0, 1e-9);
    const int32_t polygon = OMBREL_group_get_first_polygon(loaded);
    ASSERT_NE(polygon, 0);
    const int32_t texture = OMBREL_polygon_get_bitmap_handle(polygon);
    ASSERT_NE(texture, 0);
    // The texture's entity name holds its file path, which must now lie in the gallery's bitmaps
    // folder rather than the temp folder it was first loaded from.
    EXPECT_NE(Globals::GetEntityName(texture).find(root() + "/bitmaps/"), std::string::npos)
        << Globals::GetEntityName(texture);
}

// Two models stored in one folder whose pictures have one file name: the second
// picture gets a file of its own, and each model reopens with its own.
TEST_F(ModelGalleryTest, ModelsWhosePicturesShareAFileNameKeepTheirOwn) {
    Form1& f = startWithGallery();
    const int32_t box = selectTexturedBox();
    select(root());
    f.mnuModelGalleryAdd_Click();
    fs::create_directories(tempPath("other"));
    // This texture is 8 x 8 and blue, unlike the 4 x 4 red one stored with "box", so each model's
    // width shows which file it reopened with.
    const int32_t blue = OMBREL_bitmap_load(writeTexture(tempPath("other/brick.bmp"), 8, QColor(40, 40, 200)).c_str(), -1);
    ASSERT_NE(blue, 0);
    EXPECT_EQ(OMBREL_group_set_bitmap(box, blue), 0);
    OMBREL_group_set_name(box, "crate");
    select(root());
    f.mnuModelGalleryAdd_Click();
    // The second brick.bmp does not overwrite the first. It is stored with "_2" added before the
    // extension.
    EXPECT_TRUE(fs::is_regular_file(root() + "/bitmaps/brick_2.bmp"));
    for (const auto& [name, side] : {std::pair<std::string, int>{"box", 4}, {"crate", 8}}) {
        SCOPED_TRACE(name);
        const std::string model = root() + "/" + name + ".vandel";
        ASSERT_EQ(OMBREL_engine_load_world(model.c_str(), "", (root() + "/bitmaps").c_str(), 4), 0);
        const int32_t texture = OMBREL_polygon_get_bitmap_handle(OMBREL_group_get_first_polygon(OMBREL_group_get_using_name(name.c_str())));
        EXPECT_EQ(OMBREL_bitmap_get_width(texture), side) << Globals::GetEntityName(texture);
    }
}

// Cancel keeps both old files and OK replaces both. The same warning is shown in either case.
TEST_F(ModelGalleryTest, AnExistingModelIsReplacedOnlyWhenTheUserAgrees) {
    struct Case {
        MsgResult answer;
        bool replaced;
    };
    Form1& f = startWithGallery();
    selectTexturedBox();
    for (const Case c : {Case{MsgResult::Cancel, false}, Case{MsgResult::OK, true}}) {
        // Both files are written again in each round, so the second case starts from old content
        // rather than from the first case's result.
        touch(root() + "/box.vandel", "old model");
        touch(root() + "/box.jpg", "old picture");
        // Rebuilds the tree from disk, so the files just touched have nodes.
        ModelGallery::trwModel_Populate(*f.trwModel);
        select(root());
        platform_.prompts.answer(c.answer);
        f.mnuModelGalleryAdd_Click();
        EXPECT_EQ(lastMessage(), "Warning: Model with same name already exists. Should it be replaced?");
        EXPECT_EQ(readAll(root() + "/box.vandel") != "old model", c.replaced);
        EXPECT_EQ(readAll(root() + "/box.jpg") != "old picture", c.replaced);
    }
}

// A store is refused unless the selection is a single group whose name is a usable file name.
// Names with a parent step, a slash, a leading dot or a line break are turned down. After every
// case the gallery is still empty, and nothing has been written beside the program folder.
TEST_F(ModelGalleryTest, StoringRefusesWhatIsNotASingleGroupOrAnUnusableName) {
    Form1& f = startWithGallery();
    const int32_t box = selectTexturedBox();
    select(root());
    struct Case {
        int32_t kind;
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {SelMultiple, "box", "Please select a single group first."},
        {SelNone, "box", "Please select a single group first."},
        {SelGroup, "../escape", "Sorry, the group's name cannot be used as a model file name!"},
        {SelGroup, "a/b", "Sorry, the group's name cannot be used as a model file name!"},
        {SelGroup, ".hidden", "Sorry, the group's name cannot be used as a model file name!"},
        {SelGroup, "line\nbreak", "Sorry, the group's name cannot be used as a model file name!"},
    };
    for (const Case& c : cases) {
        Globals::CurrSelEntityType = c.kind;
        OMBREL_group_set_name(box, c.name);
        // OK is queued so that each refusal's message box gets an answer.
        platform_.prompts.answer(MsgResult::OK);
        f.mnuModelGalleryAdd_Click();
        EXPECT_EQ(lastMessage(), c.message) << c.name;
    }
    EXPECT_TRUE(fs::is_empty(root()));
    EXPECT_FALSE(fs::exists(programFolder() + "escape.vandel"));
}

TEST_F(ModelGalleryTest, AFailedStoreSaysSoAndLeavesNoModelBehind) {
    // The folder of the tree turns into a regular file (the preview cannot be
    // written), or a folder stands where the model file goes (the model cannot);
    // an older preview is then put back as it was.
    // The engine's reason goes on the line below, naming the file it could not write.
    struct Case {
        const char* what;
        const char* message;
        const char* reason;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"folder is a file", "Failled saving to gallery. Note: Only 16 and 32 bit color supported!", "cars/box.jpg",
         {"cars"}},
        {"model is a folder", "Failled saving to gallery.", "cars/box.vandel: it is a folder", {"cars", "cars/box.vandel"}},
        {"model is a folder beside an older preview", "Failled saving to gallery.", "cars/box.vandel: it is a folder",
         {"cars", "cars/box.jpg", "cars/box.vandel"}},
    };
    // In each case the gallery is rebuilt with only a cars folder, and that folder is selected.
    // Only after the tree is populated is the disk changed under it, so the store meets the broken
    // path.
    Form1& f = startWithGallery();
    selectTexturedBox();
    for (const Case& c : cases) {
        const std::string what = c.what;
        fs::remove_all(root());
        fs::create_directories(root() + "/cars");
        ModelGallery::trwModel_Populate(*f.trwModel);
        select(root() + "/cars");
        if (what == "folder is a file") {
            fs::remove(root() + "/cars");
            touch(root() + "/cars", "a file");
        } else {
            fs::create_directories(root() + "/cars/box.vandel");
        }
        if (what == "model is a folder beside an older preview") touch(root() + "/cars/box.jpg", "old picture");
        platform_.prompts.answer(MsgResult::OK);
        f.mnuModelGalleryAdd_Click();
        const std::string said = lastMessage();
        // Only the first line is compared with the fixed message. The engine's reason, prefixed by
        // the gallery path, is searched for after the line break.
        EXPECT_EQ(said.substr(0, said.find('\n')), c.message) << what;
        EXPECT_NE(said.find("\n"), std::string::npos) << said;
        EXPECT_NE(said.find(root() + "/" + c.reason, said.find('\n')), std::string::npos) << said;
        // Everything left is listed relative to the root and sorted, because directory iteration
        // order is unspecified.
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(root()))
            left.push_back(fs::relative(entry.path(), root()).string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left) << what;
        // In the "folder is a file" case cars is a file, so this check applies only where a
        // preview survives. That preview must keep its old content.
        if (fs::is_regular_file(root() + "/cars/box.jpg")) {
            EXPECT_EQ(readAll(root() + "/cars/box.jpg"), "old picture") << what;
        }
    }
}

// The gallery's model and picture are links into a shelf folder outside it. After the replacement
// both are still links, and their targets hold the new model and picture.
TEST_F(ModelGalleryTest, ReplacingAModelWhoseFilesAreLinksWritesTheFilesTheyName) {
    Form1& f = startWithGallery();
    selectTexturedBox();
    const std::string shelf = tempPath("shelf");
    touch(shelf + "/box.vandel", "old model");
    touch(shelf + "/box.jpg", "old picture");
    fs::create_symlink(shelf + "/box.vandel", root() + "/box.vandel");
    fs::create_symlink(shelf + "/box.jpg", root() + "/box.jpg");
    ModelGallery::trwModel_Populate(*f.trwModel);
    select(root());
    platform_.prompts.answer(MsgResult::OK);
    f.mnuModelGalleryAdd_Click();

    EXPECT_EQ(lastMessage(), "Warning: Model with same name already exists. Should it be replaced?");
    EXPECT_TRUE(fs::is_symlink(root() + "/box.vandel"));
    EXPECT_TRUE(fs::is_symlink(root() + "/box.jpg"));
    // rfind with start position 0 finds only a match at the very start, so this checks that the
    // new model begins with the "OMBREL-WORLD 1" header line.
    EXPECT_EQ(readAll(shelf + "/box.vandel").rfind("OMBREL-WORLD 1\n", 0), 0u);
    EXPECT_EQ(readAll(shelf + "/box.jpg").substr(0, 2), "\xFF\xD8");
    EXPECT_TRUE(f.trwModel->Exists(root() + "/box.vandel"));
}

// Each case queues the typed name for the "Folder Name?" input and, when a message is expected, an
// OK for it. Empty input does nothing and says nothing. A name with outer spaces is kept exactly
// as typed. Blank names, reserved, dot and path-like names, a tab and a 300-character name are
// refused. An existing name gets its own message.
TEST_F(ModelGalleryTest, AddFolderChecksTheTypedName) {
    Form1& f = startWithGallery();
    fs::create_directories(root() + "/Cars");
    ModelGallery::trwModel_Populate(*f.trwModel);
    const std::string refused = "Sorry, cannot have a folder with this name!";
    struct Case {
        std::string typed;
        std::string message;  // "" = none
        bool created;
    };
    const std::vector<Case> cases = {
        {"", "", false},
        {"   ", refused, false},
        {"\u3000", refused, false},
        {" Trailers ", "", true},
        {"BitMaps", refused, false},
        {".", refused, false},
        {"..", refused, false},
        {"../outside", refused, false},
        {"a/b", refused, false},
        {"a\\b", refused, false},
        {"tab\there", refused, false},
        {std::string(300, 'n'), refused, false},
        {"Cars", "Folder already exists!", false},
        {"Trucks", "", true},
    };
    for (const Case& c : cases) {
        select(root());
        const std::size_t shownBefore = platform_.prompts.shown().size();
        platform_.prompts.answerInput(c.typed);
        if (!c.message.empty()) platform_.prompts.answer(MsgResult::OK);
        f.mnuModelGalleryAddFolder_Click();
        const auto& shown = platform_.prompts.shown();
        ASSERT_EQ(shown.at(shownBefore).text, "Folder Name?");
        // A message counts only if something beyond the input question was shown; otherwise the
        // expected text is "".
        EXPECT_EQ(shown.size() > shownBefore + 1 ? shown.back().text : "", c.message) << c.typed;
        if (c.created) {
            EXPECT_TRUE(fs::is_directory(root() + "/" + c.typed));
            ASSERT_NE(f.trwModel->SelectedItem(), nullptr);
            EXPECT_EQ(KeyedTree::Key(f.trwModel->SelectedItem()), root() + "/" + c.typed);
        }
    }
    // In the end the gallery holds exactly the three folders, with " Trailers " keeping its
    // spaces.
    std::vector<std::string> inGallery;
    for (const auto& entry : fs::directory_iterator(root())) inGallery.push_back(entry.path().filename());
    std::sort(inGallery.begin(), inGallery.end());
    EXPECT_EQ(inGallery, (std::vector<std::string>{" Trailers ", "Cars", "Trucks"}));
    // "../outside" would resolve beside the Models folder, so nothing may appear there.
    EXPECT_FALSE(fs::exists(programFolder() + "outside"));
}

// Deleting the root is refused without a question. Deleting "old" asks first: Cancel keeps it, and
// OK removes it at every depth, bitmaps and link included. The link's target outside the gallery
// and the sibling "keep" survive.
TEST_F(ModelGalleryTest, DeleteFolderRemovesEveryDepthButNeverFollowsALinkNorTakesTheRoot) {
    const std::string outside = tempPath("outside");
    touch(outside + "/precious.wld");
    const std::string r = programFolder() + "Models";
    touch(r + "/old/one/deep/a.wld");
    touch(r + "/old/two/deep/b.vandel");
    touch(r + "/old/two/b.jpg");
    touch(r + "/old/bitmaps/t.bmp");
    fs::create_directory_symlink(outside, r + "/old/link");
    touch(r + "/keep/k.wld");
    Form1& f = startWithGallery();

    // The root: refused without a question.
    select(r);
    // OK is queued so that any confirmation shown would agree; the refusal must still be the last
    // message, and keep/k.wld must remain.
    platform_.prompts.answer(MsgResult::OK);
    f.mnuModelGalleryDeleteFolder_Click();
    EXPECT_EQ(lastMessage(), "Sorry, the gallery folder itself cannot be deleted!");
    EXPECT_TRUE(fs::exists(r + "/keep/k.wld"));

    struct Case {
        MsgResult answer;
        bool deleted;
    };
    for (const Case c : {Case{MsgResult::Cancel, false}, Case{MsgResult::OK, true}}) {
        select(r + "/old");
        platform_.prompts.answer(c.answer);
        f.mnuModelGalleryDeleteFolder_Click();
        EXPECT_EQ(lastMessage(),
                  "Warning: This will delete all models residing within this folder. Do you really wish to continue?");
        EXPECT_EQ(fs::exists(r + "/old"), !c.deleted);
        EXPECT_EQ(f.trwModel->Exists(r + "/old"), !c.deleted);
    }
    EXPECT_TRUE(fs::exists(outside + "/precious.wld"));
    EXPECT_TRUE(fs::exists(r + "/keep/k.wld"));
}

// Cancel leaves the model, its picture, its node and the shown preview. OK removes all four and
// clears the preview. The sibling van.wld is untouched either way.
TEST_F(ModelGalleryTest, RemoveModelDeletesItAndItsPreviewAfterAsking) {
    const std::string r = programFolder() + "Models";
    touch(r + "/cars/jeep.wld");
    touch(r + "/cars/jeep.jpg");
    touch(r + "/cars/van.wld");
    Form1& f = startWithGallery();
    struct Case {
        MsgResult answer;
        bool removed;
    };
    for (const Case c : {Case{MsgResult::Cancel, false}, Case{MsgResult::OK, true}}) {
        select(r + "/cars/jeep.wld");
        // Clicking loads jeep's preview first, so that clearing it on removal can be seen.
        f.trwModel_NodeClick(f.trwModel->SelectedItem());
        platform_.prompts.answer(c.answer);
        f.mnuModelGalleryRemove_Click();
        EXPECT_EQ(lastMessage(), "Warning: This model will be permanently deleted!");
        EXPECT_EQ(fs::exists(r + "/cars/jeep.wld"), !c.removed);
        EXPECT_EQ(fs::exists(r + "/cars/jeep.jpg"), !c.removed);
        EXPECT_EQ(f.trwModel->Exists(r + "/cars/jeep.wld"), !c.removed);
        EXPECT_EQ(f.picModelPreview->pixmap().isNull(), c.removed);
    }
    EXPECT_TRUE(fs::exists(r + "/cars/van.wld"));
}

// The clicked node becomes the selection, replacing "trees". The root offers only AddFolder. A
// folder offers Add, AddFolder and DeleteFolder. A model offers only Remove.
TEST_F(ModelGalleryTest, TheMenuActsOnTheRightClickedNode) {
    const std::string r = programFolder() + "Models";
    touch(r + "/cars/jeep.wld");
    touch(r + "/trees/oak.wld");
    Form1& f = startWithGallery();
    // Expanding everything gives nested nodes such as cars/jeep.wld a visible row for the release
    // to land on.
    f.trwModel->expandAll();
    struct Case {
        std::string key;
        bool add, addFolder, deleteFolder, remove;
    };
    const Case cases[] = {
        {r, false, true, false, false},
        {r + "/cars", true, true, true, false},
        {r + "/cars/jeep.wld", false, false, false, true},
    };
    for (const Case& c : cases) {
        select(r + "/trees");
        rightClick(c.key);
        ASSERT_NE(f.trwModel->SelectedItem(), nullptr);
        EXPECT_EQ(KeyedTree::Key(f.trwModel->SelectedItem()), c.key);
        EXPECT_EQ(f.mnuModelGalleryAdd->isVisible(), c.add) << c.key;
        EXPECT_EQ(f.mnuModelGalleryAddFolder->isVisible(), c.addFolder) << c.key;
        EXPECT_EQ(f.mnuModelGalleryDeleteFolder->isVisible(), c.deleteFolder) << c.key;
        EXPECT_EQ(f.mnuModelGalleryRemove->isVisible(), c.remove) << c.key;
        ASSERT_FALSE(platform_.prompts.shown().empty());
        EXPECT_EQ(platform_.prompts.shown().back().text, "mnuModelGallery");
        // The menu lists only its visible commands, so its item count is the sum of the four
        // flags, each bool counting as 0 or 1.
        EXPECT_EQ(platform_.prompts.shown().back().items.size(),
                  static_cast<std::size_t>(c.add + c.addFolder + c.deleteFolder + c.remove))
            << c.key;
    }
    // The command chosen then takes the clicked folder, not the one selected before.
    select(r + "/trees");
    // The menu picks DeleteFolder, and the OK that follows answers its warning.
    platform_.prompts.answerMenu("mnuModelGalleryDeleteFolder").answer(MsgResult::OK);
    rightRelease(r + "/cars");
    EXPECT_FALSE(fs::exists(r + "/cars"));
    EXPECT_TRUE(fs::exists(r + "/trees/oak.wld"));
}

// A drag from the preview, and a drag over it, are offered only when a model is selected. With no
// current node, start-drag returns no value. With a folder it returns IgnoreAction with no URL.
// With a model it returns MoveAction with the file's URL and records the path in GalleryDragFile.
TEST_F(ModelGalleryTest, ADragStartAndADragOverThePreviewOfferOnlyAModel) {
    const std::string r = programFolder() + "Models";
    touch(r + "/cars/jeep.wld");
    Form1& f = startWithGallery();
    auto effectOverPreview = [&f] {
        // The effect starts at -1, so a handler that leaves it unwritten cannot pass as 0.
        int effect = -1;
        f.picModelPreview_OLEDragOver(nullptr, effect);
        return effect;
    };
    // The same answer as the preview widget gives a drag entering it.
    auto previewTakesDrag = [&f] {
        QMimeData data;
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.picModelPreview, &enter);
        return enter.isAccepted() && enter.dropAction() == Qt::MoveAction;
    };

    QMimeData none;
    // Clearing the current item leaves start-drag with no node to look at.
    f.trwModel->setCurrentItem(nullptr);
    EXPECT_FALSE(f.picModelPreview_OLEStartDrag(none).has_value());
    EXPECT_EQ(effectOverPreview(), 0);

    select(r + "/cars");
    QMimeData folder;
    EXPECT_EQ(f.picModelPreview_OLEStartDrag(folder), Qt::DropActions(Qt::IgnoreAction));
    EXPECT_FALSE(folder.hasUrls());
    EXPECT_EQ(f.GalleryDragFile, "");
    EXPECT_EQ(effectOverPreview(), 0);
    EXPECT_FALSE(previewTakesDrag());

    select(r + "/cars/jeep.wld");
    EXPECT_EQ(effectOverPreview(), 2);
    EXPECT_TRUE(previewTakesDrag());
    QMimeData model;
    EXPECT_EQ(f.picModelPreview_OLEStartDrag(model), Qt::DropActions(Qt::MoveAction));
    ASSERT_EQ(model.urls().size(), 1);
    EXPECT_EQ(model.urls().front().toLocalFile().toStdString(), r + "/cars/jeep.wld");
    EXPECT_EQ(f.GalleryDragFile, r + "/cars/jeep.wld");
}

}  // namespace
