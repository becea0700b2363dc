// Opening, starting, merging, saving and closing a world, the world's root
// group and size, and the standard views.
#include "Form1.h"

#include "core/BoundingBox.h"
#include "core/CoreError.h"
#include "core/Camera.h"
#include "core/EngineReason.h"
#include "core/Globals.h"
#include "core/GroupNesting.h"
#include "core/GroupPolygonProcedures.h"
#include "core/LoadReport.h"
#include "core/MultipleSelection.h"
#include "core/ObjectRoom.h"
#include "core/SelectionChange.h"
#include "core/SelectionMending.h"
#include "core/StringProcedures.h"
#include "core/WaitState.h"
#include "entities/CameraGrp.h"
#include "entities/LightGrp.h"
#include "entities/MarkerShapes.h"
#include "ombrel.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "RecentFiles.h"
#include "formCreateTrack.h"
#include "textures/frmTextureMapping.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/DragInProgress.h"
#include "undo/MergedEntities.h"
#include "views/PicWindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

namespace {

constexpr const char* kUntitled = "Untitled.wld";
constexpr const char* kRootGroupName = "the_world";
constexpr int32_t kSaveWorld = 0x1203;
constexpr int32_t kLoadEditor = 4;
// Extents this small are rounding, not a world: the views need a real distance.
constexpr double kNoExtent = 1e-9;
// The view each view camera serves: view 1 gets "camera3", as the views were
// numbered clockwise after the names.
constexpr std::array<int, 4> kViewOfCamera = {0, 2, 3, 1};
constexpr int64_t kViewCameras = static_cast<int64_t>(kViewOfCamera.size());

// Puts a flag back on every way out of a scope.
class RestoreOnExit {
public:
    explicit RestoreOnExit(bool& flag) : flag_(flag), value_(flag) {}
    ~RestoreOnExit() { flag_ = value_; }
    RestoreOnExit(const RestoreOnExit&) = delete;
    RestoreOnExit& operator=(const RestoreOnExit&) = delete;

private:
    bool& flag_;
    bool value_;
};

std::string lowerExtension(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    return QString::fromStdString(ext).toLower().toStdString();
}

// Only these are world files the editor writes; .ombrel and .x are only read.
bool isWritableWorld(const std::string& path) {
    const std::string ext = lowerExtension(path);
    return ext == ".wld" || ext == ".vandel";
}

std::string asWorldFileName(const std::string& path) {
    if (isWritableWorld(path)) return path;
    return std::filesystem::path(path).replace_extension(".wld").string();
}

std::string absolutePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

// Whether two spellings name the same file: compared as canonical paths.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec, ec2;
    const auto ca = std::filesystem::weakly_canonical(a, ec);
    const auto cb = std::filesystem::weakly_canonical(b, ec2);
    return ec || ec2 ? a == b : ca == cb;
}

// Whether to replace the file at path, named on the line below as a reason is.
// Return keeps the file: only an explicit Yes replaces it.
platform::MsgResult askAboutFile(const std::string& question, const std::string& path,
                                 platform::MsgButtons buttons) {
    return platform::msgBoxDefault(question + "\n" + path, buttons, platform::MsgIcon::Question,
                                   platform::MsgResult::No);
}

constexpr const char* kChangedOnDisk =
    "This file was changed on disk since it was opened or saved here. Do you wish to replace it with this world?";

void informationBox(const std::string& text) {
    platform::msgBox(text, platform::MsgButtons::OK, platform::MsgIcon::Information);
}

int32_t existingRootGrp() { return OMBREL_group_get_using_name(kRootGroupName); }

// What an Open of the file makes in all, the editor's own objects with the
// file's (a root group where the file has none, a marker for each camera and
// light, the view cameras), from the engine's tally before anything is built;
// -1 where it surely fits (not counted: the load makes no count either) or only
// the load can tell (an .x file, a file the load will refuse).
int64_t OpenObjectsOf(const std::string& file) {
    int64_t tally[5] = {};
    if (OMBREL_ext_tally_world_file(file.c_str(), kRootGroupName, 1 + kViewCameras, tally, 5) != 0) return -1;
    return tally[0] + (tally[4] == 0 ? 1 : 0) + tally[1] * entities::MarkerObjects(entities::CameraShape()) +
           tally[2] * entities::MarkerObjects(LightGrp::ShapeFor(0)) +
           tally[3] * entities::MarkerObjects(LightGrp::ShapeFor(1)) + kViewCameras;
}

