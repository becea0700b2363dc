/*
 * Shows a bitmap scaled into a frame and lets the user pick a colour from it with a pipette
 * cursor. Mode 0 works on the first selected polygon's bitmap: on OK after a pick it loads that
 * picture keyed with the colour's palette index, gives it to the polygon (or to every polygon of
 * the group with the same bitmap) and pushes one undo record. Mode 1 works on an animation frame's
 * file and only hands the chosen colour back. Form_Load must run first: it sets the bitmap, its
 * size and aspect, fits the picture and draws it; clicks and drags then read colours from the
 * drawn buffer, guarded by drawn_.
 */
#include "formTrnsClrPcr.h"

#include "PicturePreview.h"
#include "TexturePicture.h"

#include "AnimationFrames.h"
#include "TextureCommands.h"

#include "core/CoreError.h"
#include "core/EntityProcedures.h"
#include "core/Globals.h"
#include "core/GroupPolygonProcedures.h"
#include "core/ObjectRoom.h"
#include "core/WindowHooks.h"
#include "platform/colour.h"
#include "platform/error_trap.h"
#include "platform/prompts.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/BitmapUse.h"

#include "ombrel.h"

#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <vector>

namespace textures {
namespace {

constexpr int kFrameWidth = 317, kFrameHeight = 173;  // 4755 x 2595 twips at 96 dpi

}  // namespace

// The 32x32 picture starts transparent, so only the drawn tube and bulb show.
QCursor PipetteCursor() {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The glass tube from the tip at (8, 23) up to the right, the bulb at its end.
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8.5, 23.5), QPointF(19, 13));
    p.setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 22.5), QPointF(18, 14));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(60, 60, 60));
    p.drawEllipse(QPointF(22, 10), 4.5, 4.5);
    p.drawLine(QPointF(16, 12), QPointF(20, 16));
    p.end();
    // The hotspot (8, 23) is the tube's tip, so the pixel under the tip is the one picked.
    return QCursor(picture, 8, 23);
}

// ---- the picker

