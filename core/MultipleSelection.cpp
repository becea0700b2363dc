/*
 * Keeps the selected groups, cameras, lights and tracks, each as an ordered list with a hash
 * index, and one bounding box per group at the same position as its group. Boxes are filled
 * lazily: InitializeBndBoxes reads every group's frame in one engine call into frames_ and the
 * shared corner row, and flushBoxes hands each box its frame only when a box is next needed.
 * listChanged drops that cached state whenever the group list changes, and boxCorners rebuilds the
 * corner row that both draw methods share.
 */
#include "MultipleSelection.h"

#include "BoundingBox.h"
#include "CoreError.h"
#include "Globals.h"
#include "GroupFrames.h"
#include "Wireframe.h"
#include "myLine.h"

#include "ombrel_edges.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Turns a 1-based position into the list's 0-based index; position 0 or count+1 raises an error.
int32_t at(const std::vector<int32_t>& list, int32_t position, const char* kind) {
    if (position < 1 || position > static_cast<int32_t>(list.size()))
        core::raiseError(std::string("No selected ") + kind + " at position " + std::to_string(position));
    return list[static_cast<std::size_t>(position - 1)];
}

}  // namespace

bool MultipleSelection::Handles::add(int32_t handle) {
    const qsizetype before = index.size();
    index.insert(handle);
    // QSet ignores a handle it already holds, so an unchanged size marks a duplicate and the list
    // is left alone.
    if (index.size() == before) return false;
    list.push_back(handle);
    return true;
}

std::ptrdiff_t MultipleSelection::Handles::remove(int32_t handle) {
    // The linear find runs only after the index has held the handle, so it finds it as long as
    // list and index hold the same handles.
    if (!index.remove(handle)) return -1;
    auto it = std::find(list.begin(), list.end(), handle);
    const std::ptrdiff_t position = it - list.begin();
    list.erase(it);
    return position;
}

std::vector<std::size_t> MultipleSelection::Handles::removeEvery(const Handles& other) {
    return removeIf([&](int32_t handle) { return other.contains(handle); });
}

std::vector<std::size_t> MultipleSelection::Handles::removeIf(const std::function<bool(int32_t)>& gone) {
    std::vector<std::size_t> removed;
    // Compacts in place: kept handles slide down to position kept, and removed positions are
    // recorded in the old numbering, increasing, as removeBoxesAt expects. Example: the list 4, 7,
    // 9 with 7 gone becomes 4, 9, with removed {1}.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (gone(list[i])) {
            index.remove(list[i]);
            removed.push_back(i);
        } else {
            list[kept++] = list[i];
        }
    }
    list.resize(kept);
    return removed;
}

void MultipleSelection::Handles::clear() {
    list.clear();
    index.clear();
}

void MultipleSelection::AddGrpHandles(int32_t handle) {
    if (grps_.contains(handle)) return;
    // Boxes still waiting for frames_ take them now, while frames_ still matches the list; the new
    // box has no frame there to take.
    flushBoxes();
    grps_.add(handle);
    auto box = std::make_shared<BoundingBox>();
    boxes_.push_back(box);
    listChanged();
    box->Initialize(handle);
}

void MultipleSelection::AddGrpList(const std::vector<int32_t>& handles) {
    flushBoxes();
    // first is the count before adding, so positions from first onwards are exactly the new groups
    // and their boxes.
    const std::size_t first = grps_.list.size();
    for (int32_t h : handles)
        if (grps_.add(h)) boxes_.push_back(std::make_shared<BoundingBox>());
    if (grps_.list.size() == first) return;
    listChanged();
    // Into an empty selection every box is new, so the batched read covers them all.
    if (first == 0) {
        InitializeBndBoxes();
        return;
    }
    for (std::size_t i = first; i < grps_.list.size(); ++i) boxes_[i]->Initialize(grps_.list[i]);
}

void MultipleSelection::AddLightHandles(int32_t handle) { lights_.add(handle); }
void MultipleSelection::AddCamHandles(int32_t handle) { cams_.add(handle); }
void MultipleSelection::AddTrackHandles(int32_t handle) { tracks_.add(handle); }

