// The main window's group, camera and light trees as the deletion, hiding and
// ungrouping procedures reach them through the window hooks: nodes by key, each
// with its parent key and image, children in the order they were added. As in
// the real trees a missing node raises, a group node is made with its sub-tree
// and takes its image from the group's own disabled flag.
#pragma once

#include "core/CoreError.h"
#include "core/Globals.h"
#include "core/GroupHierarchy.h"
#include "core/WindowHooks.h"
#include "ombrel.h"

#include <algorithm>
#include <string>
#include <vector>

// Parent links are keys rather than pointers, so every lookup is a linear scan of nodes. Because
// add refuses an unknown parent, a child always comes after its parent in the vector.
struct FakeTrees {
    struct Node {
        std::string key, parent, image;
    };
    std::vector<Node> nodes;  // in the order added
    std::string selectedGroup;
    // Counts the calls made to the resetObjModeCombo hook, so a test can see how often that combo
    // was reset.
    int objModeResets = 0;

    // Keys are the kind followed by the decimal handle, so key("Group", 12) gives "Group12".
    static std::string key(const char* kind, int32_t handle) { return kind + std::to_string(handle); }
    static std::string groupKey(int32_t g) { return key("Group", g); }

    const Node* find(const std::string& k) const {
        auto it = std::find_if(nodes.begin(), nodes.end(), [&](const Node& n) { return n.key == k; });
        return it == nodes.end() ? nullptr : &*it;
    }
    bool has(const std::string& k) const { return find(k) != nullptr; }
    const Node& at(const std::string& k) const {
        if (const Node* n = find(k)) return *n;
        // A missing key raises "Element not found" instead of returning, so at, image and parent
        // never hand back an empty node.
        core::raiseError("Element not found");
    }
    std::string image(const std::string& k) const { return at(k).image; }
    std::string parent(const std::string& k) const { return at(k).parent; }
    std::vector<std::string> children(const std::string& parentKey) const {
        std::vector<std::string> out;
        for (const Node& n : nodes)
            if (n.parent == parentKey) out.push_back(n.key);
        return out;
    }

    void add(const std::string& parentKey, const std::string& k, const std::string& image) {
        // An empty parent key makes a top-level node. An unknown parent or a duplicate key raises
        // before the push, so a failed add leaves nodes unchanged.
        if (!parentKey.empty() && !has(parentKey)) core::raiseError("Element not found");
        if (has(k)) core::raiseError("Key is not unique in collection");
        nodes.push_back({k, parentKey, image});
    }
    void remove(const std::string& k) {
        // The children go first, recursively, so the whole sub-tree is removed. Unlike at,
        // removing a key that is not present does nothing.
        for (const std::string& c : children(k)) remove(c);
        std::erase_if(nodes, [&](const Node& n) { return n.key == k; });
    }
    void setImage(const std::string& k, const std::string& image) {
        // Called only for its check, so a missing key raises before any image is changed.
        at(k);
        for (Node& n : nodes)
            if (n.key == k) n.image = image;
    }

    // Only the group's own flag is read, so a visible group under a disabled one still gets the
    // "Group" image.
    static bool ownDisabled(int32_t g) { return OMBREL_ext_group_get_own_disabled(g) != 0; }
    void addGroup(int32_t g, int32_t father) {
        // Groups directly under the root become top-level nodes. The children are added after
        // their parent, so add always finds the parent key.
        add(father == Globals::RootGrp ? std::string() : groupKey(father), groupKey(g),
            ownDisabled(g) ? "Group Invisible" : "Group");
        for (int32_t c : Globals::ChildGroups(g)) addGroup(c, g);
    }
    // Every group of the world, as the tree is built when a world opens.
    void populate() {
        // Starts from nothing, then adds the two folders that camera and light nodes hang from.
        nodes.clear();
        add("", "CAMERA", "Folder");
        add("", "LIGHT", "Folder");
        for (int32_t g : Globals::ChildGroups(Globals::RootGrp)) addGroup(g, Globals::RootGrp);
    }

    // Camera keys and camera images use different words. Camera 4 has the key "Camera4", shown
    // image "Cam" and hidden image "Cam Invisible". Any kind other than group or camera is treated
    // as a light.
    static std::string shownImage(int32_t kind) { return kind == SelGroup ? "Group" : kind == SelCamera ? "Cam" : "Light"; }
    static std::string nodeKey(int32_t kind, int32_t handle) {
        return key(kind == SelGroup ? "Group" : kind == SelCamera ? "Camera" : "Light", handle);
    }
    bool hidden(int32_t kind, int32_t handle) const {
        // Exact comparison with the hidden image: any other image counts as shown. A missing node
        // raises through image.
        return image(nodeKey(kind, handle)) == shownImage(kind) + " Invisible";
    }

    void install() {
        auto& h = core::windowHooks();
        h.removeGroupNode = [this](int32_t g) {
            // A missing group node is passed over here, unlike the camera and light hooks. The
            // selection is cleared either way.
            if (has(groupKey(g))) remove(groupKey(g));
            selectedGroup.clear();
        };
        h.addGroupNode = [this](int32_t g, int32_t father) { addGroup(g, father); };
        h.removeCameraNode = [this](int32_t c) { remove(key("Camera", c)); };
        // The node goes under the "CAMERA" folder. Unless populate has run first, that folder is
        // missing and add raises.
        h.addCameraNode = [this](int32_t c) { add("CAMERA", key("Camera", c), "Cam"); };
        h.removeLightNode = [this](int32_t l) { remove(key("Light", l)); };
        h.addLightNode = [this](int32_t l) { add("LIGHT", key("Light", l), "Light"); };
        h.setHiddenImages = [this](const std::vector<core::HiddenImage>& images) {
            for (const core::HiddenImage& e : images)
                setImage(nodeKey(e.kind, e.handle), shownImage(e.kind) + (e.hidden ? " Invisible" : ""));
        };
        h.isGrpHidden = [this](int32_t g) { return hidden(SelGroup, g); };
        h.isCamHidden = [this](int32_t c) { return hidden(SelCamera, c); };
        h.isLightHidden = [this](int32_t l) { return hidden(SelLight, l); };
        // Handle 0 clears the selection instead of making the key "Group0".
        h.selectGroupNode = [this](int32_t g) { selectedGroup = g ? groupKey(g) : std::string(); };
        h.resetObjModeCombo = [this] { ++objModeResets; };
    }
};
