// Helpers kept between calls for work split into many small tasks (an overlay
// of many thousand edges, the move of many thousand groups): starting threads
// for each call costs more than the work, and on a busy machine a helper that
// is slow to wake leaves its share to the others instead of holding them up.
#pragma once

#include <cstddef>
#include <functional>

namespace ombrel {

// Runs task(i) for every i below count, on the calling thread and on the
// pool's helpers, and returns when every task is done. Tasks run in any order
// and at the same time, so each must write only what no other reads or
// writes. Called from within a task, or while another thread's call runs, the
// tasks run one after another on the calling thread.
void runTasks(std::size_t count, const std::function<void(std::size_t)>& task);

// The threads runTasks may use, the calling one included.
std::size_t taskThreads();

}  // namespace ombrel
