/*
 * Runs a modal dialog that lists the scene's cameras, lights and groups and applies one of three
 * actions to the chosen lines: view through a camera, select by name, or attach groups under the
 * selected group. ShowSelectionWindow stores the caller's settings through SetSelectionType and
 * MenuIndex. The first show runs Form_Load, which sets the boxes, fills the one visible list, and
 * marks or prunes lines from the global selection. Ok, a double-click or Enter run
 * DoSelectionAction before closing. Each line carries its entity handle and kind in item data
 * roles, so the actions never read the text. An exception from an action is caught inside the
 * dialog and rethrown to ShowSelectionWindow's caller once the modal loop has returned.
 */
#include "formSelectionWindow.h"

#include "AttachGroups.h"

#include "core/Camera.h"
#include "core/CoreError.h"
#include "core/CoreTypes.h"
#include "core/EntityProcedures.h"
#include "core/GroupHierarchy.h"
#include "core/Globals.h"
#include "core/MultipleSelection.h"
#include "core/ObjectSelection.h"
#include "core/OneRedraw.h"
#include "core/SelectionCentres.h"
#include "core/SelectionChange.h"
#include "core/SyncViewWithCamera.h"
#include "core/ViewHooks.h"
#include "core/WindowHooks.h"
#include "core/WindowProcedures.h"
#include "platform/prompts.h"
#include "undo/SelectionGestures.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

// Key codes passed as KeyAscii to Form_KeyPress and lstSelection_KeyPress; keyPressEvent and
// eventFilter translate Qt's keys into them.
constexpr int kEnter = 13;
constexpr int kEscape = 27;
// Each list line stores its entity handle under kHandleRole and its kind under kKindRole;
// LineHandle and LineKind read them back.
constexpr int kHandleRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;

bool isEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

// True when the hook for the kind reports the entity hidden. Any kind other than a group or camera
// uses the light hook, and a hook that is not set counts as not hidden.
bool hidden(int32_t kind, int32_t handle) {
    const auto& h = core::windowHooks();
    const auto& test = kind == SelGroup ? h.isGrpHidden : kind == SelCamera ? h.isCamHidden : h.isLightHidden;
    return test && test(handle);
}

// The selected lines of the list, in list order.
// In the list's order. Read from the selection's ranges: asking each line finds
// the line's row among all the others first.
std::vector<const QListWidgetItem*> selectedLines(const QListWidget& list) {
    std::vector<int> rows;
    for (const QModelIndex& index : list.selectionModel()->selectedIndexes()) rows.push_back(index.row());
    // The sort is what puts the rows in list order, so front() is the topmost chosen line.
    std::ranges::sort(rows);
    std::vector<const QListWidgetItem*> out;
    out.reserve(rows.size());
    for (int row : rows) out.push_back(list.item(row));
    return out;
}

}  // namespace

// Both lists are built alike; only their selection mode and visibility change later, through
// ApplySelectionType and ChooseSelectionList.
formSelectionWindow::formSelectionWindow(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("formSelectionWindow"));
    setWindowTitle(QStringLiteral("Selection Window"));
    setModal(true);

    auto* lists = new QGridLayout;
    for (int i = 0; i < 2; ++i) {
        auto* list = new QListWidget(this);
        list->setObjectName(QStringLiteral("lstSelection(%1)").arg(i));
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->installEventFilter(this);
        // Both lists go in the same cell, one over the other; ChooseSelectionList shows at most
        // one of them.
        lists->addWidget(list, 0, 0);
        lstSelection[static_cast<std::size_t>(i)] = list;
        // The lambda carries the list's index, but lstSelection_DblClick acts on whichever list is
        // shown.
        connect(list, &QListWidget::itemDoubleClicked, this, [this, i](QListWidgetItem*) { lstSelection_DblClick(i); });
    }
    frmSelectionType = new QGroupBox(this);
    frmSelectionType->setObjectName(QStringLiteral("frmSelectionType"));
    auto* boxes = new QVBoxLayout(frmSelectionType);
    chkGroups = new QCheckBox(QStringLiteral("Groups"), frmSelectionType);
    chkCams = new QCheckBox(QStringLiteral("Cameras"), frmSelectionType);
    chkLights = new QCheckBox(QStringLiteral("Lights"), frmSelectionType);
    chkGroups->setObjectName(QStringLiteral("chkGroups"));
    chkCams->setObjectName(QStringLiteral("chkCams"));
    chkLights->setObjectName(QStringLiteral("chkLights"));
    for (QCheckBox* box : {chkGroups, chkCams, chkLights}) {
        boxes->addWidget(box);
        // Ticking a box rebuilds the list at once, which drops the lines marked so far; during
        // Form_Load, loading_ holds this back.
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!loading_) RefillSelectionList();
        });
    }
    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter is the window's own key, never a default button's.
    for (QPushButton* b : {cmdOk, cmdCancel}) b->setAutoDefault(false);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    auto* side = new QVBoxLayout;
    side->addWidget(frmSelectionType);
    side->addWidget(cmdOk);
    side->addWidget(cmdCancel);
    side->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(side);
    resize(360, 300);
}