// A file version as the engine gives and takes it (device, inode, size, change
// seconds and nanoseconds), and as the editor keeps it.
using FileVersion = std::array<int64_t, 5>;

platform::FileStamp stampOf(const FileVersion& v) {
    return {static_cast<uint64_t>(v[0]), static_cast<uint64_t>(v[1]), v[2], v[3], v[4]};
}

FileVersion versionOf(const platform::FileStamp& stamp) {
    return {static_cast<int64_t>(stamp.device), static_cast<int64_t>(stamp.inode), stamp.size, stamp.changedSeconds,
            stamp.changedNanoseconds};
}

}  // namespace

void Form1::setCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

void Form1::createViewCameras() {
    for (std::size_t i = 0; i < kViewOfCamera.size(); ++i) {
        const std::string name = "camera" + std::to_string(i);
        const int32_t camera = OMBREL_camera_create(name.c_str());
        // Their room was counted with the world's: no view is left without its camera.
        if (camera == 0) core::raiseError("The view camera " + name + " could not be made: " + core::EngineReason());
        Globals::ViewCams[static_cast<std::size_t>(kViewOfCamera[i])]->lngSceneCamera = camera;
    }
}

int64_t Form1::markerObjectsToAdd() const { return cameraMarkerObjectsToAdd() + lightMarkerObjectsToAdd(); }

void Form1::releaseCardToggle() {
    if (ToolbarButtonValue("3D Card Toggle") == 1) SetToolbarButtonValue("3D Card Toggle", 0);
}

// The trees of cameras, groups, lights and textures, as a load and a merge fill them.
void Form1::populateWorldTrees() {
    trwCamTrackBK_Populate();
    for (int i = 0; i < std::min(3, trwCamTrackBK->topLevelItemCount()); ++i)
        if (trwCamTrackBK->topLevelItem(i)->isExpanded()) trwCamTrackBK_Collapse(trwCamTrackBK->topLevelItem(i));
    trwGroupView_Populate();
    cmbObj->setCurrentText("New Object");
    cmbObjEditGeom->setCurrentText("Point");
    trwLight_Populate();
    if (trwLight->topLevelItemCount() > 0 && trwLight->topLevelItem(0)->isExpanded())
        trwLight_Collapse(trwLight->topLevelItem(0));
    trwTextures_Populate();
}

// What a loaded and a new world both start with: engine settings, the trees and
// the four view cameras. A loaded world keeps the fog of its file.
void Form1::fillWorldControls() {
    if (ToolbarButtonValue("3D Card Toggle") == 1) OMBREL_engine_use_3D_accelerator_card(1);
    populateWorldTrees();
    createViewCameras();
}

void Form1::enableWorldCommands() {
    mnu_Update();
    tabWorkspace->setEnabled(true);
    mnuAddWorld->setEnabled(true);
}

bool Form1::ConfirmDiscardWorld() {
    if (!WorldLoaded) return true;
    switch (platform::msgBox("Save changes?", platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question)) {
    case platform::MsgResult::Yes:
        return mnuSave_Click();
    case platform::MsgResult::No:
        return true;
    default:
        return false;
    }
}

