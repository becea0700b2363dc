// The numeric transform dialog's window: its frames and fields, opening, keys and
// the one undo record of its closing.
#include "frmTransformParameters.h"

#include "SelectionPlacements.h"

#include "EditModes.h"

#include "core/EntityLocations.h"
#include "core/EntityProcedures.h"
#include "core/Globals.h"
#include "core/Maths.h"
#include "core/SelectionCentres.h"
#include "core/TrackProcedures.h"
#include "core/WindowProcedures.h"
#include "platform/NumericField.h"
#include "platform/error_trap.h"
#include "platform/prompts.h"
#include "platform/window_placement.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/SharedObjects.h"

#include "ombrel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace {

// ASCII codes for Enter and Escape, the values the KeyAscii handlers compare against.
constexpr int kEnter = 13;
constexpr int kEscape = 27;

using Fields = std::array<platform::NumericField*, 3>;

// Takes start by value, so the caller's point (IniLoc in the closing record) is left untouched and
// the sum comes back as a new point.
Point3d movedFrom(Point3d start, const Point3d& offset) {
    Maths::AddVector(start, offset);
    return start;
}

// Builds one group box with a grid of three rows, X, Y and Z, each a label and a NumericField.
// Each field, its line edit and its spinner are written into the caller's arrays at the row index,
// so the dialog's txt* and updwn* arrays point into the fields built here. Every text starts at
// "0.0" until a SetParams step replaces it.
QGroupBox* makeFrame(QWidget* owner, const char* name, const char* caption, Fields& fields,
                     std::array<QLineEdit*, 3>& texts, std::array<platform::UpDown*, 3>& spinners, const char* textName,
                     const char* spinName, platform::NumericField::Options options) {
    auto* frame = new QGroupBox(QString::fromLatin1(caption), owner);
    frame->setObjectName(QString::fromLatin1(name));
    auto* grid = new QGridLayout(frame);
    const char* labels[] = {"X:", "Y:", "Z:"};
    for (int i = 0; i < 3; ++i) {
        auto* field = new platform::NumericField(options, frame);
        const std::size_t k = static_cast<std::size_t>(i);
        fields[k] = field;
        texts[k] = field->text();
        spinners[k] = field->spinner();
        // Object names carry the row, e.g. textName "txtOffset" with i 2 gives "txtOffset(2)".
        field->text()->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(textName)).arg(i));
        field->spinner()->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(spinName)).arg(i));
        field->text()->setText(QStringLiteral("0.0"));
        grid->addWidget(new QLabel(QString::fromLatin1(labels[i]), frame), i, 0);
        grid->addWidget(field, i, 1);
    }
    return frame;
}

// Exact comparison: (1, 1, 2) or (1, 1, 0.999) counts as a change, and only an exact (1, 1, 1)
// lets the closing step skip a scale record.
bool allOnes(const Point3d& f) { return f[0] == 1 && f[1] == 1 && f[2] == 1; }

using core::groupLocation;

}  // namespace