void MultipleSelection::RemoveGrp(int32_t handle) {
    // The box goes exactly when its group goes, so the two lists stay in step.
    flushBoxes();
    const std::ptrdiff_t removed = grps_.remove(handle);
    // remove gives -1 for an absent handle and boxes_ is left untouched; listChanged still runs.
    if (removed >= 0) boxes_.erase(boxes_.begin() + removed);
    listChanged();
}

void MultipleSelection::RemoveLight(int32_t handle) { lights_.remove(handle); }
void MultipleSelection::RemoveCam(int32_t handle) { cams_.remove(handle); }
void MultipleSelection::RemoveTrack(int32_t handle) { tracks_.remove(handle); }

void MultipleSelection::removeBoxesAt(const std::vector<std::size_t>& positions) {
    if (positions.empty()) return;
    std::size_t kept = 0, next = 0;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        // positions is increasing, so one cursor, next, walks it alongside i, and each box not
        // listed moves down to kept.
        if (next < positions.size() && positions[next] == i) {
            ++next;
            continue;
        }
        boxes_[kept++] = std::move(boxes_[i]);
    }
    boxes_.resize(kept);
    listChanged();
}

void MultipleSelection::RemoveEvery(const MultipleSelection& other) {
    flushBoxes();
    // Group removals come back as positions that drop the matching boxes; the other kinds have no
    // boxes.
    removeBoxesAt(grps_.removeEvery(other.grps_));
    cams_.removeEvery(other.cams_);
    lights_.removeEvery(other.lights_);
    tracks_.removeEvery(other.tracks_);
}

void MultipleSelection::RemoveWhere(const std::function<bool(int32_t kind, int32_t handle)>& gone) {
    flushBoxes();
    removeBoxesAt(grps_.removeIf([&](int32_t h) { return gone(SelGroup, h); }));
    cams_.removeIf([&](int32_t h) { return gone(SelCamera, h); });
    lights_.removeIf([&](int32_t h) { return gone(SelLight, h); });
    tracks_.removeIf([&](int32_t h) { return gone(SelTrack, h); });
}

int32_t MultipleSelection::GetGrp(int32_t position) const { return at(grps_.list, position, "group"); }
int32_t MultipleSelection::GetLight(int32_t position) const { return at(lights_.list, position, "light"); }
int32_t MultipleSelection::GetCam(int32_t position) const { return at(cams_.list, position, "camera"); }
int32_t MultipleSelection::GetTrack(int32_t position) const { return at(tracks_.list, position, "track"); }

const BoundingBox& MultipleSelection::GetGrpBndBox(int32_t position) const {
    // Called only for its range check, so a bad position raises before boxes_ is indexed.
    at(grps_.list, position, "group");
    // The box may still be waiting for its frame from the last batched read.
    flushBoxes();
    return *boxes_[static_cast<std::size_t>(position - 1)];
}

bool MultipleSelection::HasGrp(int32_t handle) const { return grps_.contains(handle); }
bool MultipleSelection::HasLight(int32_t handle) const { return lights_.contains(handle); }
bool MultipleSelection::HasCam(int32_t handle) const { return cams_.contains(handle); }
bool MultipleSelection::HasTrack(int32_t handle) const { return tracks_.contains(handle); }

void MultipleSelection::Reset() {
    grps_.clear();
    cams_.clear();
    lights_.clear();
    tracks_.clear();
    boxes_.clear();
    // Cleared together with boxes_ so that a later flushBoxes has no stale frames to hand out.
    boxesPending_ = false;
    listChanged();
}

void MultipleSelection::listChanged() {
    // boxesKept_ goes false as well, so even while a BoxesKept lives the next InitializeBndBoxes
    // reads again.
    cornersKept_ = framesRead_ = boxesKept_ = false;
}

const std::vector<Point3d>& MultipleSelection::boxCorners() const {
    // The row is rebuilt when the list changed, or when BoundingBox::Initializations() differs
    // from the value recorded when the row was gathered.
    if (!cornersKept_ || cornersRead_ != BoundingBox::Initializations()) {
        flushBoxes();
        drawnCorners_.clear();
        drawnCorners_.reserve(8 * boxes_.size());
        for (const auto& box : boxes_) {
            const std::array<Point3d, 8>& corners = box->DrawnCorners();
            drawnCorners_.insert(drawnCorners_.end(), corners.begin(), corners.end());
        }
        cornersRead_ = BoundingBox::Initializations();
        cornersKept_ = true;
    }
    return drawnCorners_;
}

