// The transparent-colour picker in its animation-frame mode: the picture shown
// with the bitmap's proportions, picks by the left button on the picture only,
// and the colour handed back only when the picker is confirmed.
#include "texture_commands_fixture.h"

#include "core/EntityProcedures.h"
#include "textures/AnimationFrames.h"
#include "textures/PicturePreview.h"
#include "textures/TexturePicture.h"
#include "textures/formTrnsClrPcr.h"

#include <QCheckBox>

#include <QGroupBox>
#include <QLabel>
#include <QPixmap>

#include <cstdlib>
#include <filesystem>
#include <utility>

namespace {

using textures::formTrnsClrPcr;

// Colours are packed with red in the low byte, as the picks below bear out: the red half comes
// back as 0x0000FF and the green half as 0x00FF00.
constexpr int32_t kRed = 0x0000FF, kGreen = 0x00FF00;

class PickerTest : public TextureCommandsFixture {
protected:
    // 4 x 2: the left half red, the right half green.
    std::string twoColours() {
        const auto path = folder() / "halves.bmp";
        const TestRgb r{255, 0, 0}, g{0, 255, 0};
        // Pixels are listed row by row, eight for the 4 x 2 bitmap, so columns 0-1 are red and
        // columns 2-3 green in both rows.
        writeBmp24(path, 4, 2, {r, r, g, g, r, r, g, g});
        return path.string();
    }