// All six frames are built and laid out side by side. Form_Load hides them all and shows only the
// pair for TransformType, so one constructor serves the move, rotate and scale variants.
frmTransformParameters::frmTransformParameters(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmTransformParameters"));
    setModal(true);
    using Opt = platform::NumericField::Options;
    // Only the Absolute spinners apply at once; no field of this dialog copies on
    // change but the rotate and scale ones.
    frmMove1 = makeFrame(this, "frmMove1", "Absolute", fldAbsolute, txtAbsolute, updwn, "txtAbsolute", "updwn",
                         Opt{true, 1, false, true, platform::kLengths});
    frmMove2 = makeFrame(this, "frmMove2", "Offset", fldOffset, txtOffset, updwnOffset, "txtOffset", "updwnOffset",
                         Opt{false, 1, false, true, platform::kLengths});
    frmRotate1 = makeFrame(this, "frmRotate1", "World Space", fldWRotate, txtWRotate, updwnWRotate, "txtWRotate",
                           "updwnWRotate", Opt{false, 1, true, true});
    frmRotate2 = makeFrame(this, "frmRotate2", "Object Space", fldORotate, txtORotate, updwnORotate, "txtORotate",
                           "updwnORotate", Opt{false, 1, true, true});
    frmScale1 = makeFrame(this, "frmScale1", "World Space", fldWScale, txtWScale, updwnWScale, "txtWScale",
                          "updwnWScale", Opt{false, 0.1, true, true, platform::kScaleFactors});
    frmScale2 = makeFrame(this, "frmScale2", "Object Space", fldOScale, txtOScale, updwnOScale, "txtOScale",
                          "updwnOScale", Opt{false, 0.1, true, true, platform::kScaleFactors});
    auto* layout = new QHBoxLayout(this);
    for (QGroupBox* f : {frmMove1, frmMove2, frmRotate1, frmRotate2, frmScale1, frmScale2}) layout->addWidget(f);
    // Beside a small screen's workspace panel the two frames stand one above the other.
    platform::StackWhereNarrow(*this, *layout);

    // Fields act only from the end of Form_Load, whose guard sets FormLoaded, until done() sets
    // unloaded_. Edits made while the dialog is filling its own fields, or while it closes, are
    // therefore ignored.
    auto active = [this] { return FormLoaded && !unloaded_; };
    for (int i = 0; i < 3; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        for (const Fields* set : {&fldAbsolute, &fldOffset, &fldWRotate, &fldORotate, &fldWScale, &fldOScale})
            (*set)[k]->active = active;
        // i is captured by value so that each row's handler keeps its own index. Each apply goes
        // through trap, which does nothing once unloaded_ is set.
        fldAbsolute[k]->apply = [this, i] { trap([&] { txtAbsolute_LostFocus(i); }); };
        fldOffset[k]->apply = [this, i] { trap([&] { txtOffset_LostFocus(i); }); };
        fldWRotate[k]->apply = [this, i] { trap([&] { txtWRotate_LostFocus(i); }); };
        // The object-space rows are routed to the world-space handlers. Those handlers ignore the
        // index and run ApplyRotation or ApplyScale, so any rotate or scale row applies the whole
        // frame.
        fldORotate[k]->apply = [this, i] { trap([&] { txtWRotate_LostFocus(i); }); };
        fldWScale[k]->apply = [this, i] { trap([&] { txtWScale_LostFocus(i); }); };
        fldOScale[k]->apply = [this, i] { trap([&] { txtWScale_LostFocus(i); }); };
    }
}

frmTransformParameters::~frmTransformParameters() = default;

void frmTransformParameters::trap(const std::function<void()>& body, platform::TrapSite site) {
    // A field that loses focus as the window closes would otherwise apply an edit after the
    // closing record has been pushed.
    if (unloaded_) return;  // a field losing the focus as the window closes applies nothing
    platform::runTrapped(this, body, site);
}

void frmTransformParameters::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Form_Load runs on the first show only. A later show event would otherwise reset the
    // session's sums and reread the centre taken at open.
    if (loadedOnce_) return;
    loadedOnce_ = true;
    trap([this] { Form_Load(); });
}