formSelectionWindow::~formSelectionWindow() = default;

// Only stores the settings; they take effect at the first show, so this must be called before the
// dialog is shown. A Type value of -1 ticks its box, and a LocSelectionType of -1 locks all three
// boxes.
void formSelectionWindow::SetSelectionType(int32_t TypeGrp, int32_t TypeCam, int32_t TypeLight,
                                           int16_t LocSelectionType, int32_t Selection_Action,
                                           int32_t MultipleSelectMode) {
    TypeGrp_ = TypeGrp;
    TypeCam_ = TypeCam;
    TypeLight_ = TypeLight;
    LocSelectionType_ = LocSelectionType;
    Selection_Action_ = Selection_Action;
    MultipleSelectMode_ = MultipleSelectMode;
}

// Linear search by exact text: with duplicate names the first row wins, and -1 means no line
// matches.
int formSelectionWindow::GetListItemIndex(const QListWidget* List, const std::string& Item) {
    const QString wanted = QString::fromStdString(Item);
    for (int i = 0; i < List->count(); ++i)
        if (List->item(i)->text() == wanted) return i;
    return -1;
}

// A line without the role's data reads as 0.
int32_t formSelectionWindow::LineHandle(const QListWidgetItem* line) { return line->data(kHandleRole).toInt(); }
int32_t formSelectionWindow::LineKind(const QListWidgetItem* line) { return line->data(kKindRole).toInt(); }

// Null when MultipleSelectMode chose no list, or after Form_Unload; callers return early on null.
QListWidget* formSelectionWindow::ShownList() const {
    return shownIndex_ < 0 ? nullptr : lstSelection[static_cast<std::size_t>(shownIndex_)];
}

void formSelectionWindow::RethrowActionError() {
    // std::exchange clears the stored error before it is thrown, so it is thrown at most once.
    if (std::exception_ptr e = std::exchange(actionError_, nullptr)) std::rethrow_exception(e);
}

// ---- loading

void formSelectionWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // loaded_ limits Form_Load to the first show, after the base class has handled the event.
    if (loaded_) return;
    loaded_ = true;
    Form_Load();
}

void formSelectionWindow::Form_Load() {
    // The boxes are set without refilling at each one: the list is filled once.
    loading_ = true;
    ApplySelectionType();
    loading_ = false;
    RefillSelectionList();
    // Marking must follow the refill, because it selects or deletes the lines the refill made.
    MarkCurrentSelectionInList();
}

void formSelectionWindow::ApplySelectionType() {
    // purpose_ is what DoSelectionAction and MarkCurrentSelectionInList switch on.
    purpose_ = Selection_Action_;
    // A view looks through one camera; groups are attached several at once.
    lstSelection[0]->setSelectionMode(purpose_ == ViewThroughCamera ? QAbstractItemView::SingleSelection
                                                                    : QAbstractItemView::ExtendedSelection);
    // Only list 0 has just been switched; list 1 keeps the constructor's ExtendedSelection.
    ChooseSelectionList(MultipleSelectMode_);
    // With LocSelectionType_ at -1 the user cannot change the kinds, so the list holds only what
    // the Type settings ticked.
    frmSelectionType->setEnabled(LocSelectionType_ != -1);
    for (QCheckBox* box : {chkGroups, chkCams, chkLights}) box->setEnabled(LocSelectionType_ != -1);
    chkGroups->setChecked(TypeGrp_ == -1);
    chkCams->setChecked(TypeCam_ == -1);
    chkLights->setChecked(TypeLight_ == -1);
}

