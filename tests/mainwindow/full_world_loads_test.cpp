// What the editor loads and adds in a world near the engine's limit (lowered for
// the test): an Open whose world the engine holds but whose markers and view
// cameras the world cannot, merges of a world with a camera and a light (Add
// World, a template, a gallery drop), pictures (a new texture, a new background,
// a background's picture, an animation's frame and its keyed picture) and a
// light-map batch. Each is counted first with the editor's own objects: one
// object short it is refused in words and changes nothing; at its count it is
// made.
#include "EditorFixture.h"
#include "room_boundary.h"
#include "saved_world.h"
#include "texture_files.h"

#include "core/Globals.h"
#include "entities/CameraGrp.h"
#include "entities/LightGrp.h"
#include "mainwindow/formAnimation.h"
#include "mainwindow/formTemplate.h"
#include "mainwindow/frmLightMapParameterInput.h"
#include "ombrel.h"
#include "textures/TexturePicture.h"
#include "views/ViewRedraw.h"
#include "textures/formTrnsClrPcr.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <filesystem>
#include <string>

namespace {

using platform::MsgResult;

constexpr int kView = 0;

// The engine's loads of a file, counted on their way to the engine.
decltype(OMBREL_engine_load_world) g_engineLoad = nullptr;
int g_fileLoads = 0;
int32_t countedLoad(const char* file, const char* search, const char* bitmaps, int32_t mode) {
    if (file && *file) ++g_fileLoads;
    return g_engineLoad(file, search, bitmaps, mode);
}

// Counts the engine's loads of a file while it lives.
class LoadCount {
public:
    LoadCount() {
        g_engineLoad = OMBREL_engine_load_world;
        OMBREL_engine_load_world = countedLoad;
        g_fileLoads = 0;
    }
    ~LoadCount() { OMBREL_engine_load_world = g_engineLoad; }
    LoadCount(const LoadCount&) = delete;
    LoadCount& operator=(const LoadCount&) = delete;
    int fileLoads() const { return g_fileLoads; }
};

class FullWorldLoadsTest : public EditorFixture {
protected:
    void TearDown() override { OMBREL_ext_limit_object_room(-1); }

    // A world of ten squares, a camera and a light, written through the engine
    // before the editor starts (it replaces the engine's world).
    std::string litWorldFile(const std::string& name) {
        const std::string path = tempPath(name);
        EXPECT_EQ(OMBREL_engine_load_world(nullptr, nullptr, nullptr, OMBREL_LOAD_EDITOR), 0);
        const int32_t root = OMBREL_group_create("the_world");
        const int32_t tiles = MakeGroup("tiles", root);
        for (int i = 0; i < 10; ++i)
            MakePolygon(tiles, {{i * 2.0, 0}, {i * 2.0, 1}, {i * 2.0 + 1, 1}, {i * 2.0 + 1, 0}});
        OMBREL_camera_set_save_flag(OMBREL_camera_create("lens"), 1);
        const double at[3] = {5, 5, 10};
        OMBREL_light_set_save_flag(OMBREL_light_create("lamp", at), 1);
        EXPECT_EQ(OMBREL_engine_save(path.c_str(), root, OMBREL_SAVE_WORLD), 0) << OMBREL_ext_get_last_error();
        OMBREL_engine_close();
        return path;
    }

    // A fresh world: the small one, or an empty one.
    void reopen(bool small = true) {
        if (form().WorldLoaded) platform_.prompts.answer(MsgResult::No);
        if (small)
            OpenSmallWorld();
        else
            OpenEmptyWorld();
    }

    std::string savedText() {
        return SavedWorldText(form(), platform_, tempPath("saved" + std::to_string(++saves_) + ".wld"));
    }

    void clickNode(KeyedTree& tree, const std::string& key) { tree.SetSelectedItem(tree.Item(key)); }

    TextureFiles files;
    int saves_ = 0;
};

}  // namespace