void Form1::LoadWorld(const std::string& given) {
    using namespace Globals;
    if (given.empty()) return;
    // Named from its own folder from now on: the caption, the recent files and
    // Save As do not depend on the working folder.
    const std::string FileName = absolutePath(given);
    Globals::WaitState wait;
    releaseCardToggle();
    UnloadWorld();
    ResetControls();
    QCoreApplication::processEvents();
    // A world that cannot hold the editor's own objects beside the file's is
    // refused before the load builds it, with what the whole Open needs; the
    // world held until now goes first, as it would for the load, so that the
    // room is the load's.
    const std::string bitmaps = GetFolderOfPath(FileName) + "bitmaps";
    OMBREL_engine_load_world(nullptr, "", bitmaps.c_str(), kLoadEditor);
    if (const int64_t whole = OpenObjectsOf(FileName); whole >= 0 && OMBREL_ext_check_room(whole) != 0) {
        OMBREL_engine_close();
        mnuCloseFile_Click();
        wait.end();
        core::RoomForObjects(whole);
        return;
    }
    if (OMBREL_engine_load_world(FileName.c_str(), "", bitmaps.c_str(), kLoadEditor) == -1) {
        const std::string reason = core::EngineReason();
        mnuCloseFile_Click();
        // The message shows over a window that waits no more.
        wait.end();
        if (!core::ReportedWorldFull(reason)) informationBox(core::WithReason("Error Loading World", reason));
        return;
    }
    // Every camera of the file is the world's: each gets its marker below.
    SetSaveFlagOnAll();
    // The editor's own objects: a root group where the file has none, the
    // markers and the view cameras. Counted before the load where the file's
    // tally tells them; otherwise (an .x file) a world that leaves no room for
    // them goes as one the engine refused goes, said full with what the whole
    // Open needs.
    const int64_t own = (existingRootGrp() == 0 ? 1 : 0) + markerObjectsToAdd() + kViewCameras;
    if (OMBREL_ext_check_room(own) != 0) {
        const int64_t left = OMBREL_ext_get_object_room();
        OMBREL_engine_close();
        const int64_t needed = OMBREL_ext_get_object_room() - left + own;
        mnuCloseFile_Click();
        wait.end();
        core::RoomForObjects(needed);
        return;
    }
    RootGrp = GetWorldRootGrp();
    SetGroupOrientation(RootGrp);
    WorldSize = GetWorldSize();
    CurrWorldFile = FileName;
    recordWorldFile();
    setCaption("TALVORA [" + FileName + "]");
    fillWorldControls();
    WorldLoaded = true;
    UpdateStatusBar();
    mnuResetViews_Click();
    enableWorldCommands();
    if (isVisible()) focusActiveView();
    wait.end();
    ReportLoadLosses(FileName);
}

void Form1::NewWorld() {
    using namespace Globals;
    if (!ConfirmDiscardWorld()) return;
    releaseCardToggle();
    UnloadWorld();
    ResetControls();
    const int32_t result = OMBREL_engine_load_world(nullptr, nullptr, nullptr, kLoadEditor);
    // The root group and the view cameras.
    if (result != -1 && OMBREL_ext_check_room(1 + kViewCameras) != 0) {
        OMBREL_engine_close();
        mnuCloseFile_Click();
        core::RoomForObjects(1 + kViewCameras);
        return;
    }
    RootGrp = OMBREL_group_create(kRootGroupName);
    if (result == -1) {
        informationBox("Error Starting New World");
        return;
    }
    CurrWorldFile = kUntitled;
    recordWorldFile();
    setCaption(std::string("TALVORA - ") + kUntitled);
    OMBREL_engine_set_atmospheric_effect_intensity(0);
    fillWorldControls();
    WorldSize = 1000.0;
    WorldLoaded = true;
    UpdateStatusBar();
    mnuResetViews_Click();
    ShowTemplates();
    enableWorldCommands();
    if (isVisible()) focusActiveView();
}