void formSelectionWindow::ChooseSelectionList(int32_t mode) {
    for (QListWidget* list : lstSelection) list->setVisible(false);
    // Mode 0 shows list 0 and mode 2 shows list 1. Any other mode, e.g. 1, leaves shownIndex_ at
    // -1 and both lists hidden, so filling, marking and the actions find no list.
    shownIndex_ = mode == 0 ? 0 : mode == 2 ? 1 : -1;
    if (QListWidget* list = ShownList()) list->setVisible(true);
}

void formSelectionWindow::RefillSelectionList() {
    QListWidget* list = ShownList();
    if (!list) return;
    // Updates are paused so the widget repaints once after all lines are added, rather than once
    // per line.
    list->setUpdatesEnabled(false);
    list->clear();
    // Lines come in kind order, cameras, then lights, then groups, whatever order the boxes were
    // ticked in.
    if (chkCams->isChecked()) AddToList(SelCamera);
    if (chkLights->isChecked()) AddToList(SelLight);
    if (chkGroups->isChecked()) AddToList(SelGroup);
    list->setUpdatesEnabled(true);
}

// Appends one line per entity of the kind from the treeEntities hook, skipping hidden ones;
// nothing is added if the hook is unset. It relies on its caller having already found a shown
// list.
void formSelectionWindow::AddToList(int32_t kind) {
    const auto& entities = core::windowHooks().treeEntities;
    if (!entities) return;
    QListWidget* list = ShownList();
    for (const core::TreeEntity& e : entities(kind)) {
        if (hidden(kind, e.handle)) continue;
        auto* line = new QListWidgetItem(QString::fromStdString(e.text));
        line->setData(kHandleRole, e.handle);
        line->setData(kKindRole, kind);
        list->addItem(line);
    }
}

void formSelectionWindow::MarkCurrentSelectionInList() {
    using namespace Globals;
    // Carries the global selection into the freshly filled list. For select-by-name it marks the
    // lines of the selected entities. For attaching it deletes the lines of the receiving group
    // and its fathers, walking rows from the end so that a removal never shifts the rows still to
    // visit. takeItem hands the line to the caller, hence the delete.
    QListWidget* list = ShownList();
    if (!list) return;
    // The window shows only top-level groups: a nested group stands for its
    // top-level ancestor here, while the selection itself stays as it is.
    auto lineGroup = [](int32_t group) { return GetTopMostFatherGrpExcludingRootGrp(group); };
    // Lines are looked up by kind and handle together, so a camera and a group with equal handles
    // stay apart.
    if (purpose_ == SelectByName) {
        std::unordered_map<int64_t, QListWidgetItem*> lines;
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* line = list->item(i);
            // The key packs the kind into the high 32 bits and the handle into the low 32; the
            // unsigned cast stops a negative handle from sign-extending over the kind, e.g. kind 2
            // with handle -1 gives 0x2FFFFFFFF. emplace keeps the first line for a repeated key.
            lines.emplace(int64_t{LineKind(line)} << 32 | static_cast<uint32_t>(LineHandle(line)), line);
        }
        auto mark = [&](int32_t kind, int32_t handle) {
            const auto it = lines.find(int64_t{kind} << 32 | static_cast<uint32_t>(handle));
            if (it != lines.end()) it->second->setSelected(true);
        };
        switch (CurrSelEntityType) {
        case SelGroup:
            // A group handle of 0 marks nothing.
            if (CurrSelEntityHandle != 0) mark(SelGroup, lineGroup(CurrSelEntityHandle));
            break;
        case SelCamera:
        case SelLight: mark(CurrSelEntityType, CurrSelEntityHandle); break;
        case SelMultiple:
            if (!CurrMultiSel) break;
            // MultipleSelection counts from 1. A nested group and its top-level ancestor land on
            // the same line, which is just marked again.
            for (int32_t i = 1; i <= CurrMultiSel->NumOfGrps(); ++i) mark(SelGroup, lineGroup(CurrMultiSel->GetGrp(i)));
            for (int32_t i = 1; i <= CurrMultiSel->NumOfLights(); ++i) mark(SelLight, CurrMultiSel->GetLight(i));
            for (int32_t i = 1; i <= CurrMultiSel->NumOfCams(); ++i) mark(SelCamera, CurrMultiSel->GetCam(i));
            break;
        default: break;
        }
    } else if (purpose_ == AttachGroups && CurrSelEntityType == SelGroup) {
        // Neither the receiving group nor any of its fathers can go under it.
        for (int i = list->count() - 1; i >= 0; --i)
            if (IsGroupOrAncestor(LineHandle(list->item(i)), CurrSelEntityHandle)) delete list->takeItem(i);
    }
}

