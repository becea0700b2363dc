/*
 * Builds the duplicate dialog and carries out its OK: it reads the copy count and the three
 * offsets, refuses when the farthest copy would leave the world, and asks the engine for every
 * copy in one call. It then moves copy k by k offsets under the root group, adds their tree nodes,
 * makes them the selection and pushes one undo record. A memory shortage before that record exists
 * takes the copies back and restores the selection saved in a SelectionBefore. cmdOK_Click sets
 * refused_ and the OK button's connection reads it: the dialog stays open only when nothing was
 * made.
 */
#include "formDuplicate.h"

#include "CreationRecord.h"
#include "TakingBack.h"

#include "core/Globals.h"
#include "core/Maths.h"
#include "core/MultipleSelection.h"
#include "core/ObjectRoom.h"
#include "core/SelectionChange.h"
#include "core/EngineReason.h"
#include "core/FakeDeletion.h"
#include "core/MemoryShortage.h"
#include "core/WindowHooks.h"
#include "core/WindowProcedures.h"
#include "platform/NumericField.h"
#include "platform/error_trap.h"
#include "platform/prompts.h"
#include "transform/TransformLimits.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/SharedObjects.h"

#include "ombrel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <string>

namespace {

constexpr int kMaxCopies = 99;

// One (group, root group) pair per copy, in the copies' order, matching the parent MakeCopies
// gives each copy.
std::vector<std::pair<int32_t, int32_t>> NodesUnderRoot(const std::vector<int32_t>& groups) {
    std::vector<std::pair<int32_t, int32_t>> nodes;
    nodes.reserve(groups.size());
    for (int32_t g : groups) nodes.emplace_back(g, Globals::RootGrp);
    return nodes;
}

// What the user asked for, in words: "make 7 copies of 3 groups".
std::string CopiesAsked(std::size_t groups, int32_t count) {
    // For example, count 1 picks " copy of " and count 7 picks " copies of "; the group count
    // comes from core::Counted.
    return "make " + std::to_string(count) + (count == 1 ? " copy of " : " copies of ") +
           core::Counted(static_cast<int64_t>(groups), "group");
}

// The engine's reason, or a plain one when it gave none.
std::string engineReason(const char* fallback) {
    const std::string reason = core::EngineReason();
    return reason.empty() ? std::string(fallback) : reason;
}

}  // namespace

formDuplicate::formDuplicate(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("formDuplicate"));
    setWindowTitle(QStringLiteral("Duplicate."));
    setModal(true);

    auto* copiesFrame = new QGroupBox(this);
    auto* copiesRow = new QHBoxLayout(copiesFrame);
    Label2 = new QLabel(QStringLiteral("Number of copies"), copiesFrame);
    Label2->setObjectName(QStringLiteral("Label2"));
    // Starts at "1" to match the spinner's starting value; updwnCopies_Change keeps the two in
    // step.
    lblCopies = new QLabel(QStringLiteral("1"), copiesFrame);
    lblCopies->setObjectName(QStringLiteral("lblCopies"));
    lblCopies->setMinimumWidth(24);
    lblCopies->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    updwnCopies = new platform::UpDown(copiesFrame);
    updwnCopies->setObjectName(QStringLiteral("updwnCopies"));
    updwnCopies->Min = 1;
    updwnCopies->Max = kMaxCopies;
    updwnCopies->setValue(1);
    copiesRow->addWidget(Label2);
    copiesRow->addWidget(lblCopies);
    copiesRow->addWidget(updwnCopies);
    connect(updwnCopies, &platform::UpDown::Change, this, [this] { updwnCopies_Change(); });

    Frame1 = new QGroupBox(QStringLiteral("Offset."), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(Frame1);
    const char* axes[] = {"X", "Y", "Z"};
    platform::NumericField::Options options;
    options.applyOnSpinner = false;
    options.range = platform::kLengths;
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        Label1[k] = new QLabel(QString::fromLatin1(axes[i]), Frame1);
        Label1[k]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        auto* field = new platform::NumericField(options, Frame1);
        fldOffset[k] = field;
        txtOffset[k] = field->text();
        updwnOffset[k] = field->spinner();
        txtOffset[k]->setObjectName(QStringLiteral("txtOffset(%1)").arg(i));
        updwnOffset[k]->setObjectName(QStringLiteral("updwnOffset(%1)").arg(i));
        txtOffset[k]->setText(QStringLiteral("0"));
        // Each field handler is run through platform::runTrapped with this dialog, so an error in
        // it goes to the trap rather than out of the Qt callback.
        field->onChange = [this, i] { platform::runTrapped(this, [&] { txtOffset_Change(i); }); };
        field->onSpinnerChange = [this, i] { platform::runTrapped(this, [&] { updwnOffset_Change(i); }); };
        field->apply = [this, i] { platform::runTrapped(this, [&] { txtOffset_LostFocus(i); }); };
        grid->addWidget(Label1[k], i, 0);
        grid->addWidget(field, i, 1);
    }

    auto* buttonsFrame = new QGroupBox(this);
    auto* buttons = new QVBoxLayout(buttonsFrame);
    cmdOK = new QPushButton(QStringLiteral("OK"), buttonsFrame);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), buttonsFrame);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);
    // After OK the dialog closes whatever happened (the selection it was opened
    // for no longer stands once copies were made), but for a refusal, which
    // leaves the count and offset to be changed.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // Cleared before every OK, so a refusal on an earlier press cannot keep the dialog open
        // now; an error caught by the trap leaves it false, and the dialog closes.
        refused_ = false;
        platform::runTrapped(this, [this] { cmdOK_Click(); });
        if (!refused_) accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    auto* left = new QVBoxLayout;
    left->addWidget(copiesFrame);
    left->addWidget(Frame1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(buttonsFrame);

    // Runs after every offset field exists, since Form_Load reads each field's text.
    platform::runTrapped(this, [this] { Form_Load(); });
}