void Form1::UnloadWorld() {
    using namespace Globals;
    // Nothing of a world that goes, nor anything made without one, stays selected
    // into the next: its handles would name the next world's entities.
    auto forgetSelections = [] {
        CurrSelEntityType = PrevSelEntityType = SelNone;
        CurrSelEntityHandle = PrevSelEntityHandle = 0;
        ForgetPointsAndPolygons();
        NumSelTrkPts = 0;
        if (CurrMultiSel) CurrMultiSel->Reset();
        if (PrevMultiSel) PrevMultiSel->Reset();
    };
    if (!WorldLoaded) return forgetSelections();
    // A drag still under way ends here; its record goes with the history below.
    for (int i = 0; i < 4; ++i) endHandleDrag(i);
    undo::TransformDragFlag() = false;
    frmTextureMapping::UnloadEditor();
    WorldLoaded = false;
    frmTrack->setVisible(false);
    NumSelTrkPts = 0;
    // Points laid on the world that goes are of no use in the next one.
    if (formCreateTrack::CustomTrkMode) EndTrackCreation();
    // The history goes with the world, and Undo and Redo with it.
    if (UndoRedoStack) UndoRedoStack->ResetHistory();
    // No view keeps looking through a camera of the world that goes.
    for (int i = 0; i < 4; ++i)
        if (ViewCams[static_cast<std::size_t>(i)] && ViewCams[static_cast<std::size_t>(i)]->ViewedSceneCamera != 0)
            releaseView(i);
    viewsOfDeletedCameras_.clear();
    tmrAnimPreview->stop();
    tabWorkspace->setEnabled(false);
    // The selection's fields go blank and off, as when nothing is selected.
    LeaveSelectionPanel(CurrSelEntityType, SelNone);
    EnterSelectionPanel(SelNone, 0);
    forgetSelections();
    setCaption("TALVORA");
    trwGroupView_Reset();
    groupNodePlaces_.clear();
    groupNodesAside_.Clear();
    polNodesAway_.clear();
    trwCamTrackBK_Reset();
    trwLight->Clear();
    statusPanels_[0]->clear();
    statusPanels_[1]->clear();
    imgTexture->clear();
    mnuAddWorld->setEnabled(false);
    if (SceneCameras) SceneCameras->RemoveAll();
    if (SceneLights) SceneLights->RemoveAll();
    ResetPolygonTools();
}

void Form1::LoadWorldWithOpenDialog() {
    using Globals::CurrWorldFile;
    const std::string path = GetOpenedFile();
    if (!path.empty() && !ConfirmDiscardWorld()) return;
    LoadWorld(path);
    // A new world is no file yet: it never joins the recent files.
    if (WorldLoaded && MRUList && CurrWorldFile != kUntitled && platform::fileExists(CurrWorldFile))
        MRUList->AddMRUItem(CurrWorldFile);
}

std::string Form1::GetOpenedFile() {
    platform::FileRequest request;
    request.title = "Open";
    request.filter = "All Supported files (*.wld *.vandel *.ombrel *.x);;*.wld (*.wld);;*.vandel (*.vandel);;"
                     "*.ombrel (*.ombrel)";
    return platform::prompts().openFileName(request);
}

std::string Form1::GetSaveAsFile() {
    platform::FileRequest request;
    request.title = "Save As";
    request.fileName = asWorldFileName(Globals::CurrWorldFile);
    // The world's own folder; a new world's is the toolkit's choice.
    if (Globals::CurrWorldFile != kUntitled)
        request.folder = std::filesystem::path(request.fileName).parent_path().string();
    request.filter = "*.wld;*.vandel (*.wld *.vandel)";
    return platform::prompts().saveFileName(request);
}

