// The own totals a subtree's totals need, filled on several threads at once.
#pragma once

#include "records.h"

namespace ombrel {

// Computes, on the task pool, the own totals of every group whose subtree
// totals an answer for group will redo; each group's are exactly what the
// one-thread walk gives. Small subtrees are left to that walk.
void fillStaleOwnTotals(const Group& group);

}  // namespace ombrel
