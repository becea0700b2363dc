/*
 * Checks, before groups are nested under a father, that their deepest descendant would stand no
 * more than OMBREL_GROUP_MAX_DEPTH levels down, and tells the user when it would not.
 * DeepestLevelUnder adds up three things: the father's own level, the new groups in between and
 * each group's subtree height. RoomToNest compares that sum with the limit and shows
 * TooDeepSentence when it is passed.
 */
#include "GroupNesting.h"

#include "ombrel.h"
#include "platform/prompts.h"

#include <algorithm>
#include <unordered_map>

namespace core {
namespace {

// Levels above the group: 0 for a group without a father.
int levelOf(int32_t group) {
    int level = 0;
    // The walk stops once level passes the limit, so the result is at most OMBREL_GROUP_MAX_DEPTH
    // + 1, which is still enough to fail the check.
    for (int32_t f = OMBREL_group_get_father_group(group); f != 0 && level <= OMBREL_GROUP_MAX_DEPTH;
         f = OMBREL_group_get_father_group(f))
        ++level;
    return level;
}

// Levels of the group's subtree below it.
int heightOf(int32_t group) {
    // The walk meets each father before its children.
    std::unordered_map<int32_t, int> below{{group, 0}};
    int height = 0;
    for (int32_t g = OMBREL_group_get_first_included_group(group); g != 0;
         g = OMBREL_group_get_next_included_group(group, g)) {
        const int level = below[OMBREL_group_get_father_group(g)] + 1;
        below[g] = level;
        height = std::max(height, level);
    }
    return height;
}

}  // namespace

int DeepestLevelUnder(const std::vector<int32_t>& groups, int32_t father, int between) {
    // Example: with the father at level 2 and between 1, the groups stand at 2 + 1 + 1 = 4; with
    // no father they are top groups at level `between`.
    const int top = father != 0 ? levelOf(father) + 1 + between : between;
    int deepest = top;
    for (int32_t g : groups) deepest = std::max(deepest, top + heightOf(g));
    return deepest;
}

std::string TooDeepSentence() {
    return "The groups would nest more than " + std::to_string(OMBREL_GROUP_MAX_DEPTH) +
           " levels deep: a world saved so could not be opened again.";
}

bool RoomToNest(const std::vector<int32_t>& groups, int32_t father, int between) {
    if (DeepestLevelUnder(groups, father, between) <= OMBREL_GROUP_MAX_DEPTH) return true;
    platform::msgBox(TooDeepSentence(), platform::MsgButtons::OK, platform::MsgIcon::Information);
    return false;
}

}  // namespace core