// The engine holds the file's world, but the world has no room for what the
// editor adds to it (the root group's markers, the view cameras): the Open is
// refused in words with what the whole Open needs, before the engine builds the
// file's world (the file's tally tells those objects), the world it replaced
// closed as any refused Open leaves it, and nothing of the file stays. With the
// room it needs, the same file opens with its markers and views.
TEST_F(FullWorldLoadsTest, AnOpenTheEngineHoldsButNotTheEditorsOwnObjectsIsRefusedInWords) {
    const std::string file = litWorldFile("lit.wld");
    Form1& f = StartEditor();
    ASSERT_EQ(OMBREL_engine_load_world(nullptr, nullptr, nullptr, OMBREL_LOAD_EDITOR), 0);
    const int64_t empty = OMBREL_ext_get_object_room();
    ASSERT_EQ(OMBREL_engine_load_world(file.c_str(), "", "", OMBREL_LOAD_EDITOR), 0);
    const int64_t inEngine = empty - OMBREL_ext_get_object_room();
    OMBREL_engine_close();

    // What the whole Open makes, measured where it fits.
    reopen();
    platform_.prompts.answerOpenFile(file).answer(MsgResult::No);
    f.mnuOpenFile->trigger();
    ASSERT_TRUE(f.WorldLoaded);
    const int64_t whole = empty - OMBREL_ext_get_object_room();
    ASSERT_GT(whole, inEngine + 4);

    // The seam counts from what the engine holds now; the Open's room is what
    // the engine has once the world open now is gone.
    const auto roomOnceClosed = [&](int64_t room) {
        OMBREL_ext_limit_object_room(static_cast<int32_t>(room - (empty - OMBREL_ext_get_object_room())));
    };
    for (const int64_t room : {inEngine, whole - 1}) {
        SCOPED_TRACE(room == inEngine ? "room for the engine's objects only" : "room for all but one view camera");
        reopen();
        roomOnceClosed(room);
        platform_.prompts.answerOpenFile(file).answer(MsgResult::No).answer(MsgResult::OK);
        {
            const LoadCount loads;
            EXPECT_NO_THROW(f.mnuOpenFile->trigger());
            EXPECT_EQ(loads.fileLoads(), 0) << "the file's world was built";
        }
        EXPECT_EQ(platform_.prompts.shown().back().text, FullWorldMessage(whole, room));
        EXPECT_EQ(LastErrDescription, "") << "no error reached the trap";
        EXPECT_FALSE(f.WorldLoaded);
        EXPECT_EQ(f.windowTitle(), "TALVORA");
        EXPECT_EQ(OMBREL_ext_get_object_room(), room) << "nothing of the file stays";
        OMBREL_ext_limit_object_room(-1);
    }

    reopen();
    roomOnceClosed(whole);
    platform_.prompts.answerOpenFile(file).answer(MsgResult::No);
    {
        const LoadCount loads;
        f.mnuOpenFile->trigger();
        EXPECT_EQ(loads.fileLoads(), 1);
    }
    EXPECT_TRUE(f.WorldLoaded);
    EXPECT_EQ(LastErrDescription, "");
    EXPECT_EQ(OMBREL_ext_get_object_room(), 0);
    EXPECT_EQ(Globals::SceneCameras->NumOfMarkers(), 1);
    EXPECT_EQ(Globals::SceneLights->NumOfMarkers(), 1);
    for (const auto& view : Globals::ViewCams) EXPECT_NE(view->lngSceneCamera, 0);
}