// ---- ways out

void formSelectionWindow::actAndClose() {
    try {
        DoSelectionAction();
        actionDone_ = true;
    } catch (...) {
        actionError_ = std::current_exception();
    }
    close();
}

void formSelectionWindow::cmdOk_Click() { actAndClose(); }

// Closes without running the action, so actionDone_ is not set here.
void formSelectionWindow::cmdCancel_Click() { close(); }

// The list index is unused: the action reads the shown list.
void formSelectionWindow::lstSelection_DblClick(int) { actAndClose(); }

void formSelectionWindow::lstSelection_KeyPress(int, int KeyAscii) {
    if (KeyAscii == kEnter) actAndClose();
}

void formSelectionWindow::Form_KeyPress(int KeyAscii) {
    if (KeyAscii == kEscape) close();
    // Enter from anywhere in the dialog acts like a double-click on the shown list.
    if (KeyAscii == kEnter) lstSelection_DblClick(shownIndex_);
}

void formSelectionWindow::keyPressEvent(QKeyEvent* event) {
    // Escape closes through Form_KeyPress and never reaches QDialog's handler; keys other than
    // Escape and Enter go to the base class.
    if (event->key() == Qt::Key_Escape) return Form_KeyPress(kEscape);
    if (isEnter(event)) return Form_KeyPress(kEnter);
    QDialog::keyPressEvent(event);
}

