// Whole tracks: their nodes and frame as deletion and undo reach them, the
// creation dialog, circular tracks and custom tracks laid by clicking onto the
// world's polygons. Every new track is selected and its creation recorded.
#include "Form1.h"

#include "formCreateTrack.h"

#include "core/Camera.h"
#include "core/EntityProcedures.h"
#include "core/Globals.h"
#include "core/ObjectRoom.h"
#include "core/SelectionCentres.h"
#include "core/SelectionChange.h"
#include "core/WindowHooks.h"
#include "ombrel.h"
#include "platform/error_trap.h"
#include "platform/prompts.h"
#include "scene/EntityNames.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "views/PicWindow.h"

#include <QAction>
#include <QGroupBox>
#include <QTabWidget>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Button code that NewTrack_MouseUp treats as the right button: a release with it finishes the
// custom track instead of laying a point.
constexpr int kRightButton = 2;
// Index of the workspace tab that mnuCircular_Click switches to before showing the track frame.
constexpr int kCameraTrackPage = 2;
// Count of misses in a row before the hint. The third click in empty space shows the message, and
// so does each later miss, until a hit resets EmptyClickCount to zero.
constexpr int kMissesBeforeTheHint = 3;

}  // namespace

void Form1::connectTrackHooks() {
    auto& h = core::windowHooks();
    // Removal is skipped when the node is absent, so a repeated call is harmless. Either way the
    // TRACK folder ends up selected.
    h.removeTrackNode = [this](int32_t track) {
        const std::string key = KeyedTree::NodeKey("Track", track);
        if (trwCamTrackBK->Exists(key)) trwCamTrackBK->Remove(key);
        trwCamTrackBK->SetSelectedItem(trwCamTrackBK->Item("TRACK"));
    };
    // An existing node is reused and selected rather than added twice.
    h.addTrackNode = [this](int32_t track) {
        const std::string key = KeyedTree::NodeKey("Track", track);
        QTreeWidgetItem* node = trwCamTrackBK->Exists(key)
                                    ? trwCamTrackBK->Item(key)
                                    : trwCamTrackBK->Add("TRACK", key, Globals::GetEntityName(track), "Track");
        trwCamTrackBK->SetSelectedItem(node);
    };
    // The camera panel's scroll bar goes with its frame.
    h.resetCamWorkSpaceFrame = [this] {
        ResetCamWorkSpaceFrame();
        HideWorkSpCamScorllBar();
    };
    h.showTrackFrame = [this] {
        SetCamWorkspaceFrame(frmTrack);
        HideWorkSpCamScorllBar();
    };
}

// ---- creation

int32_t Form1::MakeTrack(const std::vector<double>& points, int32_t count, bool cyclic) {
    using namespace Globals;
    // With no room left nothing is created and 0 is returned. Every caller takes 0 to mean no
    // track.
    if (!core::RoomForObjects(1)) return 0;
    const std::string name = scene::GetNewTrkName();
    // points is read as count points of three doubles each, in the layout NewTrack_MouseUp lays
    // them in.
    const int32_t track = OMBREL_track_create(name.c_str(), cyclic ? 1 : 0, points.data(), count);
    // A failed create throws before any tree node, save flag or selection is touched.
    if (track == 0) throw platform::EditorError(std::string("The track could not be created: ") + OMBREL_ext_get_last_error());
    OMBREL_track_set_save_flag(track, 1);
    trwCamTrackBK->Add("TRACK", KeyedTree::NodeKey("Track", track), name, "Track");
    // The old selection is kept as the previous one before the new track becomes current.
    SetPrevSelEntityToCurrSelEntity();
    CurrSelEntityType = SelTrack;
    CurrSelEntityHandle = track;
    // Selected points belong to the track selected before.
    NumSelTrkPts = 0;
    SelTrkPts.resize(1);
    return track;
}

// Must follow a successful MakeTrack, because the undo record names the current selection as the
// created entity. The centre and views are updated and the selection change runs before the record
// is pushed.
void Form1::FinishTrackCreation() {
    using namespace Globals;
    UpdateTrackCenter();
    UpdateCameras();
    ThingsToDoOnSelectedEntityChange();
    auto record = ActionUndoRedo::New(ActCreate);
    record->Create->SetCreatedEntity(CurrSelEntityType, CurrSelEntityHandle);
    UndoRedoStack->Push(std::move(record));
}

// This is the callback the creation dialog receives. Finishing runs only if a track was actually
// made.
void Form1::CreateTrack(const std::vector<double>& points, int32_t count, bool cyclic) {
    if (MakeTrack(points, count, cyclic) != 0) FinishTrackCreation();
}