// A world with a camera and a light merged three ways: the markers the editor
// gives them are counted with the engine's objects, and a merge without room
// for them is taken back whole.
TEST_F(FullWorldLoadsTest, MergesCountTheMarkersOfTheirCamerasAndLights) {
    const std::string file = litWorldFile("lit.wld");
    const std::string templates = programFolder() + "Templates/";
    std::filesystem::create_directories(templates);
    std::filesystem::copy_file(file, templates + "LIT.wld");
    Form1& f = StartEditor();
    const auto answerRefusal = [this](bool refused) {
        if (refused) platform_.prompts.answer(MsgResult::OK);
    };
    const BoundaryCommand cases[] = {
        {"Add World", [this] { reopen(); },
         [&](bool refused) {
             platform_.prompts.answerOpenFile(file);
             answerRefusal(refused);
             f.mnuAddWorld->trigger();
         },
         [this] { return savedText(); }},
        {"a template", [this] { reopen(); },
         [&](bool refused) {
             platform_.prompts.answerWindow<formTemplate>([&](formTemplate& w) {
                 answerRefusal(refused);
                 w.List1->setCurrentRow(1);
                 w.cmdOk->click();
             });
             f.ShowTemplates();
         },
         [this] { return savedText(); }},
        {"a gallery drop", [this] { reopen(); },
         [&](bool refused) {
             f.GalleryDragFile = file;
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
             int effect = 2;
             answerRefusal(refused);
             f.picWindow_OLEDragDrop(kView, &data, effect, 1, 0, 3, 3);
         },
         [this] { return savedText(); }},
    };
    for (const BoundaryCommand& c : cases) ExpectRefusedShortAndMadeAtCount(c, platform_.prompts);
}

// Pictures are counted before they are loaded, with what is made beside them; a
// picture the world holds already needs no room. Neither is "Unsupported bitmap.".
TEST_F(FullWorldLoadsTest, PictureLoadsAreCountedFirst) {
    Form1& f = StartEditor();
    const std::string sky = files.write("sky"), sea = files.write("sea");
    // The ANIMATION folder's frame: a picture of two colours, its blue made transparent.
    const auto keyed = files.folder() / "keyed.bmp";
    writeBmp8(keyed, 2, 1, {{255, 255, 255}, {0, 0, 255}}, {0, 1});
    const auto answerRefusal = [this](bool refused) {
        if (refused) platform_.prompts.answer(MsgResult::OK);
    };
    int32_t background = 0;
    const BoundaryCommand cases[] = {
        {"a new texture",
         [&] {
             reopen(false);
             // The preview's own copy of the picture, held already, as for the
             // animation below: a preview is no part of what a command makes,
             // and shows nothing in a world with no room for it.
             ASSERT_NE(OMBREL_utilities_load_bitmap_from_file(sky.c_str()), 0);
             f.trwTextures_Populate();
             clickNode(*f.trwTextures, "MAP");
             f.trwTextures_NodeClick();
         },
         [&](bool refused) {
             platform_.prompts.answerOpenFile(sky);
             answerRefusal(refused);
             f.mnuTextureNew_Click();
         },
         [&] { return savedText() + std::to_string(f.trwTextures->Item("MAP")->childCount()); }},
        {"a new background",
         [&] {
             reopen(false);
             clickNode(*f.trwCamTrackBK, "BACKGROUND");
         },
         [&](bool refused) {
             platform_.prompts.answerOpenFile(sky);
             answerRefusal(refused);
             f.mnuCamTrkBkMenuNew_Click();
         },
         [&] { return savedText() + std::to_string(f.trwCamTrackBK->Item("BACKGROUND")->childCount()); }},
        {"a background's picture",
         [&] {
             reopen(false);
             background = OMBREL_background_create("sky", OMBREL_bitmap_load(sky.c_str(), -1));
             OMBREL_background_set_save_flag(background, 1);
             Globals::CurrSelEntityType = SelBackground;
             Globals::CurrSelEntityHandle = background;
         },
         [&](bool refused) {
             platform_.prompts.answerOpenFile(sea);
             answerRefusal(refused);
             f.cmbBkgMap_Click();
         },
         [&] { return savedText() + std::to_string(OMBREL_background_get_bitmap(background)); }},
        // The frame's own picture is held already: the animation and the
        // picture keyed with its blue are what Ok makes.
        {"an animation with a transparent colour",
         [&] {
             reopen(false);
             ASSERT_NE(OMBREL_bitmap_load(keyed.string().c_str(), -1), 0);
             ASSERT_NE(OMBREL_utilities_load_bitmap_from_file(keyed.string().c_str()), 0);  // the frame's preview
             f.trwTextures_Populate();
             clickNode(*f.trwTextures, "ANIMATION");
         },
         [&](bool refused) {
             platform_.prompts.answerWindow<formAnimation>([&](formAnimation& w) {
                 w.trwAnim->SetSelectedItem(w.DirectionNode(1));
                 platform_.prompts.answerOpenFiles({keyed.string()});
                 w.cmdInsert_Click();
                 w.trwAnim_NodeClick(w.FrameNode(w.Frames().Direction(1).at(0).Id));
                 w.chkTransparent->click();
                 platform_.prompts.answerWindow<textures::formTrnsClrPcr>([](textures::formTrnsClrPcr& p) {
                     p.Picture1_MouseDown(1, p.Picture1->width() * 3 / 4, p.Picture1->height() / 2);
                     p.cmdOK_Click();
                 });
                 w.cmdColor_Click();
                 answerRefusal(refused);
                 w.cmdOk_Click();
                 if (refused) w.cmdCancel_Click();
             });
             f.mnuTextureNew_Click();
         },
         [&] { return savedText() + std::to_string(f.trwTextures->Item("ANIMATION")->childCount()); }},
    };
    for (const BoundaryCommand& c : cases) ExpectRefusedShortAndMadeAtCount(c, platform_.prompts);
}