void Form1::AddWorld(const std::string& FileName, const std::array<double, 3>& Location) {
    using namespace Globals;
    // A refused or failed merge leaves no stale group from an earlier one.
    AddedWorldRootGrp = 0;
    AddedWorldEntities = {};
    AddedWorldFailure.clear();
    if (FileName.empty()) return;
    // A new world has no file yet; any spelling of the open one is refused.
    if (CurrWorldFile != kUntitled && sameFile(FileName, CurrWorldFile)) {
        informationBox("This file is the one that is opened");
        return;
    }
    // Over when this returns, before the caller reports a failure.
    Globals::WaitState wait;
    const WorldEntities before = WorldEntities::Listed();
    // The folder names are case-sensitive here: the same "bitmaps" folder a load uses.
    const std::string bitmaps = GetFolderOfPath(FileName) + "bitmaps";
    AddedWorldRootGrp = OMBREL_engine_add_world(FileName.c_str(), "", bitmaps.c_str(), Location.data());
    if (AddedWorldRootGrp == 0) {
        AddedWorldFailure = core::EngineReason();
        return;
    }
    const auto takeBack = [&] {
        undo::DestroyForGood(WorldEntities::AddedSince(before));
        OMBREL_group_delete_members(AddedWorldRootGrp);
        AddedWorldRootGrp = 0;
    };
    // Its root goes under the world's root, a level more than the file has.
    if (core::DeepestLevelUnder({AddedWorldRootGrp}, RootGrp) > OMBREL_GROUP_MAX_DEPTH) {
        takeBack();
        AddedWorldFailure = core::TooDeepSentence();
        return;
    }
    // The markers of its cameras and lights are the editor's own objects: a merge
    // that leaves no room for them is taken back whole, its failure saying what
    // the whole merge needs.
    const int64_t markers = markerObjectsToAdd();
    if (OMBREL_ext_check_room(markers) != 0) {
        const int64_t left = OMBREL_ext_get_object_room();
        takeBack();
        OMBREL_ext_check_room(OMBREL_ext_get_object_room() - left + markers);
        AddedWorldFailure = core::EngineReason();
        return;
    }
    OMBREL_group_set_location(AddedWorldRootGrp, Location.data());
    SetGroupOrientation(AddedWorldRootGrp);
    OMBREL_group_set_father_group(AddedWorldRootGrp, RootGrp);
    // The markers stay: those of cameras and lights waiting in a deletion record
    // come back with Undo; the trees register only the newcomers.
    UpdateStatusBar();
    populateWorldTrees();
    AddedWorldEntities = WorldEntities::AddedSince(before);
    WorldSize = GetWorldSize();
    mnu_Update();
}

void Form1::AddWorldWithUndo() {
    using namespace Globals;
    const std::string path = GetOpenedFile();
    if (path.empty()) return;
    AddWorld(path, {0, 0, 0});
    if (AddedWorldRootGrp == 0) {
        ReportFailedMerge();
        return;
    }
    SelectAddedWorld();
    UpdateCameras();
    ReportLoadLosses(path);
}

void Form1::ReportFailedMerge() {
    // The engine counts the file's objects and merges none where they do not fit.
    if (core::ReportedWorldFull(AddedWorldFailure)) return;
    informationBox(core::WithReason("Failed adding world!", AddedWorldFailure));
}

void Form1::ReportLoadLosses(const std::string& FileName) {
    const std::string text = core::LoadReportMessage(FileName, core::LastLoadReport());
    if (!text.empty()) informationBox(text);
}

void Form1::SelectAddedWorld() {
    using namespace Globals;
    SetPrevSelEntityToCurrSelEntity();
    CurrSelEntityType = SelGroup;
    CurrSelEntityHandle = AddedWorldRootGrp;
    auto record = std::make_unique<ActionUndoRedo>();
    record->ActionType = ActCreate;
    record->SetActionObjects();
    record->Create->SetCreatedEntity(SelGroup, AddedWorldRootGrp);
    record->Create->SetMergedEntities(AddedWorldEntities);
    UndoRedoStack->Push(std::move(record));
    SelGrpBndBox->Initialize(AddedWorldRootGrp);
    // The trees, panels, menus and the point and polygon selections follow the new selection.
    ThingsToDoOnSelectedEntityChange();
}

void Form1::recordWorldFile() {
    using Globals::CurrWorldFile;
    worldFileStamp_.reset();
    FileVersion v = {};
    if (CurrWorldFile == kUntitled || OMBREL_ext_get_file_version(CurrWorldFile.c_str(), v.data()) != 0) return;
    worldFileStamp_ = stampOf(v);
}

bool Form1::worldFileChangedOnDisk(const std::string& path) const {
    using Globals::CurrWorldFile;
    if (!worldFileStamp_ || CurrWorldFile == kUntitled || !sameFile(path, CurrWorldFile)) return false;
    const auto now = platform::fileStamp(path);
    return now && *now != *worldFileStamp_;
}

