// The trees as deletion, hiding and ungrouping reach them from the lower
// libraries: camera and light nodes, hidden images, the group tree's selected
// node and the object combo.
#include "Form1.h"

#include "core/EntityProcedures.h"
#include "core/WindowHooks.h"

#include <array>

namespace {

// One tree's part in hiding: its node-key kind and its base image name, to which " Invisible" is
// appended for a hidden entity.
struct NodeOf {
    KeyedTree* tree;
    const char* kind;
    const char* shownImage;
};

}  // namespace

// For example, hidden camera 7 gives its node in the camera tree the image "Cam Invisible". Any
// kind other than camera or light goes to the group tree.
void Form1::SetHiddenImages(const std::vector<core::HiddenImage>& images) {
    const std::array<NodeOf, 3> trees = {{{trwGroupView, "Group", "Group"},
                                          {trwCamTrackBK, "Camera", "Cam"},
                                          {trwLight, "Light", "Light"}}};
    // Every node found before any image changes, then one batch for each tree.
    std::array<std::vector<KeyedTree::ImageChange>, 3> changes;
    for (const core::HiddenImage& e : images) {
        const std::size_t t = e.kind == SelCamera ? 1 : e.kind == SelLight ? 2 : 0;
        changes[t].push_back({trees[t].tree->Item(KeyedTree::NodeKey(trees[t].kind, e.handle)),
                              std::string(trees[t].shownImage) + (e.hidden ? " Invisible" : "")});
    }
    // Each tree gets one SetImages call, and trees with no changes get none.
    for (std::size_t t = 0; t < trees.size(); ++t)
        if (!changes[t].empty()) trees[t].tree->SetImages(changes[t]);
}

// Lambdas capturing this are stored in the shared hook table, so deletion and undo code reach the
// trees and views only through these entries.
void Form1::connectDeletionHooks() {
    auto& h = core::windowHooks();
    h.removeCameraNode = [this](int32_t camera) {
        const std::string key = KeyedTree::NodeKey("Camera", camera);
        // Only an existing node is removed, so a second removal of the same camera does nothing.
        if (trwCamTrackBK->Exists(key)) trwCamTrackBK->Remove(key);
    };
    h.addCameraNode = [this](int32_t camera) {
        trwCamTrackBK->Add("CAMERA", KeyedTree::NodeKey("Camera", camera), Globals::GetEntityName(camera), "Cam");
    };
    h.releaseViewsOfCamera = [this](int32_t camera) { ReleaseViewsOfCamera(camera); };
    h.restoreViewsOfCamera = [this](int32_t camera) { LookThroughCameraAgain(camera); };
    h.removeLightNode = [this](int32_t light) {
        const std::string key = KeyedTree::NodeKey("Light", light);
        if (trwLight->Exists(key)) trwLight->Remove(key);
    };
    h.addLightNode = [this](int32_t light) {
        trwLight->Add("LIGHT", KeyedTree::NodeKey("Light", light), Globals::GetEntityName(light), "Light");
    };
    h.removeCamTreeNode = [this](int32_t kind, int32_t handle) {
        // Any kind other than SelTrack is keyed as a background.
        const std::string key = KeyedTree::NodeKey(kind == SelTrack ? "Track" : "Background", handle);
        if (trwCamTrackBK->Exists(key)) trwCamTrackBK->Remove(key);
    };
    h.addCamTreeNode = [this](int32_t kind, int32_t handle) {
        const bool track = kind == SelTrack;
        trwCamTrackBK->Add(track ? "TRACK" : "BACKGROUND", KeyedTree::NodeKey(track ? "Track" : "Background", handle),
                           Globals::GetEntityName(handle), track ? "Track" : "Background");
    };
    h.refreshTexturesTree = [this] { trwTextures_Populate(); };
    h.setHiddenImages = [this](const std::vector<core::HiddenImage>& images) { SetHiddenImages(images); };
    h.selectGroupNode = [this](int32_t group) {
        // Group 0 clears the group tree's selection instead of looking up a node.
        trwGroupView->SetSelectedItem(group != 0 ? trwGroupView->Item(KeyedTree::NodeKey("Group", group)) : nullptr);
    };
    h.resetObjModeCombo = [this] { ResetObjModeCombo(); };
}