// A frame inserted into the animation editor loads its picture: refused in
// words in a world with no room left, inserted with room for the one picture.
TEST_F(FullWorldLoadsTest, AFramesPictureIsCountedBeforeItIsInserted) {
    Form1& f = StartEditor();
    reopen(false);
    const std::string frame = files.write("frame");
    f.trwTextures_Populate();
    clickNode(*f.trwTextures, "ANIMATION");
    platform_.prompts.answerWindow<formAnimation>([&](formAnimation& w) {
        for (const int32_t room : {0, 1}) {
            OMBREL_ext_limit_object_room(room);
            w.trwAnim->SetSelectedItem(w.DirectionNode(1));
            platform_.prompts.answerOpenFiles({frame});
            if (room == 0) platform_.prompts.answer(MsgResult::OK);
            w.cmdInsert_Click();
            if (room == 0) {
                EXPECT_EQ(platform_.prompts.shown().back().text, FullWorldMessage(1, 0));
            }
            EXPECT_EQ(w.Frames().Count(), room);
            EXPECT_EQ(OMBREL_ext_get_object_room(), 0);
        }
        OMBREL_ext_limit_object_room(-1);
        w.cmdCancel_Click();
    });
    f.mnuTextureNew_Click();
    EXPECT_EQ(LastErrDescription, "");
}

// The light-map batch counts the maps of every lit polygon before it starts.
TEST_F(FullWorldLoadsTest, ALightMapBatchIsCountedBeforeItStarts) {
    Form1& f = StartEditor();
    ExpectRefusedShortAndMadeAtCount(
        {"light maps",
         [&] {
             reopen(false);
             const int32_t floor = MakeGroup("floor", Globals::RootGrp);
             for (int i = 0; i < 3; ++i)
                 MakePolygon(floor, {{i * 5.0, 0}, {i * 5.0, 4}, {i * 5.0 + 4, 4}, {i * 5.0 + 4, 0}});
             const double at[3] = {0, 0, 20};
             OMBREL_light_create("lamp", at);
             // Drawn, as the user sees it: the lamp lights the squares from here on.
             ::UpdateCameras();
         },
         [&](bool refused) {
             platform_.prompts.answerWindow<frmLightMapParameterInput>([&](frmLightMapParameterInput& w) {
                 if (refused) platform_.prompts.answer(MsgResult::OK);
                 w.cmdCompute->click();
             });
             f.mnuLightMaps->trigger();
         },
         [&] { return savedText(); }},
        platform_.prompts);
}