    // Picks at a fraction of the picture's width and half its height.
    static void pickAt(formTrnsClrPcr& w, double across, int button = 1) {
        // Coordinates are in the picture widget's own pixels, so the fraction lands in the same
        // half of the bitmap whatever size the picture was fitted to: 0.75 of a 200-pixel-wide
        // picture gives x 150, in the green half. Button 1 is the left button.
        w.Picture1_MouseDown(button, static_cast<int>(across * w.Picture1->width()), w.Picture1->height() / 2);
    }
};

// answerWindow queues a handler that runs once the picker window opens; PickFrameTransparentColour
// at the end is the call that opens it and returns what OK hands back.
TEST_F(PickerTest, APickOnThePictureIsHandedBackOnOk) {
    const std::string file = twoColours();
    platform_.prompts.answerWindow<formTrnsClrPcr>([&](formTrnsClrPcr& w) {
        EXPECT_EQ(w.windowTitle(), "Select Transparent Color.");
        // The frame mode builds the picker with the check box present but hidden.
        EXPECT_FALSE(w.Check1->isVisible()) << "the polygons' check box is for mode 0";
        pickAt(w, 0.75);
        EXPECT_EQ(w.Color, kGreen);
        // With button 2 the press is ignored, so the earlier green pick stands.
        pickAt(w, 0.25, 2);  // the right button picks nothing
        EXPECT_EQ(w.Color, kGreen);
        // A drag leaving the picture keeps the last colour picked on it.
        w.Picture1_MouseMove(1, w.Picture1->width() / 8, w.Picture1->height() / 2);
        // A move with the left button held picks as a press does: x at an eighth of the width
        // falls in the red half.
        EXPECT_EQ(w.Color, kRed);
        // Both moves fall outside the picture, x -3 and width + 2, and neither changes the colour.
        w.Picture1_MouseMove(1, -3, 2);
        w.Picture1_MouseMove(1, w.Picture1->width() + 2, 2);
        EXPECT_EQ(w.Color, kRed);
        // The swatch label's background follows each pick, so what is shown and Color stay in
        // step.
        EXPECT_EQ(textures::BackColour(*w.lblCLR), kRed);
        w.cmdOK_Click();
    });
    // The picker opens on ButtonFaceColour, yet OK hands back the last pick, kRed.
    EXPECT_EQ(textures::PickFrameTransparentColour(nullptr, file, textures::ButtonFaceColour), kRed);
}

TEST_F(PickerTest, CancelOrABitmapThatDoesNotLoadHandsNothingBack) {
    const std::string file = twoColours();
    platform_.prompts.answerWindow<formTrnsClrPcr>([&](formTrnsClrPcr& w) {
        pickAt(w, 0.75);
        // Cancel discards the green pick made just before.
        w.cmdCancel_Click();
    });
    // The result is nullopt, neither the starting kRed nor the discarded green.
    EXPECT_EQ(textures::PickFrameTransparentColour(nullptr, file, kRed), std::nullopt);
    // No window at all for a frame whose file does not load.
    EXPECT_EQ(textures::PickFrameTransparentColour(nullptr, (folder() / "none.bmp").string(), kRed), std::nullopt);
}

TEST_F(PickerTest, OkWithoutAPickHandsBackTheColourItOpenedWith) {
    const std::string file = twoColours();
    platform_.prompts.answerWindow<formTrnsClrPcr>([&](formTrnsClrPcr& w) {
        // Before any pick the swatch shows the starting colour passed to
        // PickFrameTransparentColour.
        EXPECT_EQ(textures::BackColour(*w.lblCLR), kGreen);
        w.cmdOK_Click();
    });
    EXPECT_EQ(textures::PickFrameTransparentColour(nullptr, file, kGreen), kGreen);
}

TEST_F(PickerTest, ThePictureKeepsTheBitmapsProportionsCentredInTheFrame) {
    const std::string file = twoColours();
    // Built directly in mode 1 rather than through the prompt queue, so the frame can be resized
    // by hand; Form_Load has to succeed before the picture holds the bitmap.
    formTrnsClrPcr w(1);
    w.FrameFile = file;
    ASSERT_TRUE(w.Form_Load());
    struct Case {
        int width, height;
        bool fillsHeight;
    } cases[] = {{400, 150, true}, {300, 200, false}, {200, 100, true}};
    for (const Case& c : cases) {
        w.Frame1->setFixedSize(c.width, c.height);
        // Refitting is called after each resize; the test does not wait on a resize event.
        w.FitPictureToFrame();
        // contentsRect leaves out the frame's border, so the fit is measured against the inner
        // area only.
        const QRect inner = w.Frame1->contentsRect();
        const QRect picture = w.Picture1->geometry();
        if (c.fillsHeight) {
            EXPECT_EQ(picture.height(), inner.height()) << c.width;
            // A tolerance of one pixel absorbs rounding: the width is twice the inner height only
            // to the nearest pixel.
            EXPECT_NEAR(picture.width(), 2 * inner.height(), 1) << c.width;
        } else {
            EXPECT_EQ(picture.width(), inner.width()) << c.width;
            EXPECT_NEAR(picture.height(), inner.width() / 2.0, 1) << c.width;
        }
        // Centring is checked on both axes, again within a pixel, since odd spare space cannot
        // split evenly.
        EXPECT_NEAR(picture.center().x(), inner.center().x(), 1);
        EXPECT_NEAR(picture.center().y(), inner.center().y(), 1);
    }
}

// ---- the polygon's bitmap (mode 0)

class PolygonPickerTest : public PickerTest {
protected:
    void SetUp() override {
        PickerTest::SetUp();
        // Polygon editing is set because PickPolygonTransparentColour changes nothing in other
        // edit modes, as the "Point" case below shows.
        window.editGeom = "Polygon";
        // The hook stores what the command last told the polygon-transparency controls; panel
        // starts at {false, -1} so an untouched panel can be told apart.
        core::windowHooks().setPolTransparentControls = [this](bool on, int32_t colour) {
            panel = {on, colour};
        };
        group = newGroup("g");
        // Left texels green, right texels blue.
        keyedPath = folder() / "keyed.bmp";
        // An 8-bit bitmap with palette black, green, blue and texels 1, 1, 2, 2: a pick at 0.75
        // lands on palette index 2, a pick at 0.25 on index 1.
        writeBmp8(keyedPath, 4, 1, {{0, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {1, 1, 2, 2});
        // Loaded with -1, the same value the bitmap reports after Undo, when it has no transparent
        // index.
        keyed = OMBREL_bitmap_load(keyedPath.c_str(), -1);
        ASSERT_NE(keyed, 0);
        // Seen from above: a red square below, the keyed one on top.
        const int32_t below = polygon(group, {{-6, -6, -1}, {-6, 6, -1}, {6, 6, -1}, {6, -6, -1}},
                                      {{0, 0}, {0, 0}, {0, 0}, {0, 0}});
        OMBREL_polygon_set_color_fill(below, 255, 0, 0);
        // The top square lies at z 0 above the red one at z -1, its UVs spreading the keyed bitmap
        // across it.
        top = polygon(group, {{-4, -4, 0}, {-4, 4, 0}, {4, 4, 0}, {4, -4, 0}}, {{0, 1}, {0, 0}, {1, 0}, {1, 1}}, keyed);
        selectGroup(group);
        // The picker reads the bitmap of the selected polygon, so top must be the selection.
        selectPolygons({top});
    }

    // Picks at a fraction of the picture's width, then OK.
    void pickAndConfirm(double across, bool allPolygons = false) {
        platform_.prompts.answerWindow<formTrnsClrPcr>([&](formTrnsClrPcr& w) {
            EXPECT_TRUE(w.Check1->isVisible());
            // Check1 chooses between changing only the selected polygon and every polygon of the
            // group that uses the same bitmap.
            w.Check1->setChecked(allPolygons);
            pickAt(w, across);
            w.cmdOK_Click();
        });
        textures::PickPolygonTransparentColour(nullptr);
    }

    // What the middle of the keyed square's right half shows from above.
    QRgb rightHalf() {
        // Renders a 64 x 48 surface from a camera 10 units above the origin looking straight down.
        const int32_t surface = OMBREL_ext_surface_create(64, 48);
        const int32_t camera = OMBREL_camera_create("down");
        OMBREL_camera_set_location(camera, 0, 0, 10);
        OMBREL_camera_set_direction(camera, 0, 0, -1);
        OMBREL_camera_set_zoom(camera, 90);
        EXPECT_EQ(OMBREL_engine_render_on_dc(surface, camera), surface);
        uint8_t* px = nullptr;
        int32_t w = 0, h = 0, stride = 0;
        OMBREL_ext_surface_get_pixels(surface, &px, &w, &h, &stride);
        // Row 24 and column 40 of a 4-byte-per-pixel surface: the vertical middle, right of
        // centre; the three bytes are read as red, green, blue.
        const uint8_t* p = px + 24 * stride + 40 * 4;
        const QRgb colour = qRgb(p[0], p[1], p[2]);
        // The surface is destroyed before returning, so each call leaves the engine's object count
        // as it found it.
        OMBREL_ext_surface_destroy(surface);
        return colour;
    }

    // Up to 8 per channel is allowed, since a rendered colour need not match the texel exactly.
    static bool near(QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
               std::abs(qBlue(a) - qBlue(b)) <= 8;
    }

    std::pair<bool, int32_t> panel{false, -1};
    std::filesystem::path keyedPath;
    int32_t group = 0, keyed = 0, top = 0;
};

TEST_F(PolygonPickerTest, APickedColourShowsWhatLiesBehindAndUndoTakesItBack) {
    ASSERT_TRUE(near(rightHalf(), qRgb(0, 0, 255)));
    pickAndConfirm(0.75);

    const int32_t now = OMBREL_polygon_get_bitmap_handle(top);
    // Index 2 is blue's palette entry, the colour under the 0.75 pick.
    EXPECT_EQ(OMBREL_bitmap_get_transparent_index(now), 2);
    // Blue is reported as 0xFF0000 in the low-byte-red packing.
    EXPECT_EQ(panel, std::make_pair(true, 0xFF0000));
    EXPECT_TRUE(near(rightHalf(), qRgb(255, 0, 0))) << "the red square behind shows through";
    ASSERT_EQ(recordsHeld(), 1);

    // The record is popped and undone directly: the bitmap goes back to having no transparent
    // index and the panel is turned off.
    Globals::UndoRedoStack->Pop()->UndoAction();
    EXPECT_EQ(OMBREL_bitmap_get_transparent_index(OMBREL_polygon_get_bitmap_handle(top)), -1);
    EXPECT_FALSE(panel.first);
    EXPECT_TRUE(near(rightHalf(), qRgb(0, 0, 255)));
}

TEST_F(PolygonPickerTest, OkWithoutAPickOrOutsidePolygonEditingChangesAndRecordsNothing) {
    platform_.prompts.answerWindow<formTrnsClrPcr>([](formTrnsClrPcr& w) {
        // The form's default Color equals kRed, the packing of pure red.
        EXPECT_EQ(w.Color, 0x0000FF) << "pure red stands for no colour yet";
        w.cmdOK_Click();
    });
    textures::PickPolygonTransparentColour(nullptr);
    // Outside polygon editing a pick confirmed with OK is ignored too.
    window.editGeom = "Point";
    pickAndConfirm(0.75);
    // The handle is unchanged, so no keyed copy of the bitmap was made by either call.
    EXPECT_EQ(OMBREL_polygon_get_bitmap_handle(top), keyed);
    EXPECT_EQ(recordsHeld(), 0);
    EXPECT_EQ(panel.second, -1);
}

TEST_F(PolygonPickerTest, EveryPolygonOfTheGroupWithTheBitmapTakesTheColourWhenAsked) {
    // twin shares the keyed bitmap in the same group, other has its own bitmap, and elsewhere
    // shares the bitmap but sits in another group.
    const int32_t twin = quad(group, 9, 9, {0, 0}, {1, 1}, keyed);
    const int32_t other = quad(group, 12, 12, {0, 0}, {1, 1}, loadBitmap("other"));
    const int32_t elsewhere = quad(newGroup("h"), 15, 15, {0, 0}, {1, 1}, keyed);
    const int32_t otherBitmap = OMBREL_polygon_get_bitmap_handle(other);
    // 0.25 picks green, palette index 1, with the check box on.
    pickAndConfirm(0.25, true);
    const int32_t now = OMBREL_polygon_get_bitmap_handle(top);
    EXPECT_EQ(OMBREL_bitmap_get_transparent_index(now), 1);
    // twin gets the very same new handle, so one keyed bitmap is shared rather than one made per
    // polygon.
    EXPECT_EQ(OMBREL_polygon_get_bitmap_handle(twin), now);
    EXPECT_EQ(OMBREL_polygon_get_bitmap_handle(other), otherBitmap);
    // Only the selected group is searched, so elsewhere keeps the unkeyed bitmap.
    EXPECT_EQ(OMBREL_polygon_get_bitmap_handle(elsewhere), keyed);
}

TEST_F(PolygonPickerTest, ABitmapWithALongPathIsLoadedAgainWithItsWholeName) {
    // A path of 300 bytes and more: the reload goes by the bitmap's whole engine name.
    const auto path = files.deepFolder(300) / "keyed long.bmp";
    std::filesystem::copy_file(keyedPath, path);
    const int32_t deep = OMBREL_bitmap_load(path.c_str(), -1);
    ASSERT_NE(deep, 0);
    OMBREL_polygon_set_bitmap_fill(top, deep);
    pickAndConfirm(0.75);
    const int32_t now = OMBREL_polygon_get_bitmap_handle(top);
    // A different handle: the keyed picture is a fresh load, not the old bitmap altered in place.
    EXPECT_NE(now, deep);
    EXPECT_EQ(OMBREL_bitmap_get_transparent_index(now), 2);
    // The new bitmap is known by the whole long path, not a shortened one.
    EXPECT_EQ(Globals::FindBitmapFilePath(now), path.string());
    ASSERT_EQ(recordsHeld(), 1);
    Globals::UndoRedoStack->Pop()->UndoAction();
    // Undo puts back the very handle the polygon had before.
    EXPECT_EQ(OMBREL_polygon_get_bitmap_handle(top), deep);
}

// The picture keyed with the picked colour is counted before it is loaded: a
// world with no room for it says so and keeps the polygon and the history as
// they were; with room for the one picture, the colour is taken. (The picker
// draws on a surface of its own while it is open: one object more.)
TEST_F(PolygonPickerTest, AKeyedPictureTheWorldCannotHoldIsRefusedInWords) {
    // With room 1 the picker's own surface takes the one free object and leaves 0 for the keyed
    // picture; with room 2 one is left, enough.
    for (const int32_t room : {1, 2}) {
        SCOPED_TRACE(room);
        OMBREL_ext_limit_object_room(room);
        platform_.prompts.answerWindow<formTrnsClrPcr>([&](formTrnsClrPcr& w) {
            pickAt(w, 0.75);
            // OK is queued only for the refusal message that room 1 brings up.
            if (room == 1) platform_.prompts.answer(platform::MsgResult::OK);
            w.cmdOK_Click();
        });
        textures::PickPolygonTransparentColour(nullptr);
        // Room 1: 1 before, 0 with the picker open, 1 after its surface is freed. Room 2: one goes
        // to the surface, one to the keyed picture, and the freed surface leaves 1.
        EXPECT_EQ(OMBREL_ext_get_object_room(), 1) << "the picker's surface went with it";
        // A refusal is shown as a message; no error description is set.
        EXPECT_EQ(Globals::LastErrDescription, "");
        if (room == 1) {
            EXPECT_EQ(platform_.prompts.shown().back().text,
                      "The world is full: this command needs 1 objects and the world can hold only 0 more.");
            EXPECT_EQ(OMBREL_polygon_get_bitmap_handle(top), keyed);
            EXPECT_EQ(recordsHeld(), 0);
        } else {
            EXPECT_EQ(OMBREL_bitmap_get_transparent_index(OMBREL_polygon_get_bitmap_handle(top)), 2);
            EXPECT_EQ(recordsHeld(), 1);
        }
        // -1 lifts the limit again.
        OMBREL_ext_limit_object_room(-1);
    }
}

TEST_F(PolygonPickerTest, APolygonWithoutABitmapIsSaidAndNoPickerOpens) {
    // A colour fill takes the place of the polygon's bitmap.
    OMBREL_polygon_set_color_fill(top, 1, 2, 3);
    platform_.prompts.answer(platform::MsgResult::OK);
    textures::PickPolygonTransparentColour(nullptr);
    // Exactly one prompt, the message, so no picker window was opened.
    ASSERT_EQ(platform_.prompts.shown().size(), 1u);
    EXPECT_EQ(platform_.prompts.shown()[0].text, "Selected polygon doesn't have a bitmap assigned to it.");
}

TEST(PipetteCursor, ItsTipIsTheHotSpot) {
    // Qt needs an application object before a pixmap-backed cursor can be built, so this runs
    // first.
    platform::doubles::testApplication();
    const QCursor cursor = textures::PipetteCursor();
    EXPECT_EQ(cursor.hotSpot(), QPoint(8, 23));
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
    // The hot-spot pixel must be opaque, so the click point is on the drawn tip.
    EXPECT_NE(cursor.pixmap().toImage().pixelColor(8, 23).alpha(), 0) << "the tip is drawn";
}

}  // namespace