// The dialog runs modally. If it left CustomTrkMode set, the cross hair and Select tool route
// later view releases to NewTrack_MouseUp, which ignores them unless Select is down.
void Form1::StartTrackCreation() {
    formCreateTrack dialog(std::bind_front(&Form1::CreateTrack, this), this);
    platform::showModal(dialog);
    if (!formCreateTrack::CustomTrkMode) return;
    picWinSetMousePtr("Cross hair");
    SetToolMode(ToolSelect);
}

// The dialog is built but never shown: its OK handler runs directly and creates the track through
// CreateTrack.
void Form1::mnuCircular_Click() {
    if (!WorldLoaded) return;
    formCreateTrack dialog(std::bind_front(&Form1::CreateTrack, this), this);
    dialog.cmdOk_Click();
    tabWorkspace->setCurrentIndex(kCameraTrackPage);
    core::callHook(core::windowHooks().showTrackFrame);
}

// Custom laying starts without the dialog. Points are then added by left releases in a view.
void Form1::mnuCustom_Click() {
    if (!WorldLoaded) return;
    formCreateTrack::CustomTrkMode = true;
    picWinSetMousePtr("Cross hair");
    SetToolMode(ToolSelect);
}

// ---- laying a custom track

bool Form1::LaidTrackPoints(const double*& points, int32_t& count) const {
    // count is left at 0 unless laying is active and the buffer really holds the points. For
    // example, a count of 4 needs at least 12 doubles.
    count = static_cast<int32_t>(NewTrkPtCount);
    points = NewTrkPts.data();
    // Backspace can take the count below what the buffer still holds.
    const bool laying = formCreateTrack::CustomTrkMode && count > 0 && NewTrkPts.size() >= 3 * static_cast<std::size_t>(count);
    if (!laying) count = 0;
    return laying;
}

void Form1::NewTrack_MouseUp(int Button, float X, float Y) {
    using namespace Globals;
    // Releases are ignored unless the Select toolbar button is down.
    if (ToolbarButtonValue("Select") != 1) return;
    const auto laid = static_cast<int32_t>(NewTrkPtCount);
    if (Button == kRightButton) {
        if (laid < 2) {
            platform::msgBox("We need to have atleast 2 points. No track has been created.", platform::MsgButtons::OK,
                             platform::MsgIcon::Information);
            EndTrackCreation();
            UpdateCameras();
            return;
        }
        const bool cyclic = platform::msgBox("Should the track be cyclic?", platform::MsgButtons::YesNo,
                                             platform::MsgIcon::Information) == platform::MsgResult::Yes;
        // Only the first 3 × laid doubles are copied. The buffer keeps one extra trailing value
        // and may hold more after Backspace.
        const std::vector<double> points(NewTrkPts.begin(), NewTrkPts.begin() + 3 * laid);
        // The mode ends whether or not the track was made; the undo record follows only for a
        // track that exists.
        const bool made = MakeTrack(points, laid, cyclic) != 0;
        EndTrackCreation();
        if (made) FinishTrackCreation();
        return;
    }
    makeActiveViewCurrent();
    Point3d hit = {0, 0, 0};
    int32_t group = 1, polygon = 1;
    // The pointer position is rounded to whole pixels. A result of -1 means no polygon lies under
    // it, and no point is laid.
    if (OMBREL_engine_2D_point_to_3D(static_cast<int32_t>(std::lround(X)), static_cast<int32_t>(std::lround(Y)),
                                     hit.data(), &group, &polygon) == -1) {
        if (++EmptyClickCount >= kMissesBeforeTheHint)
            platform::msgBox("You are clicking in empty space. Please note there must be at least a single polygon "
                             "below for the track to be laid.",
                             platform::MsgButtons::OK, platform::MsgIcon::Information);
        return;
    }
    EmptyClickCount = 0;
    NewTrkPtCount = laid + 1;
    // For example, with 2 points laid the buffer grows to 10 doubles and the hit fills positions 6
    // to 8.
    NewTrkPts.resize(3 * static_cast<std::size_t>(laid + 1) + 1);
    std::copy(hit.begin(), hit.end(), NewTrkPts.begin() + 3 * laid);
    UpdateCameras();
}

// The buffer returns to a single zero and the count to 0, so LaidTrackPoints reports nothing to
// draw.
void Form1::EndTrackCreation() {
    NewTrkPtCount = 0;
    NewTrkPts.assign(1, 0.0);
    formCreateTrack::CustomTrkMode = false;
    picWinSetMousePtr("Select");
}