bool formSelectionWindow::eventFilter(QObject* watched, QEvent* event) {
    // Enter inside a list is consumed here, so the list does not see it and keyPressEvent does not
    // act a second time; other events pass on.
    if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        for (int i = 0; i < 2; ++i)
            if (watched == lstSelection[static_cast<std::size_t>(i)]) {
                lstSelection_KeyPress(i, kEnter);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void formSelectionWindow::done(int result) {
    // unloaded_ keeps Form_Unload to one run even if done is reached more than once.
    if (!unloaded_) {
        unloaded_ = true;
        Form_Unload();
    }
    QDialog::done(result);
}

// With shownIndex_ at -1, later calls that go through ShownList find no list.
void formSelectionWindow::Form_Unload() { shownIndex_ = -1; }

// ---- the three purposes

void formSelectionWindow::DoSelectionAction() {
    // A purpose other than the three does nothing, and actAndClose still counts it as done.
    switch (purpose_) {
    case ViewThroughCamera: ViewThroughSelectedCamera(); break;
    case SelectByName: SelectListedEntities(); break;
    case AttachGroups: AttachSelectedGroups(); break;
    default: break;
    }
}

void formSelectionWindow::ViewThroughSelectedCamera() {
    // Uses the topmost chosen line; no line, or a line with empty text, leaves everything
    // unchanged. MenuIndex picks view 0 to 3, and a missing view raises an error that actAndClose
    // stores.
    QListWidget* list = ShownList();
    const std::vector<const QListWidgetItem*> chosen = list ? selectedLines(*list) : std::vector<const QListWidgetItem*>{};
    const QListWidgetItem* line = chosen.empty() ? nullptr : chosen.front();
    if (!line || line->text().isEmpty()) return;
    const int32_t camera = LineHandle(line);
    const int view = MenuIndex;
    if (view < 0 || view > 3 || !Globals::ViewCams[static_cast<std::size_t>(view)])
        core::raiseError("There is no view " + std::to_string(view) + " to look through a camera");
    // The view follows the camera by its handle; its label names it.
    Globals::ViewCams[static_cast<std::size_t>(view)]->ViewedSceneCamera = camera;
    core::callHook(core::viewHooks().setViewLabel, view, std::string("Camera"), Globals::GetEntityName(camera));
    SyncViewWithCamera(camera, view);
    Globals::ChosenViewType = ViewWorldCamera;
}

void formSelectionWindow::SelectListedEntities() {
    using namespace Globals;
    QListWidget* list = ShownList();
    // The previous selection is saved first, in both branches, before the current one is
    // overwritten.
    SetPrevSelEntityToCurrSelEntity();
    const std::vector<const QListWidgetItem*> chosen = list ? selectedLines(*list) : std::vector<const QListWidgetItem*>{};
    // No chosen line clears the selection: the kind becomes SelNone and the change hooks run, but
    // no selection change is recorded.
    if (chosen.empty()) {
        CurrSelEntityType = SelNone;
        UpdateCameras();
        ThingsToDoOnSelectedEntityChange();
        return;
    }
    // A missing MultipleSelection raises an error, which actAndClose stores for the caller.
    if (!CurrMultiSel) core::raiseError("The current selection has not been created");
    MultipleSelection& multi = *CurrMultiSel;
    multi.Reset();
    // Adds the chosen lines of one kind through the given member function, only while that kind's
    // box is ticked; e.g. with Lights unticked no light handle is added.
    auto add = [&](int32_t kind, QCheckBox* box, void (MultipleSelection::*adder)(int32_t)) {
        if (!box->isChecked()) return;
        for (const QListWidgetItem* line : chosen)
            if (LineKind(line) == kind) (multi.*adder)(LineHandle(line));
    };
    // Kinds are added groups, lights, then cameras; the centre, change hooks and cameras follow,
    // and the change is recorded last.
    add(SelGroup, chkGroups, &MultipleSelection::AddGrpHandles);
    add(SelLight, chkLights, &MultipleSelection::AddLightHandles);
    add(SelCamera, chkCams, &MultipleSelection::AddCamHandles);
    SetSelKindFromMultiSel();
    ComputeSelObjsAvgCenter();
    ThingsToDoOnSelectedEntityChange();
    UpdateCameras();
    RecordSelectionChange();
}

void formSelectionWindow::AttachSelectedGroups() {
    QListWidget* list = ShownList();
    // Acts only when the current selection is a group, which receives the chosen groups; lines of
    // other kinds and an empty choice do nothing.
    if (!list || Globals::CurrSelEntityType != SelGroup) return;
    std::vector<int32_t> groups;
    for (const QListWidgetItem* line : selectedLines(*list))
        if (LineKind(line) == SelGroup) groups.push_back(LineHandle(line));
    if (groups.empty()) return;
    // command lives until the end of the function, so it spans the whole attach call.
    Globals::LongCommand command;
    scene::AttachGroupsUnder(groups, Globals::CurrSelEntityHandle);
}

// ---- callers

namespace scene {

bool ShowSelectionWindow(QWidget* owner, int32_t TypeGrp, int32_t TypeCam, int32_t TypeLight,
                         int16_t LocSelectionType, int32_t Selection_Action, int32_t MultipleSelectMode,
                         int16_t MenuIndex) {
    // The dialog lives on the stack for this call. Settings and MenuIndex are set before
    // showModal, because Form_Load reads them at the first show.
    formSelectionWindow window(owner);
    window.SetSelectionType(TypeGrp, TypeCam, TypeLight, LocSelectionType, Selection_Action, MultipleSelectMode);
    window.MenuIndex = MenuIndex;
    platform::showModal(window);
    // A stored action error is thrown here, after the modal loop; otherwise the result says
    // whether an action completed.
    window.RethrowActionError();
    return window.ActionDone();
}

}  // namespace scene
