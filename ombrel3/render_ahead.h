// The meshes a view's walk has to build again, built on the other cores while
// the walk uploads the ones before them (only the walk's thread holds the GL
// context): a first render of a large world builds every mesh.
#pragma once

#include "render_walk.h"
#include "worker_pool.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <semaphore>
#include <unordered_set>
#include <vector>

namespace ombrel {

class LightMapAtlas;

// The stale meshes of the gathered groups at stale (in order) are built
// ahead; none when fewer than two are stale. The light-map atlas hands out its
// places in order: where it may place a light map, the walk builds each mesh
// itself.
class MeshesBuiltAhead {
public:
    MeshesBuiltAhead(SharedWalk::Kept& kept, std::vector<std::size_t> stale, const World& w, LightMapAtlas* atlas);
    // The workers stop and are joined. A mesh built and never uploaded would pass
    // for current: each one not taken is built again next time.
    ~MeshesBuiltAhead();
    MeshesBuiltAhead(const MeshesBuiltAhead&) = delete;
    MeshesBuiltAhead& operator=(const MeshesBuiltAhead&) = delete;

    // Whether the walk's group at gathered is the next one built ahead.
    bool next(std::size_t gathered) const { return taken_ < groups_.size() && groups_[taken_] == gathered; }

    // Whether the group's mesh is built ahead and not taken yet: a worker may be
    // building it, and the walk uploads it when it comes to it.
    bool pending(int32_t group) const { return pendingHandles_.count(group) != 0; }

    // The next mesh, built here meanwhile if it is not ready; a worker's failure
    // is thrown here.
    MeshData take();

    // Joins the workers once the walk took every mesh; a worker's failure is
    // thrown here, even when others built its share.
    void finish() {
        if (pool_) pool_->finish();
    }

private:
    // Claims the next mesh no thread has claimed and builds it; false when none
    // is left. A worker waits for room ahead of the walk; the walk's thread
    // builds none without room.
    bool buildOne(bool worker);
    void stop();

    SharedWalk::Kept& kept_;
    LightMapAtlas* atlas_;
    std::vector<std::size_t> groups_;  // gathered indices, in order
    std::vector<MeshData> data_;
    std::unique_ptr<std::atomic<bool>[]> ready_;
    std::unordered_set<int32_t> pendingHandles_;
    // Meshes built and not yet uploaded are held in memory: a claim takes room,
    // which comes back as the walk takes a mesh.
    std::counting_semaphore<1 << 20> room_{0};
    std::atomic<std::size_t> workers_{0};  // started
    std::atomic<std::size_t> claimed_{0};
    std::atomic<bool> stop_{false};
    std::atomic<uint32_t> progress_{0};  // meshes made ready, and stops: what the walk waits on
    std::size_t taken_ = 0;
    std::optional<WorkerPool> pool_;
};

}  // namespace ombrel