bool Form1::saveWorldTo(const std::string& path, std::optional<platform::FileStamp> agreed) {
    // A hold of a fetched world writes the world file too.
    const bool worldFile = Globals::CurrWorldFile != kUntitled && sameFile(path, Globals::CurrWorldFile);
    // The version to replace, as the engine takes it; none: whatever is there.
    std::optional<FileVersion> over;
    const auto replacing = [&over](const std::optional<platform::FileStamp>& stamp) {
        over.reset();
        if (stamp) over = versionOf(*stamp);
    };
    replacing(agreed ? agreed : worldFile ? worldFileStamp_ : std::nullopt);
    int32_t result = 0;
    for (;;) {
        {
            // A world of many light maps takes seconds to write.
            Globals::WaitState wait;
            result = over ? OMBREL_ext_save_over(path.c_str(), Globals::RootGrp, kSaveWorld, over->data())
                          : OMBREL_engine_save(path.c_str(), Globals::RootGrp, kSaveWorld);
        }
        if (result != OMBREL_SAVE_CHANGED_ON_DISK) break;
        // Another version landed while this one was written; nothing was replaced.
        if (askAboutFile(kChangedOnDisk, path, platform::MsgButtons::YesNo) != platform::MsgResult::Yes) {
            if (worldFile) recordWorldFile();
            return false;
        }
        replacing(platform::fileStamp(path));
    }
    const std::string reason = result == 0 ? std::string() : core::EngineReason();
    // The file there is now this editor's, also where the save failed after
    // putting it in place (a folder that would not sync): the engine says which.
    if (worldFile) recordWorldFile();
    if (result == 0) return true;
    informationBox(core::WithReason("Error Saving World", reason));
    return false;
}

bool Form1::mnuSave_Click() {
    using namespace Globals;
    if (!WorldLoaded) return false;
    // A new world, and one read from a file the editor does not write, need a name first.
    if (CurrWorldFile == kUntitled || !isWritableWorld(CurrWorldFile)) return mnuSaveAs_Click();
    // No: the other version stays, and this world stays open to be saved elsewhere.
    std::optional<platform::FileStamp> agreed;
    if (worldFileChangedOnDisk(CurrWorldFile)) {
        agreed = platform::fileStamp(CurrWorldFile);
        if (askAboutFile(kChangedOnDisk, CurrWorldFile, platform::MsgButtons::YesNo) != platform::MsgResult::Yes)
            return false;
    }
    return saveWorldTo(CurrWorldFile, agreed);
}

bool Form1::mnuSaveAs_Click() {
    using namespace Globals;
    if (!WorldLoaded) return false;
    std::string path;
    // The other version the user said to replace, taken as the question was asked.
    std::optional<platform::FileStamp> agreed;
    for (;;) {
        path = GetSaveAsFile();
        // A space typed after the name is no part of it, nor of its extension.
        while (!path.empty() && path.back() == ' ') path.pop_back();
        if (path.empty()) return false;
        if (!isWritableWorld(path)) path += ".wld";
        if (!platform::fileExists(path)) break;
        // The open world's own file, changed since, gets the question that says so.
        const bool changed = worldFileChangedOnDisk(path);
        const char* question = changed ? kChangedOnDisk : "This file already exist. Do you wish to replace it?";
        if (changed) agreed = platform::fileStamp(path);
        const auto answer = askAboutFile(question, path, platform::MsgButtons::YesNoCancel);
        if (answer == platform::MsgResult::Yes) break;
        if (answer != platform::MsgResult::No) return false;
        agreed.reset();
    }
    if (!saveWorldTo(path, agreed)) return false;
    CurrWorldFile = path;
    recordWorldFile();
    setCaption("TALVORA - " + path);
    if (MRUList) MRUList->AddMRUItem(CurrWorldFile);
    return true;
}

void Form1::mnuNew_Click() { NewWorld(); }

void Form1::mnuOpenFile_Click() { LoadWorldWithOpenDialog(); }

void Form1::mnuAddWorld_Click() { AddWorldWithUndo(); }

void Form1::mnuCloseFile_Click() {
    if (!ConfirmDiscardWorld()) return;
    UnloadWorld();
    for (PicWindow* view : picWindow) view->ClearPicture();
    mnu_Update();
}

