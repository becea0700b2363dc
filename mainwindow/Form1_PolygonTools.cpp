// The polygon frame's construction tools: the extrude and bevel fields with their
// spinners, and the Cut button that makes a drag in a view cut the selected
// polygons. The work itself is done by geometry/'s mdlExtrude and mdlCutPols.
#include "Form1.h"

#include "core/Globals.h"
#include "core/OneRedraw.h"
#include "core/SelectionCentres.h"
#include "core/WindowHooks.h"
#include "geometry/mdlCutPols.h"
#include "geometry/mdlExtrude.h"
#include "platform/NumericField.h"
#include "platform/error_trap.h"
#include "views/PicWindow.h"
#include "views/ViewRedraw.h"

#include <QAction>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

namespace {

// Index of the extrude entry in the two-element field, text and spinner arrays; the handlers treat
// any other index as the bevel entry.
constexpr int kExtrude = 0;
// Key code that the apply callback passes to txtExtBvl_KeyPress, which ignores every other code.
constexpr int kEnter = 13;
// Pointer code set on a view right after its icon picture is given in setViewMouseIcon.
constexpr int kCustomPointer = 99;

// Below whatever the frame already holds, across its whole width.
void addBelow(QGroupBox* frame, QWidget* block) {
    // A grid gets a new bottom row spanning all its columns, and at least one. A form gets a
    // full-width row, and any other layout simply appends. With no layout at all, the block is
    // placed in none.
    if (auto* grid = qobject_cast<QGridLayout*>(frame->layout()))
        grid->addWidget(block, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
    else if (auto* form = qobject_cast<QFormLayout*>(frame->layout()))
        form->addRow(block);
    else if (frame->layout())
        frame->layout()->addWidget(block);
}

}  // namespace

// Builds a block under frmEditGeomPolygon with two rows. Each row has a caption and a
// NumericField. Row 2 holds the Cut toolbar spanning both columns.
void Form1::buildPolygonTools() {
    auto* block = new QFrame(frmEditGeomPolygon);
    block->setObjectName("frmExtBvl");
    auto* grid = new QGridLayout(block);
    grid->setContentsMargins(0, 0, 0, 0);
    platform::NumericField::Options options;
    // Neither a spinner step nor leaving the field runs apply, so Enter is the only route to a
    // typed command. Spinner steps go through onSpinnerChange instead.
    options.applyOnSpinner = false;
    options.applyOnLeave = false;
    const char* captions[] = {"Extrude", "Bevel"};
    // These match what updwnExtBvl_MouseUp puts back after a gesture: "0" for extrude and "1" for
    // bevel.
    const char* startTexts[] = {"0", "1"};
    // A depth is a length; a bevel factor a scale factor no smaller than the bevel takes.
    const platform::NumberRange ranges[] = {
        platform::kLengths, {mdlExtrude::MinBevelFactor, platform::kLengthLimit, false, false, true}};
    for (int i = 0; i < 2; ++i) {
        const auto k = static_cast<std::size_t>(i);
        options.range = ranges[k];
        auto* field = new platform::NumericField(options, block);
        // The field, its text box and its spinner are cached by index so that every handler below
        // reaches them by the same Index.
        fldExtBvl[k] = field;
        txtExtBvl[k] = field->text();
        updwnExtBvl[k] = field->spinner();
        txtExtBvl[k]->setObjectName(QStringLiteral("txtExtBvl(%1)").arg(i));
        updwnExtBvl[k]->setObjectName(QStringLiteral("updwnExtBvl(%1)").arg(i));
        txtExtBvl[k]->setText(QString::fromLatin1(startTexts[k]));
        grid->addWidget(new QLabel(captions[k], block), i, 0);
        grid->addWidget(field, i, 1);
        // Each callback captures the row index by value and runs its handler through runTrapped.
        field->onChange = [this, i] { platform::runTrapped(this, [&] { txtExtBvl_Change(i); }); };
        field->onSpinnerChange = [this, i] { platform::runTrapped(this, [&] { updwnExtBvl_Change(i); }); };
        field->apply = [this, i] { platform::runTrapped(this, [&] { txtExtBvl_KeyPress(i, kEnter); }); };
        field->onLeave = [this, i] { platform::runTrapped(this, [&] { txtExtBvl_LostFocus(i); }); };
        // Pressed and Released bracket a spinner gesture: press starts it in mdlExtrude, and
        // release commits it.
        connect(updwnExtBvl[k], &platform::UpDown::Pressed, this,
                platform::trapped(this, [this, i] { updwnExtBvl_MouseDown(i); }));
        connect(updwnExtBvl[k], &platform::UpDown::Released, this,
                platform::trapped(this, [this, i] { updwnExtBvl_MouseUp(i); }));
    }
    // The toolbar holds a single action; CutButtonValue and SetCutButtonValue both read it as
    // action 0.
    tlbrCut = new QToolBar(block);
    tlbrCut->setObjectName("tlbrCut");
    QAction* cut = tlbrCut->addAction("Cut");
    cut->setObjectName("Cut");
    // Checkable, so the button stays down; CutButtonValue reports that state as 1 or 0.
    cut->setCheckable(true);
    cut->setToolTip("Cut the selected polygons along a line dragged in a view");
    connect(cut, &QAction::triggered, this, platform::trapped(this, [this] { tlbrCut_ButtonClick(); }));
    grid->addWidget(tlbrCut, 2, 0, 1, 2);
    addBelow(frmEditGeomPolygon, block);
}

void Form1::connectPolygonToolHooks() {
    auto& h = core::windowHooks();
    h.setViewMouseIcon = [this](int view, const std::string& picture) {
        // at() throws for a view index outside picWindow rather than reading past it.
        PicWindow& window = *picWindow.at(static_cast<std::size_t>(view));
        window.SetMouseIcon(picture);
        window.SetMousePointer(kCustomPointer);
    };
    // True when the group tree holds a node keyed from "Pol" and the polygon handle.
    h.hasPolNode = [this](int32_t polygon) { return trwGroupView->Exists(KeyedTree::NodeKey("Pol", polygon)); };
}

// Clears the world state both geometry modules keep. It marks the spinner as released so that no
// stray step moves geometry, and it leaves Cut unchecked.
void Form1::ResetPolygonTools() {
    mdlExtrude::ForgetWorld();
    mdlCutPols::ForgetWorld();
    ExtBvlSpinReleased = true;
    SetCutButtonValue(0);
}

// ---- the fields

void Form1::txtExtBvl_Change(int Index) { fldExtBvl.at(static_cast<std::size_t>(Index))->CopyTextToTag(); }

// Leaving a field displays its tag again, which is the value the Change handler copied from the
// text.
void Form1::txtExtBvl_LostFocus(int Index) { fldExtBvl.at(static_cast<std::size_t>(Index))->ShowTag(); }

void Form1::txtExtBvl_KeyPress(int Index, int KeyAscii) {
    if (KeyAscii != kEnter) return;
    const auto k = static_cast<std::size_t>(Index);
    // The spinner's Tag carries the field's current value for the spinner handlers, so an Enter
    // also sets where the next step counts from.
    platform::UpDown* spinner = updwnExtBvl.at(k);
    // The field keeps numbers only, so its text is the value typed.
    spinner->Tag = txtExtBvl[k]->text();
    double value = 0;
    const bool numeric = platform::ReadNumber(spinner->Tag, value);
    // The command object lives until the handler returns, so it spans the geometry call and the
    // redraw.
    Globals::LongCommand command;
    // Text that does not read as a number counts as refused without calling mdlExtrude. Index 0
    // extrudes by the depth, and the other index bevels by the factor.
    const mdlExtrude::Outcome outcome = !numeric           ? mdlExtrude::Outcome::Refused
                                        : Index == kExtrude ? mdlExtrude::ExtrudeByDepth(value)
                                                            : mdlExtrude::BevelByFactor(value);
    // A refused value leaves both the tag and the text at the last accepted string.
    if (outcome == mdlExtrude::Outcome::Refused) {
        spinner->Tag = extBvlAccepted_[k];
        txtExtBvl[k]->setText(extBvlAccepted_[k]);
        return;
    }
    // The selected polygons moved, so their average centre is recomputed before the views are
    // redrawn.
    Globals::ComputeSelPolsAvgCenter();
    UpdateCameras();
    extBvlAccepted_[k] = QStringLiteral("1");
    txtExtBvl[k]->setText(extBvlAccepted_[k]);
}

// ---- the spinners: press, steps, release

void Form1::updwnExtBvl_MouseDown(int Index) {
    // Clearing the flag lets updwnExtBvl_Change apply steps until the release.
    ExtBvlSpinReleased = false;
    if (Index == kExtrude)
        mdlExtrude::StartExtrudeGesture();
    else
        mdlExtrude::StartBevelGesture();
}

void Form1::updwnExtBvl_Change(int Index) {
    const auto k = static_cast<std::size_t>(Index);
    platform::UpDown* spinner = updwnExtBvl.at(k);
    // The spinner is put back to 0 after every change, so its value is the step of this one change
    // alone.
    const int step = spinner->Value();
    if (step == 0) return;  // the change raised by putting the spinner back
    // A step outside a press-release gesture moves nothing, but the spinner is still reset below.
    if (!ExtBvlSpinReleased) {
        // The extrude field holds the distance from where the cap started, the
        // bevel field the factor of this step; the field moves only when the
        // geometry did.
        const double tag = platform::TagValue(spinner);
        // With a tag of 2 and a step of -1, extrude asks for 1. With a tag of 1 and a step of 1,
        // bevel asks for 1.01.
        const double next = Index == kExtrude ? tag + step : tag + step / 100.0;
        const bool moved = Index == kExtrude ? mdlExtrude::StepExtrude(next) : mdlExtrude::StepBevel(next);
        if (moved) {
            spinner->Tag = platform::NumberText(next);
            txtExtBvl[k]->setText(spinner->Tag);
        }
    }
    // Resetting raises one more change with a step of 0, which the early return above ignores.
    spinner->setValue(0);
}

void Form1::updwnExtBvl_MouseUp(int Index) {
    ExtBvlSpinReleased = true;
    const auto k = static_cast<std::size_t>(Index);
    if (Index == kExtrude)
        mdlExtrude::CommitExtrudeGesture();
    else
        mdlExtrude::CommitBevelGesture();
    // After the commit, the tag and text return to the starting values, so the next gesture counts
    // from 0 or 1 again.
    extBvlAccepted_[k] = QString::fromLatin1(Index == kExtrude ? "0" : "1");
    updwnExtBvl[k]->Tag = extBvlAccepted_[k];
    txtExtBvl[k]->setText(extBvlAccepted_[k]);
    UpdateCameras();
}

// ---- the Cut button

void Form1::tlbrCut_ButtonClick() {
    // Clicking Cut switches to the select tool and gives every view the Select pointer.
    SetToolMode(ToolSelect);
    picWinSetMousePtr("Select");
}

int Form1::CutButtonValue() const {
    // Gives 0 when the toolbar or its first action does not exist yet, as before buildPolygonTools
    // has run.
    return tlbrCut && tlbrCut->actions().value(0) && tlbrCut->actions().value(0)->isChecked() ? 1 : 0;
}

void Form1::SetCutButtonValue(int value) {
    // Only a value of 1 checks the button, and any other value unchecks it. Without a toolbar, the
    // call does nothing.
    if (QAction* cut = tlbrCut ? tlbrCut->actions().value(0) : nullptr) cut->setChecked(value == 1);
}
