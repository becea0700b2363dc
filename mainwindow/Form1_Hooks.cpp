// Fills in what the lower layers ask of the main window: the core's window and
// view services, the undo history's menu items and the transform tools' views.
#include "Form1.h"

#include "core/Globals.h"
#include "core/ObjectSelection.h"
#include "core/ViewHooks.h"
#include "core/WindowHooks.h"
#include "textures/TextureNodes.h"
#include "textures/frmTextureMapping.h"
#include "transform/TransformGizmo.h"
#include "transform/TransformHooks.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/UndoRedoCommands.h"
#include "views/PicWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

// Stores lambdas in the hook tables owned by the core and transform layers, so those layers can
// reach this window without knowing its type. Nearly every lambda captures this, and
// disconnectEditorHooks must empty the same tables before the form goes away. The texture editor
// and the connect helpers at the end get the same window table and fill in further entries.
void Form1::connectEditorHooks() {
    auto& window = core::windowHooks();
    // The leading :: picks the free UpdateCameras function rather than a member of the same name.
    window.updateCameras = [] { ::UpdateCameras(); };
    window.updateStatusBar = [this] { UpdateStatusBar(); };
    window.setMousePtrToHourGlass = [this](bool restore) { SetMousePtrToHourGlass(restore); };
    window.workspacePage = [this] { return tabWorkspace->currentIndex(); };
    window.objModeCount = [this] { return cmbObj->count(); };
    window.objModeText = [this] { return cmbObj->currentText().toStdString(); };
    window.setObjModeText = [this](const std::string& text) {
        // findText gives -1 for a text that is not in the list, and setCurrentIndex(-1) then
        // leaves the combo box with no current item.
        cmbObj->setCurrentIndex(cmbObj->findText(QString::fromStdString(text)));
    };
    window.editGeomText = [this] { return cmbObjEditGeom->currentText().toStdString(); };

    auto& view = core::viewHooks();
    view.updateCamerasSingle = [](int index) { ::UpdateCamerasSingle(index); };
    // PicBoxFocused is used directly as the index into picWindow; it is cast because picWindow is
    // indexed with std::size_t.
    view.focusedViewWidth = [this] { return picWindow[static_cast<std::size_t>(PicBoxFocused)]->width(); };

    auto& tools = transform::transformHooks();
    // Each tool hook takes a view index from the caller and uses it as is, on the same picWindow
    // array as the view hooks.
    tools.viewWindow = [this](int index) { return picWindow[static_cast<std::size_t>(index)]->hWnd(); };
    tools.viewTransientLayer = [this](int index) { return &picWindow[static_cast<std::size_t>(index)]->transient(); };
    // update() only schedules a repaint of that view, so several changes to the transient layer in
    // a row lead to one paint.
    tools.transientLayerChanged = [this](int index) { picWindow[static_cast<std::size_t>(index)]->update(); };
    tools.trackPointText = [this] { return cmbTrackPoint->currentText().toStdString(); };
    tools.isGrpHidden = [this](int32_t group) { return IsGrpHidden(group); };
    tools.isCamHidden = [this](int32_t camera) { return IsCamHidden(camera); };
    tools.isLightHidden = [this](int32_t light) { return IsLightHidden(light); };
    tools.worldLoaded = [this] { return WorldLoaded; };
    // The toolbar keeps the Align button's state as the number 1 for down and 0 for up; these two
    // hooks convert it to and from bool.
    tools.alignButtonDown = [this] { return ToolbarButtonValue("Align") == 1; };
    tools.setAlignButtonDown = [this](bool down) { SetToolbarButtonValue("Align", down ? 1 : 0); };
    tools.picWinSetMousePtr = [this](const std::string& key) { picWinSetMousePtr(key); };
    tools.pickEntityAt = [](int32_t x, int32_t y) { Globals::PickEntityAt(x, y); };

    // The texture-coordinate editor; while it is not loaded it answers as a closed one.
    frmTextureMapping::ConnectHooks(window);

    // These helpers fill the rest of the window hooks, one area each: selection, scene trees,
    // deletion, polygon panel, camera views, group commands, polygon tools, chase and fog, and
    // tracks.
    connectSelectionHooks();
    connectSceneTreeHooks();
    connectDeletionHooks();
    connectPolygonPanelHooks();
    connectCameraViewHooks();
    connectGroupCommands();
    connectPolygonToolHooks();
    connectChaseAndFog();
    connectTrackHooks();
}

// Resetting each table to a default-constructed value drops every stored lambda, so none of them
// still holds this form's pointer.
void Form1::disconnectEditorHooks() {
    core::windowHooks() = {};
    core::viewHooks() = {};
    transform::transformHooks() = {};
}