void MultipleSelection::DrawGrpBndBoxes(int) const {
    if (boxes_.empty()) return;
    // One painter for every box: made per line, its pen, brush and font cost
    // far more than the line.
    myLine lines(myLine::kNoLimit);
    lines.SetDC(Globals::OverlayDC);
    // 8 corners and 12 edges a box, over boxes_.size() boxes, all taken from the shared row.
    lines.QueueEdgeGroups(boxCorners().data(), 8, BoundingBox::Edges().data(), 12, boxes_.size());
    lines.Flush();
}

bool MultipleSelection::DrawGrpBndBoxesOn(const int32_t* windows, const int32_t* cameras, int count,
                                          int32_t colour) const {
    if (boxes_.empty()) return true;
    const std::vector<Point3d>& corners = boxCorners();
    // The edges' ends only grow with the selection: box b's edges join its own
    // corners, 8 b onwards.
    for (std::size_t b = edgeEnds_.size() / 24; b < boxes_.size(); ++b)
        for (const myLine::Ends& e : BoundingBox::Edges())
            for (int32_t end : e) edgeEnds_.push_back(static_cast<int32_t>(8 * b) + end);
    // The engine counts in 32 bits.
    if (corners.size() > static_cast<std::size_t>(INT32_MAX / 3)) return false;
    // Success means the engine reports drawing on every one of the count views.
    return OMBREL_ext_draw_edges_on_dcs(count, windows, cameras, static_cast<int32_t>(corners.size()),
                                        corners.data()->data(), static_cast<int32_t>(12 * boxes_.size()),
                                        edgeEnds_.data(), colour) == count;
}

const double* MultipleSelection::InitializeBndBoxes() {
    // While a BoxesKept lives, the last read stands; its frames are given only if that read was
    // batched.
    if (boxesKept_) return framesRead_ ? frames_.data() : nullptr;
    const std::vector<int32_t>& groups = grps_.list;
    // Marked stale before the read, so a refused read leaves frames_ unused by flushBoxes and by
    // the early return above.
    boxesPending_ = framesRead_ = false;
    // One engine call reads them all, spread over the cores, and their corners
    // go straight into the row the views draw: the boxes themselves, scattered
    // in memory, take their frames only when asked for. A refused list (a group
    // gone) is read box by box.
    if (!core::ReadGroupFrames(groups, frames_)) {
        // boxesPending_ stays false, so flushBoxes never overwrites these boxes from frames_.
        for (std::size_t i = 0; i < groups.size(); ++i) boxes_[i]->Initialize(groups[i]);
        return nullptr;
    }
    // The corner row is filled straight from the frames, 8 points a group starting at 8*i, without
    // touching the boxes.
    drawnCorners_.resize(8 * groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Each group's frame starts at OMBREL_FRAME_SIZE*i in frames_.
        const std::array<Point3d, 8> corners = BoundingBox::FrameCorners(&frames_[OMBREL_FRAME_SIZE * i]);
        std::copy(corners.begin(), corners.end(), drawnCorners_.begin() + static_cast<std::ptrdiff_t>(8 * i));
    }
    // Recording the value now marks the row current, so boxCorners keeps it until
    // Initializations() changes.
    cornersRead_ = BoundingBox::Initializations();
    cornersKept_ = boxesPending_ = framesRead_ = true;
    return frames_.data();
}

void MultipleSelection::flushBoxes() const {
    if (!boxesPending_) return;
    // Cleared before the loop so the boxes are handed their frames once.
    boxesPending_ = false;
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        boxes_[i]->Initialize(grps_.list[i], &frames_[OMBREL_FRAME_SIZE * i]);
}

void MultipleSelection::DrawGrpsWires(int Index) const {
    // Raises before any group is drawn when the overlay drawer is missing.
    if (!Globals::OverlayWireframe) core::raiseError("The wireframe drawer has not been created");
    for (int32_t g : grps_.list) Globals::OverlayWireframe->Draw(g, Index);
}