void formDuplicate::Form_Load() {
    // Seeds each spinner's Tag with its field's starting text; the offsets are read from Tag, not
    // from the text box.
    for (platform::NumericField* field : fldOffset) field->spinner()->Tag = field->text()->text();
}

void formDuplicate::updwnCopies_Change() { lblCopies->setText(QString::number(updwnCopies->Value())); }

void formDuplicate::txtOffset_Change(int Index) { fldOffset[static_cast<std::size_t>(Index)]->CopyTextToTag(); }

void formDuplicate::txtOffset_LostFocus(int Index) { fldOffset[static_cast<std::size_t>(Index)]->ShowTag(); }

void formDuplicate::updwnOffset_Change(int Index) { fldOffset[static_cast<std::size_t>(Index)]->StepSpinner(); }

void formDuplicate::cmdOK_Click() {
    using namespace Globals;
    // OK ends an edit in an offset field as leaving it does.
    for (platform::NumericField* field : fldOffset) field->Commit();
    // The groups to copy, in the selection's order; cameras, lights and tracks
    // of a multiple selection are not copied.
    std::vector<int32_t> sources;
    // Any other selection type leaves sources empty, and the engine is then asked for no copies.
    if (CurrSelEntityType == SelGroup) sources.push_back(CurrSelEntityHandle);
    if (CurrSelEntityType == SelMultiple) {
        const MultipleSelection& selection = undo::CurrMultiSel();
        for (int32_t g = 1; g <= selection.NumOfGrps(); ++g) sources.push_back(selection.GetGrp(g));
    }
    // The last copy lies farthest: a move the numeric dialog would ignore makes
    // no copy at all.
    Point3d reach = {0, 0, 0};
    for (std::size_t i = 0; i < 3; ++i) platform::ReadNumber(updwnOffset[i]->Tag, reach[i]);
    // The farthest copy's move is the offset times the count: an offset of (2, 0, -1) with 5
    // copies gives (10, 0, -5).
    Maths::ScaleVector(reach, updwnCopies->Value());
    if (!transform::MoveStaysInWorld(transform::GroupsReach(sources), reach)) {
        refused_ = true;
        platform::msgBox("The last copy would lie beyond the world's limit of 1e12: no copy was made.",
                         platform::MsgButtons::OK, platform::MsgIcon::Information);
        return;
    }
    Globals::WaitState wait;
    const std::string asked = CopiesAsked(sources.size(), updwnCopies->Value());
    std::optional<geometry::SelectionBefore> before;
    std::string stopped;
    std::vector<int32_t> copies;
    try {
        // Taken inside the try, before MakeCopies changes anything, so an allocation failure while
        // saving the selection is also reported as a shortage.
        before.emplace();
        copies = MakeCopies(sources, updwnCopies->Value(), stopped);
    } catch (const std::bad_alloc&) {
        stopped = "not enough memory";  // the editor's own lists, before the engine made any
    }
    // The engine counts the copies first: a world that cannot hold them all gets
    // none; memory that ran out part-way leaves none either.
    if (copies.empty() && !stopped.empty()) {
        wait.end();
        if (core::ReportedWorldFull(stopped) || core::ReportedShortOfMemory(stopped, asked, "no copy was made")) {
            refused_ = true;
            return;
        }
    }
    std::exception_ptr failure;
    // When copies were made part-way, the reason is held and raised only after those copies are
    // shown, selected and recorded.
    if (!stopped.empty()) failure = std::make_exception_ptr(platform::EditorError(stopped));
    // What was made stays selected and undoable, an error part-way included;
    // memory running out before the record is made takes the copies back.
    bool shortOfMemory = false;
    // A shortage only sets the flag; any other exception keeps the first failure, so the later
    // steps still run.
    const auto keep = [&](const std::function<void()>& step) {
        try {
            step();
        } catch (const std::bad_alloc&) {
            shortOfMemory = true;
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    };
    if (!copies.empty()) {
        // The top of the undo stack before recording; a different top afterwards shows that
        // SelectAndRecord pushed its record.
        const ActionUndoRedo* last = undo::Shared(Globals::UndoRedoStack, "The undo history").Retrive();
        // The nodes show the engine's names for the copies and their own hidden state.
        keep([&] { Globals::AddGroupNodes(NodesUnderRoot(copies)); });
        if (!shortOfMemory) keep([&] { SelectAndRecord(copies); });
        if (shortOfMemory) {
            const bool recorded = undo::Shared(Globals::UndoRedoStack, "The undo history").Retrive() != last;
            if (!recorded) {
                // Each step is wrapped on its own, so a second shortage while removing the groups
                // still lets the selection be restored.
                keep([&] { geometry::TakeBackGroups(copies); });
                keep([&] { before->Restore(); });
            }
            wait.end();
            core::ShowNotEnoughMemory(asked, recorded ? "the copies made are kept and can be undone" : "no copy was made");
            // The dialog stays open only when the copies were removed; recorded copies end the
            // dialog as any other success does.
            refused_ = !recorded;
            return;
        }
    }
    wait.end();
    // Raised after the wait state ends, so the error window does not appear under the wait state.
    if (failure) std::rethrow_exception(failure);
}

void formDuplicate::cmdCancel_Click() { reject(); }

std::vector<int32_t> formDuplicate::MakeCopies(const std::vector<int32_t>& sources, int32_t count,
                                               std::string& stopped) {
    // Copy k of every source, then copy k + 1: the engine names them in that order.
    std::vector<int32_t> order;
    // Sources {A, B} with a count of 3 give the order A, B, A, B, A, B.
    order.reserve(sources.size() * static_cast<std::size_t>(count));
    for (int32_t k = 1; k <= count; ++k) order.insert(order.end(), sources.begin(), sources.end());
    std::vector<int32_t> copies(order.size(), 0);
    const int32_t made =
        OMBREL_ext_group_duplicate_trees(order.data(), static_cast<int32_t>(order.size()), copies.data());
    // A result short of the order's length means the engine stopped; a negative result is clamped
    // so that no copy is kept.
    if (static_cast<std::size_t>(made) != order.size()) stopped = engineReason("The group could not be copied.");
    copies.resize(static_cast<std::size_t>(std::max(made, 0)));
    // Short of memory, the copies made go again: the rest would find it short too.
    if (core::ShortOfMemory(stopped)) {
        // Each copy made is emptied again and the list cleared, so the caller sees no copies and a
        // shortage as the reason.
        for (int32_t copy : copies) OMBREL_group_delete_members(copy);
        copies.clear();
    }
    Point3d offset = {0, 0, 0};
    for (std::size_t i = 0; i < 3; ++i) platform::ReadNumber(updwnOffset[i]->Tag, offset[i]);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        OMBREL_group_set_father_group(copies[i], Globals::RootGrp);
        Point3d step = offset;
        // i / sources.size() + 1 is the copy number: with 2 sources, index 3 (the second copy of
        // B) gives 3 / 2 + 1 = 2 offsets.
        Maths::ScaleVector(step, static_cast<double>(i / sources.size() + 1));
        OMBREL_group_move(copies[i], step.data(), 0);
    }
    return copies;
}

void formDuplicate::SelectAndRecord(const std::vector<int32_t>& copies) {
    using namespace Globals;
    MultipleSelection& selection = undo::CurrMultiSel();
    // Saved before the reset, so the selection that stood before the copies becomes the previous
    // one.
    SetPrevSelEntityToCurrSelEntity();
    selection.Reset();
    for (int32_t copy : copies) selection.AddGrpHandles(copy);
    // A single copy becomes a group selection by its handle; two or more become a multiple
    // selection.
    if (selection.TotalEntities() == 1) {
        CurrSelEntityType = SelGroup;
        CurrSelEntityHandle = selection.GetGrp(1);
    } else {
        CurrSelEntityType = SelMultiple;
    }
    UpdateStatusBar();
    ThingsToDoOnSelectedEntityChange();
    UpdateCameras();
    // The creation record comes last, once the copies are the selection and the views have been
    // updated.
    geometry::RecordCreation();
}

namespace geometry {

void ShowDuplicateDialog(QWidget* owner) {
    // A new dialog for each call, destroyed when the modal run ends, so the count and offsets
    // always start at 1 and 0.
    formDuplicate dialog(owner);
    platform::showModal(dialog);
}

}  // namespace geometry
