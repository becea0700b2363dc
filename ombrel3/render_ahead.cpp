#include "render_ahead.h"

#include "api_support.h"
#include "thread_start.h"
#include "world.h"

#include <algorithm>
#include <utility>

namespace ombrel {
namespace {

bool anyLightMap(const World& w) {
    bool found = false;
    w.bitmaps.forEach([&](int32_t h) {
        if (const Bitmap* b = lookup<Bitmap>(h); b && b->isLightMap) found = true;
    });
    return found;
}

}  // namespace

MeshesBuiltAhead::MeshesBuiltAhead(SharedWalk::Kept& kept, std::vector<std::size_t> stale, const World& w,
                                   LightMapAtlas* atlas)
    : kept_(kept), atlas_(atlas), groups_(std::move(stale)) {
    if (groups_.size() < 2 || (atlas && anyLightMap(w))) {
        groups_.clear();
        return;
    }
    data_.resize(groups_.size());
    ready_ = std::make_unique<std::atomic<bool>[]>(groups_.size());
    for (std::size_t k = 0; k < groups_.size(); ++k) {
        ready_[k] = false;
        pendingHandles_.insert(kept.groups[groups_[k]].handle);
    }
    pool_.emplace("meshes", [this] { stop(); });
    const std::size_t workers = std::min<std::size_t>(workerThreadCount(), groups_.size());
    // Four a thread keep each busy while the walk uploads (with two, the first
    // drawing after Open took some 5 % longer); more would only pile up: a first
    // render of a large world has hundreds of megabytes to upload.
    room_.release(static_cast<std::ptrdiff_t>(4 * workers));
    for (std::size_t t = 1; t < workers; ++t) {
        if (!pool_->start([this] {
                while (!stop_ && buildOne(true)) {}
            }))
            break;
        ++workers_;
    }
}

MeshesBuiltAhead::~MeshesBuiltAhead() {
    stop();
    pool_.reset();
    for (std::size_t k = taken_; k < groups_.size(); ++k) kept_.groups[groups_[k]].mesh->glSerial = 0;
}

MeshData MeshesBuiltAhead::take() {
    const std::size_t k = taken_;
    while (!ready_[k].load()) {
        if (pool_->failed()) pool_->finish();
        if (buildOne(false)) continue;
        // A worker builds it: sleep until a mesh is ready or the work stops.
        const uint32_t seen = progress_.load();
        if (!ready_[k].load() && !pool_->failed()) progress_.wait(seen);
    }
    pendingHandles_.erase(kept_.groups[groups_[k]].handle);
    ++taken_;
    room_.release();
    return std::move(data_[k]);
}

void MeshesBuiltAhead::stop() {
    stop_ = true;
    room_.release(static_cast<std::ptrdiff_t>(workers_.load()));  // none waits for room any more
    ++progress_;
    progress_.notify_all();
}

bool MeshesBuiltAhead::buildOne(bool worker) {
    if (claimed_.load() >= groups_.size()) return false;
    if (worker)
        room_.acquire();
    else if (!room_.try_acquire())
        return false;
    if (stop_) return false;
    const std::size_t k = claimed_++;
    if (k >= groups_.size()) {
        room_.release();  // for a worker still waiting, to see there is nothing left
        return false;
    }
    pool_->step(!worker);
    GatheredGroup& s = kept_.groups[groups_[k]];
    data_[k] = buildMesh(*s.group, *s.mesh, atlas_);
    ready_[k].store(true);
    ++progress_;
    progress_.notify_all();
    return true;
}

}  // namespace ombrel