void Form1::mnuExit_Click() {
    // The question is asked here; the world is closed before the window, so the
    // closing step finds none and asks nothing more.
    if (!ConfirmDiscardWorld()) return;
    ExitProgram();
}

void Form1::ExitProgram() {
    UnloadWorld();
    close();
}

int32_t Form1::GetWorldRootGrp() {
    const int32_t existing = existingRootGrp();
    if (existing != 0) return existing;
    const int32_t root = OMBREL_group_create(kRootGroupName);
    for (int32_t g = OMBREL_group_get_first_group(); g != 0; g = OMBREL_group_get_next(g))
        if (g != root && OMBREL_group_get_father_group(g) == 0) OMBREL_group_set_father_group(g, root);
    return root;
}

double Form1::GetWorldSize() {
    constexpr double kNoPolygon = 10000.0;
    const int32_t root = Globals::RootGrp;
    if (OMBREL_group_get_number_of_polygons(root) == 0) return kNoPolygon;
    double box[6] = {};
    OMBREL_group_get_bounding_box(root, box);
    // On equal extents the earlier axis wins.
    double size = box[3] - box[0];
    for (int axis = 1; axis < 3; ++axis)
        if (box[axis + 3] - box[axis] > size) size = box[axis + 3] - box[axis];
    size = std::abs(size);
    return size <= kNoExtent ? kNoPolygon : size;
}

void Form1::SetSaveFlagOnAll() {
    for (int32_t c = OMBREL_camera_get_first_camera(); c != 0; c = OMBREL_camera_get_next_camera(c))
        OMBREL_camera_set_save_flag(c, 1);
    for (int32_t t = OMBREL_track_get_first_track(); t != 0; t = OMBREL_track_get_next(t))
        OMBREL_track_set_save_flag(t, 1);
    for (int32_t b = OMBREL_background_get_first_background(); b != 0; b = OMBREL_background_get_next(b))
        OMBREL_background_set_save_flag(b, 1);
}

// ---- standard views

void Form1::ResetCameras() {
    using namespace Globals;
    constexpr double pi = 3.14;  // the standard views' own constant, not the exact value
    struct Standard {
        int view;
        const char* label;
        double dist, horiz, vert;
    };
    const Standard standard[] = {
        {0, "Top", WorldSize * 100, 0, pi / 2},
        {3, "Right", WorldSize * 100, -pi / 2, pi},
        {2, "Perspective", WorldSize * 4, pi - pi / 4, pi - pi / 6},
        {1, "Front", WorldSize * 100, pi, pi},
    };
    for (const Standard& s : standard) {
        ViewCams[static_cast<std::size_t>(s.view)]->Initialize(s.dist, s.horiz, s.vert);
        SetViewCaption(s.view, s.label);
    }
    for (auto& camera : ViewCams) {
        const int32_t c = camera->lngSceneCamera;
        OMBREL_camera_set_distance_from_eye(c, WorldSize);
        OMBREL_camera_set_save_flag(c, 0);
        OMBREL_camera_set_zoom(c, 1.0);
        camera->SetLookAtOffset(0, 0);
        camera->RollAngle = 0;
        camera->PointAtLoc({0, 0, 0});
        // A fixed direction first, so the standard views never keep a camera's
        // history (a view revolved over the top would stay upside down).
        OMBREL_camera_set_direction(c, 1, 0, 0);
        camera->Update();
    }
    const int32_t perspective = ViewCams[2]->lngSceneCamera;
    OMBREL_camera_set_zoom(perspective, 24.0);
    OMBREL_camera_set_distance_from_eye(perspective, WorldSize / 100);
    ViewCams[2]->Update();
    SetWindowFocus();
}

void Form1::mnuResetViews_Click() {
    // The layout changes below redraw nothing.
    {
        RestoreOnExit keep(WorldLoaded);
        WorldLoaded = false;
        imgSplitterHV_ResetPos(0.48, 0.48);
        if (ViewMaximized) ToggleWindowMinMax();
    }
    if (WorldLoaded) {
        ResetCameras();
        UpdateCameras();
    }
}