void frmTransformParameters::keyPressEvent(QKeyEvent* event) {
    // Escape goes through Form_KeyPress's close(). QDialog turns that into done(), so Escape still
    // ends in Form_Unload and its closing record.
    if (event->key() == Qt::Key_Escape) {
        Form_KeyPress(kEscape);
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmTransformParameters::Form_KeyPress(int KeyAscii) {
    if (KeyAscii == kEscape) close();
}

void frmTransformParameters::done(int result) {
    // Form_Unload runs at most once however often done() is called. unloaded_ is set only after it
    // runs and before QDialog::done hides the window, so the record is pushed first and any focus
    // loss during hiding applies nothing.
    if (!unloaded_) {
        platform::runTrapped(this, [this] { Form_Unload(); });
        unloaded_ = true;
    }
    QDialog::done(result);
}

void frmTransformParameters::Form_Load() {
    FormLoaded = false;
    // The guard sets FormLoaded on every exit from Form_Load, including an exception, so the
    // fields become active even if setup fails partway.
    struct LoadedOnExit {
        bool& flag;
        ~LoadedOnExit() { flag = true; }
    } loaded{FormLoaded};
    // The sums start at identity (factors 1, offsets 0, no steps), which is what the closing
    // step's no-change tests compare against.
    ScaleChng = TrkScaleChng = objScaleChng_ = {1, 1, 1};
    movedBy_ = {0, 0, 0};
    RotationSteps.clear();
    NumRotationSteps = 0;
    for (QGroupBox* f : {frmMove1, frmMove2, frmRotate1, frmRotate2, frmScale1, frmScale2}) f->hide();
    // The centre for a multiple selection or a track is fixed here, before any edit moves it.
    // Later turns and scales are recorded about this point, not about a centre recomputed at
    // close.
    openCentre_ = Globals::CurrSelEntityType == SelMultiple ? Globals::SelObjsAvgCenter : Globals::TrkCenter;
    if (Globals::CurrSelEntityType == SelGroup) iniGrpLoc_ = groupLocation(Globals::CurrSelEntityHandle);
    // Read before the first edit, so that opening and closing costs nothing.
    openPlacements_ = {};
    placementsRead_ = false;
    switch (TransformType) {
    case MoveTransform:
        frmMove1->show();
        frmMove2->show();
        frmMove_SetParams();
        break;
    case RotateTransform:
        frmRotate1->show();
        frmRotate2->show();
        frmRotate_SetParams();
        break;
    case ScaleTransform:
        frmScale_SetParams();
        frmScale1->show();
        frmScale2->show();
        break;
    default: break;
    }
}

// Starts from the current TargetLoc. An Object-mode selection of another kind keeps that value
// rather than a zero point.
Point3d frmTransformParameters::ReferencePoint() const {
    using namespace Globals;
    const int32_t h = CurrSelEntityHandle;
    Point3d p = TargetLoc;
    switch (transform::CurrentEditMode()) {
    case transform::EditMode::Point: p = SelPtsAvgCenter; break;
    case transform::EditMode::Polygon: p = SelPolsAvgCenter; break;
    case transform::EditMode::TrackPoint: p = SelTrkPtsAvgCenter; break;
    case transform::EditMode::Object:
        switch (CurrSelEntityType) {
        case SelGroup: OMBREL_group_get_center_of_mass(h, p.data()); break;
        case SelCamera: OMBREL_camera_get_location1(h, p.data()); break;
        case SelLight: OMBREL_light_get_location(h, p.data()); break;
        case SelTrack: GetTrackCenter(h, p); break;
        case SelMultiple: p = SelObjsAvgCenter; break;
        default: break;
        }
        break;
    }
    return p;
}

void frmTransformParameters::frmMove_SetParams() {
    TargetLoc = ReferencePoint();
    // Target, start and final location all begin at the reference point, so a session with no edit
    // has equal start and end.
    IniLoc = FnlLoc = TargetLoc;
    for (std::size_t i = 0; i < 3; ++i) {
        txtAbsolute[i]->setText(platform::NumberText(TargetLoc[i]));
        // Each spinner's Tag holds the text shown. Absolute starts at the reference point and
        // Offset at 0.
        updwn[i]->Tag = txtAbsolute[i]->text();
        txtOffset[i]->setText(QStringLiteral("0"));
        updwnOffset[i]->Tag = QStringLiteral("0");
    }
}

// The object-space frame is shown but disabled, so only the world-space row values can be typed.
void frmTransformParameters::frmRotate_SetParams() { frmRotate2->setEnabled(false); }

void frmTransformParameters::frmScale_SetParams() {
    frmScale2->setEnabled(false);
    for (std::size_t i = 0; i < 3; ++i) {
        txtOScale[i]->setText(QStringLiteral("1"));
        updwnOScale[i]->Tag = QStringLiteral("1");
        txtWScale[i]->setText(QStringLiteral("1"));
        updwnWScale[i]->Tag = QStringLiteral("1");
    }
    // In geometry editing no dimensions are read and IniDim keeps its last value. Otherwise only
    // tracks and groups read theirs, and FnlDim starts equal to IniDim.
    if (transform::IsEditGeometry()) return;
    if (Globals::CurrSelEntityType == SelTrack) Globals::GetTrackDimensions(Globals::CurrSelEntityHandle, IniDim);
    else if (Globals::CurrSelEntityType == SelGroup) OMBREL_group_get_dimensions(Globals::CurrSelEntityHandle, IniDim.data());
    FnlDim = IniDim;
}

void frmTransformParameters::txtAbsolute_KeyPress(int Index, int KeyAscii) {
    // Enter applies the row exactly as losing focus does.
    if (KeyAscii == kEnter) ApplyAbsolute(Index);
}
void frmTransformParameters::txtAbsolute_LostFocus(int Index) { ApplyAbsolute(Index); }
void frmTransformParameters::txtOffset_KeyPress(int Index, int KeyAscii) {
    if (KeyAscii == kEnter) ApplyOffset(Index);
}
void frmTransformParameters::txtOffset_LostFocus(int Index) { ApplyOffset(Index); }
void frmTransformParameters::txtWRotate_KeyPress(int Index, int KeyAscii) {
    if (KeyAscii == kEnter) txtWRotate_LostFocus(Index);
}
// The row index is ignored because the rotation is applied from all three fields at once; the same
// holds for scale below.
void frmTransformParameters::txtWRotate_LostFocus(int) { ApplyRotation(); }
void frmTransformParameters::txtWScale_KeyPress(int Index, int KeyAscii) {
    if (KeyAscii == kEnter) txtWScale_LostFocus(Index);
}
void frmTransformParameters::txtWScale_LostFocus(int) { ApplyScale(); }

void frmTransformParameters::Form_Unload() {
    // FormLoaded drops to false on every exit, even if the record step throws, so no field acts
    // during the rest of closing.
    struct ClosedOnExit {
        bool& flag;
        ~ClosedOnExit() { flag = false; }
    } closed{FormLoaded};
    PushClosingRecord();
}

// Chooses at most one undo record from the edit mode and the current tool. A move needs placements
// to have been read, a rotation needs at least one step, and a scale needs a factor other than
// exactly 1. The guard clears the session on every return path, including the early returns and
// the case where nothing is pushed.
void frmTransformParameters::PushClosingRecord() {
    using namespace Globals;
    const int32_t kind = CurrSelEntityType, h = CurrSelEntityHandle;
    const int32_t tool = CurrToolMode;
    auto addSteps = [this](auto& action) {
        for (const RotationStep& s : RotationSteps) action.AddRotation(s.Angle, s.Axis);
    };
    struct SessionEnds {
        frmTransformParameters& d;
        ~SessionEnds() { d.ClearSession(); }
    } ends{*this};
    // A record that changes nothing would only push an older one out of the history.
    const bool hasSteps = NumRotationSteps > 0;
    const bool moved = tool == ToolMove && placementsRead_;
    const transform::EditMode mode = transform::CurrentEditMode();
    undo::Placements closing;
    // Placements are compared only if an edit read them. Without that read, closing stays empty
    // and no move record can be made, because moved needs placementsRead_.
    if (placementsRead_) {
        closing = transform::ReadSelectionPlacements(mode);
        // Whatever the fields said (+1 then -1, a scale across a plane the points
        // lie in, a turn and its reverse), every number is where it was, up to
        // the rounding the way there and back left, which goes too.
        if (openPlacements_.WithinRoundingOf(closing)) {
            ReturnToOpenPlacements();
            return;
        }
    }
    // The lambda moves openPlacements_ out; each branch calls it at most once, and ClearSession
    // resets the emptied member afterwards.
    auto exact = [this, &closing](auto& action) { action.SetPlacements(std::move(openPlacements_), std::move(closing)); };
    switch (mode) {
    case transform::EditMode::Point: {
        // With no points selected nothing is recorded, whatever the fields show.
        if (NumSelPts <= 0) return;
        if (moved) {
            auto r = ActionUndoRedo::New(ActMoveGrpPoints);
            r->MoveGrpPoints->SetMovedPtsToCurrSelPts();
            r->MoveGrpPoints->SetFrmLoc(IniLoc);
            // The point record's end is the start plus the summed offsets; e.g. IniLoc (1, 2, 3)
            // with movedBy_ (0.5, 0, -1) gives (1.5, 2, 2).
            r->MoveGrpPoints->SetToLoc(movedFrom(IniLoc, movedBy_));
            exact(*r->MoveGrpPoints);
            undo::Push(std::move(r));
        } else if (tool == ToolRotate && hasSteps) {
            auto r = ActionUndoRedo::New(ActRotateGrpPoints);
            r->RotateGrpPoints->SetRotatedPtsParentGrp(h);
            r->RotateGrpPoints->SetRotatedPtsToCurrSelPts();
            addSteps(*r->RotateGrpPoints);
            exact(*r->RotateGrpPoints);
            undo::Push(std::move(r));
        } else if (tool == ToolScale && !allOnes(ScaleChng)) {
            auto r = ActionUndoRedo::New(ActScaleGrpPoints);
            r->ScaleGrpPoints->SetScaledPtsToCurrSelPts();
            r->ScaleGrpPoints->SetScaleChng(ScaleChng);
            exact(*r->ScaleGrpPoints);
            undo::Push(std::move(r));
        }
        break;
    }
    case transform::EditMode::Polygon: {
        if (NumSelPols <= 0) return;
        if (moved) {
            auto r = ActionUndoRedo::New(ActMoveGrpPols);
            r->MoveGrpPols->SetMovedWeldedPtsToCurrWeldedPts();
            r->MoveGrpPols->SetFrmLoc(IniLoc);
            r->MoveGrpPols->SetToLoc(movedFrom(IniLoc, movedBy_));
            exact(*r->MoveGrpPols);
            undo::Push(std::move(r));
        } else if (tool == ToolRotate && hasSteps) {
            auto r = ActionUndoRedo::New(ActRotateGrpPols);
            r->RotateGrpPols->SetRotatedPolsParentGrp(h);
            r->RotateGrpPols->SetRotatedWeldedPtsToCurrWeldedPts();
            addSteps(*r->RotateGrpPols);
            exact(*r->RotateGrpPols);
            undo::Push(std::move(r));
        } else if (tool == ToolScale && !allOnes(ScaleChng)) {
            auto r = ActionUndoRedo::New(ActScaleGrpPols);
            r->ScaleGrpPols->SetScaledWeldedPtsToCurrWeldedPts();
            r->ScaleGrpPols->SetScaleChng(ScaleChng);
            exact(*r->ScaleGrpPols);
            undo::Push(std::move(r));
        }
        break;
    }
    case transform::EditMode::TrackPoint: {
        if (NumSelTrkPts <= 0) return;
        if (moved) {
            auto r = ActionUndoRedo::New(ActMoveTrkPts);
            r->MoveTrkPts->SetMovedTrkPtsToCurrSelTrkPts();
            r->MoveTrkPts->SetFrmLoc(IniLoc);
            // Track points record FnlLoc as the end rather than the start plus the summed offsets.
            r->MoveTrkPts->SetToLoc(FnlLoc);
            exact(*r->MoveTrkPts);
            undo::Push(std::move(r));
        } else if (tool == ToolRotate && hasSteps) {
            auto r = ActionUndoRedo::New(ActRotateTrkPts);
            r->RotateTrkPts->SetRotatedTrkPtsToCurrSelTrkPts();
            addSteps(*r->RotateTrkPts);
            exact(*r->RotateTrkPts);
            undo::Push(std::move(r));
        } else if (tool == ToolScale && !allOnes(TrkScaleChng)) {
            auto r = ActionUndoRedo::New(ActScaleTrkPts);
            r->ScaleTrkPts->SetScaledTrkPtsToCurrSelPts();
            r->ScaleTrkPts->SetScaleChng(TrkScaleChng);
            exact(*r->ScaleTrkPts);
            undo::Push(std::move(r));
        }
        break;
    }
    case transform::EditMode::Object: {
        // Any other selection kind leaves the history unchanged.
        if (kind != SelGroup && kind != SelCamera && kind != SelTrack && kind != SelLight && kind != SelMultiple) return;
        if (moved) {
            // A group's record holds its true locations, not the centre of mass shown.
            const Point3d from = kind == SelGroup ? iniGrpLoc_ : IniLoc;
            // A group's end location is read from the group now, after all edits.
            const Point3d to = kind == SelGroup ? groupLocation(h) : FnlLoc;
            auto r = ActionUndoRedo::New(ActMove);
            r->Move->SetMovedEntity(kind, h);
            r->Move->SetFrmLoc(from);
            r->Move->SetToLoc(to);
            r->Move->SetMovedBy(movedBy_);
            exact(*r->Move);
            undo::Push(std::move(r));
        } else if (tool == ToolRotate && hasSteps) {
            auto r = ActionUndoRedo::New(ActRotate);
            r->Rotate->SetRotatedEntity(kind, h);
            // Only multiple selections and tracks carry a centre: the one taken at open, for
            // example SelObjsAvgCenter when a multiple selection was opened.
            if (kind == SelMultiple || kind == SelTrack) r->Rotate->SetRotCenter(openCentre_);
            addSteps(*r->Rotate);
            exact(*r->Rotate);
            undo::Push(std::move(r));
        } else if (tool == ToolScale && (kind == SelGroup || kind == SelTrack || kind == SelMultiple) &&
                   !allOnes(objScaleChng_)) {
            auto r = ActionUndoRedo::New(ActScale);
            r->ScaleObj->SetScaledEntity(kind, h);
            r->ScaleObj->SetScaleChng(objScaleChng_);
            exact(*r->ScaleObj);
            // The centre is set after the placements, and before the push, for the same two kinds
            // that carry a rotation centre.
            if (kind == SelMultiple || kind == SelTrack) r->ScaleObj->SetScaleCenter(openCentre_);
            undo::Push(std::move(r));
        }
        break;
    }
    }
}

// Returns every sum to identity and drops the placements read, so a later session starts fresh.
void frmTransformParameters::ClearSession() {
    RotationSteps.clear();
    NumRotationSteps = 0;
    ScaleChng = TrkScaleChng = objScaleChng_ = {1, 1, 1};
    movedBy_ = {0, 0, 0};
    openPlacements_ = {};
    placementsRead_ = false;
}

namespace transform {

bool TransformDialogQualifies(int32_t toolMode, int32_t kind, int button) {
    // A multiple selection qualifies only with button 2 and a tool from ToolMove through
    // ToolScale. For single entities, cameras and lights qualify for move and rotate, but only
    // groups and tracks for scale; e.g. ToolScale with SelCamera gives false.
    if (kind == SelMultiple) return button == 2 && toolMode >= ToolMove && toolMode <= ToolScale;
    if (toolMode == ToolMove || toolMode == ToolRotate)
        return kind == SelGroup || kind == SelCamera || kind == SelTrack || kind == SelLight;
    if (toolMode == ToolScale) return kind == SelGroup || kind == SelTrack;
    return false;
}

void OpenTransformDialog(QWidget* owner, int32_t transformType) {
    static const char* captions[] = {"Move Transform", "Rotate Transform", "Scale Transform"};
    // A type outside 0 to 2 returns without building a dialog; the same range indexes captions.
    if (transformType < 0 || transformType > 2) return;
    // The dialog lives on the stack and is destroyed when this function returns. The entity panel
    // is refilled after showModal returns, so it shows whatever the session left.
    frmTransformParameters dialog(owner);
    dialog.TransformType = transformType;
    dialog.setWindowTitle(QString::fromLatin1(captions[transformType]));
    platform::showModal(dialog);
    Globals::RefillEntityPanel();
}

}  // namespace transform