formTrnsClrPcr::formTrnsClrPcr(int32_t mode, QWidget* parent) : QDialog(parent), CurrMode(mode) {
    setObjectName("formTrnsClrPcr");
    setWindowTitle("Select Transparent Color.");
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    Frame1->setMinimumSize(kFrameWidth, kFrameHeight);
    // The filter lets a resize of the frame refit the picture; see eventFilter.
    Frame1->installEventFilter(this);
    Picture1 = new TexturePicture(Frame1);
    Picture1->setObjectName("Picture1");
    Picture1->setCursor(PipetteCursor());
    lblCLR = new QLabel(this);
    lblCLR->setObjectName("lblCLR");
    lblCLR->setFrameShape(QFrame::Box);
    lblCLR->setMinimumSize(80, 22);
    Check1 = new QCheckBox("Apply to all polygons with same bitmap.", this);
    Check1->setObjectName("Check1");
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    auto* row = new QHBoxLayout;
    row->addWidget(lblCLR);
    row->addStretch();
    row->addWidget(cmdOK);
    row->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1, 1);
    layout->addWidget(Check1);
    layout->addLayout(row);

    // Picture coordinates arrive as float and are truncated to whole pixels, e.g. 12.7 becomes 12.
    Picture1->MouseDown = [this](int button, int, float x, float y) {
        platform::runTrapped(this, [&] { Picture1_MouseDown(button, static_cast<int>(x), static_cast<int>(y)); });
    };
    Picture1->MouseMove = [this](int button, int, float x, float y) {
        platform::runTrapped(this, [&] { Picture1_MouseMove(button, static_cast<int>(x), static_cast<int>(y)); });
    };
    // A resize of the picture draws the bitmap again at the new size.
    Picture1->Resized = [this] { platform::runTrapped(this, [this] { Picture1_Paint(); }); };
    connect(cmdOK, &QPushButton::clicked, this, platform::trapped(this, [this] { cmdOK_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, platform::trapped(this, [this] { cmdCancel_Click(); }));
}

void formTrnsClrPcr::setLabelColour(int32_t colour) { SetBackColour(*lblCLR, colour); }

bool formTrnsClrPcr::Form_Load() {
    picked_ = confirmed_ = false;
    // The same-bitmap checkbox only concerns polygons, so mode 1 hides it.
    Check1->setVisible(CurrMode == 0);
    if (CurrMode == 0) {
        // SelPols is numbered from 1; with nothing selected, polygon 0 is passed on.
        const int32_t polygon = Globals::NumSelPols > 0 ? Globals::SelPols[1] : 0;
        const int32_t index = OMBREL_polygon_get_transparent_index(polygon);
        PickerBitmap = OMBREL_polygon_get_bitmap_handle(polygon);
        if (PickerBitmap == 0) {
            platform::msgBox(NoBitmapOnPolygon, platform::MsgButtons::OK, platform::MsgIcon::Information);
            return false;
        }
        // Without a transparent index the label shows the button-face colour while Color starts at
        // red; picked_ stays false, so OK changes nothing until a colour is picked.
        if (index == -1) {
            setLabelColour(ButtonFaceColour);
            Color = platform::rgb(255, 0, 0);
        } else {
            Color = Globals::BitmapIndexToRgb(index, PickerBitmap);
            setLabelColour(Color);
        }
    } else {
        // Mode 1 loads the frame's picture without a transparent index (-1), and the label shows
        // the colour the caller put in Color.
        PickerBitmap = FrameBitmap(FrameFile, -1);
        if (PickerBitmap == 0) return false;
        setLabelColour(Color);
    }
    PickerBitmapName = Globals::GetEntityName(PickerBitmap);
    BitmapWidth = OMBREL_bitmap_get_width(PickerBitmap);
    BitmapHeight = OMBREL_bitmap_get_height(PickerBitmap);
    // A bitmap without width or height ends the load, which also keeps the aspect from dividing by
    // zero; 200 x 100 gives 2.0.
    if (BitmapWidth <= 0 || BitmapHeight <= 0) return false;
    BitmapAspect = double(BitmapWidth) / BitmapHeight;
    FitPictureToFrame();
    Picture1_Paint();
    return true;
}

void formTrnsClrPcr::Picture1_Paint() {
    // drawn_ is true only when the engine's copy answers 0; until then ColourAt answers nothing.
    drawn_ = PickerBitmap != 0 && OMBREL_utilities_copy_bitmap_on_dc(Picture1->hDC(), PickerBitmap, 0, 0, Picture1->width(),
                                                                      Picture1->height()) == 0;
    Picture1->Refresh();
}

std::optional<int32_t> formTrnsClrPcr::ColourAt(int x, int y) const {
    // The colour comes from the scaled buffer as drawn, not from the bitmap's own pixels.
    const QImage& buffer = Picture1->buffer();
    if (!drawn_ || x < 0 || y < 0 || x >= buffer.width() || y >= buffer.height()) return std::nullopt;
    const QRgb c = buffer.pixel(x, y);
    return platform::rgb(qRed(c), qGreen(c), qBlue(c));
}

void formTrnsClrPcr::FitPictureToFrame() {
    const QRect inner = Frame1->contentsRect();
    if (inner.width() <= 0 || inner.height() <= 0 || BitmapAspect <= 0) return;
    int w = inner.width(), h = inner.height();
    // The picture keeps the bitmap's aspect inside the frame: an inner 300 x 160 with aspect 2.0
    // gives 1.875 < 2, so h = 150, placed 5 pixels down; aspect 1.0 gives w = 160, placed 70
    // pixels in. Neither side drops below 1.
    if (double(w) / h < BitmapAspect)
        h = std::max(1, static_cast<int>(std::lround(w / BitmapAspect)));
    else
        w = std::max(1, static_cast<int>(std::lround(h * BitmapAspect)));
    Picture1->setGeometry(inner.x() + (inner.width() - w) / 2, inner.y() + (inner.height() - h) / 2, w, h);
}

bool formTrnsClrPcr::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Frame1 && event->type() == QEvent::Resize) FitPictureToFrame();
    // The event still goes on to the base filter, so the frame handles its resize as usual.
    return QDialog::eventFilter(watched, event);
}

void formTrnsClrPcr::pick(int Button, int x, int y) {
    // Only button 1 picks; moves with any other button, or none, have no effect.
    if (Button != 1) return;
    // A drag that leaves the picture keeps the last colour picked on it.
    const std::optional<int32_t> colour = ColourAt(x, y);
    if (!colour) return;
    Color = *colour;
    picked_ = true;
    setLabelColour(Color);
}