// Creates a new undo history and stores it in Globals. Any earlier history is replaced. The stack
// is given two callbacks, which it uses to show or hide the Undo and Redo menu items.
void Form1::createUndoHistory() {
    Globals::UndoRedoStack = std::make_shared<ActionUndoRedo_Stack>();
    Globals::UndoRedoStack->setMenuHooks({
        [this](bool visible) { mnuUndo->setVisible(visible); },
        [this](bool visible) { mnuRedo->setVisible(visible); },
    });
    // A new history has nothing to undo or redo, so both items start hidden until the stack shows
    // them.
    mnuUndo->setVisible(false);
    mnuRedo->setVisible(false);
}

void Form1::createViewGizmos() {
    // Builds one gizmo for each of the four views, indices 0 to 3; each gizmo is given its own
    // view index.
    for (int i = 0; i < 4; ++i) ViewGizmos[static_cast<std::size_t>(i)] = std::make_unique<TransformGizmo>(i);
}

// Both menu handlers pass the form itself to the undo layer's commands.
void Form1::mnuUndo_Click() { undo::UndoCommand(this); }

void Form1::mnuRedo_Click() { undo::RedoCommand(this); }

// ---- the scene trees: nodes added and removed by deletion and undo, names
// written back by the rename record, the point frame's check box.
void Form1::connectSceneTreeHooks() {
    auto& h = core::windowHooks();
    h.removeGroupNode = [this](int32_t group) { RemoveGroupNode(group); };
    h.addGroupNode = [this](int32_t group, int32_t father) { AddGroupNode(group, father); };
    h.removeGroupNodes = [this](const std::vector<int32_t>& groups) { RemoveGroupNodes(groups); };
    h.addGroupNodes = [this](const std::vector<std::pair<int32_t, int32_t>>& groups) { AddGroupNodes(groups); };
    // The group is removed from both groupNodesAside_ and groupNodePlaces_, which must be kept in
    // step.
    h.forgetGroupNodeAside = [this](int32_t group) {
        groupNodesAside_.Drop(group);
        groupNodePlaces_.remove(group);
    };
    h.removePolNode = [this](int32_t polygon) { RemovePolNode(polygon); };
    h.addPolNode = [this](int32_t polygon, int32_t group) { AddPolNode(polygon, group); };
    // Renames an entity's tree node. Cameras, tracks and backgrounds share the camera tree, lights
    // use the light tree, and every other kind uses the group tree. It returns false for a kind
    // that is not in the word map, or when no node has that key. For example, SelLight with handle
    // 7 looks up NodeKey("Light", 7) in trwLight.
    h.setEntityNodeText = [this](int32_t kind, int32_t handle, const std::string& text) {
        KeyedTree* tree = kind == SelCamera || kind == SelTrack || kind == SelBackground ? trwCamTrackBK
                          : kind == SelLight                                             ? trwLight
                                                                                         : trwGroupView;
        // The map is static, so it is built on the first call only. Its word is the prefix of the
        // node key.
        static const std::map<int32_t, std::string> words = {{SelGroup, "Group"},  {SelCamera, "Camera"},
                                                             {SelTrack, "Track"},  {SelLight, "Light"},
                                                             {SelBackground, "Background"}, {SelPolygon, "Pol"}};
        const auto word = words.find(kind);
        if (word == words.end()) return false;
        const std::string key = KeyedTree::NodeKey(word->second, handle);
        if (!tree->Exists(key)) return false;
        tree->Item(key)->setText(0, QString::fromStdString(text));
        // Renaming a camera also updates the name shown for it by the views.
        if (kind == SelCamera) NameViewedCamera(handle, text);
        return true;
    };
    // Only groups, polygons and backgrounds have a name field; any other kind is ignored.
    h.setEntityNameField = [this](int32_t kind, const std::string& text) {
        if (kind == SelGroup) txtSelectedGrpName->setText(QString::fromStdString(text));
        if (kind == SelPolygon) txtSelPolName->setText(QString::fromStdString(text));
        if (kind == SelBackground) ShowBkgName(text);
    };
    h.ignoreBackFacedForPtSel = [this] { return chkIgnoreBackFacedForPtSel->isChecked(); };
}

// ---- the polygon panel: its fill after every polygon selection, its "Ignore
// Backfaced" box, and the controls the polygon property records write back.
void Form1::connectPolygonPanelHooks() {
    auto& h = core::windowHooks();
    h.updateEditGeomTab = [this] { UpdateEditGeomTabBasedOnPolsSelected(); };
    h.ignoreBackFacedForPolSel = [this] { return chkIgnoreBackFacedForPolSel->isChecked(); };
    h.setPolRotatedBox = [this](bool checked) { SetPolRotatedBox(checked); };
    h.setPolLightDimuText = [this](double value) { SetPolLightDimuText(value); };
    h.showSelPolFilter = [this] { ShowSelPolFilter(); };
    h.setPolTransparentControls = [this](bool on, int32_t colour) { SetPolTransparentControls(on, colour); };
    // A bitmap counts as listed when the texture tree has a node under the key that
    // textures::MapKey builds from it.
    h.textureListed = [this](int32_t bitmap) { return trwTextures->Exists(textures::MapKey(bitmap)); };
}