void formTrnsClrPcr::Picture1_MouseDown(int Button, int x, int y) { pick(Button, x, y); }

void formTrnsClrPcr::Picture1_MouseMove(int Button, int x, int y) { pick(Button, x, y); }

void formTrnsClrPcr::cmdOK_Click() {
    // confirmed_ is set whether or not a colour was picked, so mode 1 returns Color, possibly the
    // one it was given.
    confirmed_ = true;
    // Without a pick there is no colour to make transparent.
    if (CurrMode == 0 && picked_) SetTransColor();
    accept();
}

void formTrnsClrPcr::SetTransColor() {
    using namespace Globals;
    const auto& window = core::windowHooks();
    // Nothing changes unless a single group is selected, the window's edit-geometry text reads
    // Polygon, and at least one polygon is selected.
    if (CurrSelEntityType != SelGroup || !window.editGeomText || window.editGeomText() != "Polygon") return;
    if (NumSelPols == 0) return;
    const int32_t polygon = SelPols[1], group = CurrSelEntityHandle;
    const int32_t index = RgbToBitmapIndex(Color, PickerBitmap);
    if (index == -1) return;  // not a colour of the picture
    // The picture keyed with the colour, where the world does not hold it yet.
    if (!core::RoomForObjects(BitmapLoadObjects(PickerBitmapName, index))) return;
    // The loaded-bitmap list is taken before FrameBitmap, so BitmapsLoadedSince gives the bitmaps
    // loaded after this point, and the record stores each of them.
    const std::vector<int32_t> before = undo::LoadedBitmaps();
    const int32_t keyed = FrameBitmap(PickerBitmapName, index);
    if (keyed == 0) core::raiseError("The bitmap " + PickerBitmapName + " could not be loaded again");

    auto record = std::make_unique<ActionUndoRedo>();
    record->ActionType = ActChngPolTrnsIndx;
    record->SetActionObjects();
    ActionChngPolTrnsIndx& change = *record->ChngPolTransIndx;
    change.SetSel_PolandFatherGrp(polygon, group);
    // The previous index is read from the polygon before its fill changes; the new one is read
    // only afterwards, at SetNewTrnsIndx.
    change.SetPrevTrnsIndx(OMBREL_bitmap_get_transparent_index(OMBREL_polygon_get_bitmap_handle(polygon)));
    if (Check1->isChecked()) change.SetAffectAllPolsWithSameMapNameFlag(true);
    for (int32_t added : undo::BitmapsLoadedSince(before)) change.SetLoadedBitmap(added);
    // With the checkbox ticked, only polygons of the selected group that show PickerBitmap are
    // refilled; other groups are not walked.
    if (Check1->isChecked()) {
        for (int32_t p = OMBREL_group_get_first_polygon(group); p != 0; p = OMBREL_group_get_next_polygon(group, p))
            if (OMBREL_polygon_get_bitmap_handle(p) == PickerBitmap) OMBREL_polygon_set_bitmap_fill(p, keyed);
    } else {
        OMBREL_polygon_set_bitmap_fill(polygon, keyed);
    }
    // Controls and views are updated before the record is pushed.
    core::callHook(window.setPolTransparentControls, true, Color);
    core::callHook(window.updateCameras);
    change.SetNewTrnsIndx(OMBREL_bitmap_get_transparent_index(OMBREL_polygon_get_bitmap_handle(polygon)));
    undo::Push(std::move(record));
}

void formTrnsClrPcr::cmdCancel_Click() { reject(); }

void PickPolygonTransparentColour(QWidget* owner) {
    formTrnsClrPcr picker(0, owner);
    // A failed load shows no dialog.
    if (picker.Form_Load()) platform::showModal(picker);
}

std::optional<int32_t> PickFrameTransparentColour(QWidget* owner, const std::string& frameFile, int32_t colour) {
    formTrnsClrPcr picker(1, owner);
    // FrameFile and Color are set before Form_Load, which reads both in mode 1.
    picker.FrameFile = frameFile;
    picker.Color = colour;
    if (!picker.Form_Load()) return std::nullopt;
    platform::showModal(picker);
    // Cancel leaves confirmed_ false and answers nothing; OK answers Color, which is the passed
    // colour when nothing was picked.
    if (!picker.Confirmed()) return std::nullopt;
    return picker.Color;
}

}  // namespace textures
