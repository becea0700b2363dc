#include "world_object_tally.h"

#include "io_x.h"

#include <algorithm>
#include <cstring>

namespace ombrel {

namespace {

// The records that make an object each.
constexpr std::string_view kMaking[] = {"p ",     "polygon ", "group ", "bitmap ",    "animation ",
                                        "camera ", "light ",   "track ", "background "};
constexpr std::size_t kLongestKind = 11;

bool makesObject(std::string_view head) {
    return std::any_of(std::begin(kMaking), std::end(kMaking),
                       [head](std::string_view kind) { return head.starts_with(kind); });
}

}  // namespace

void WorldObjectTally::feed(std::string_view text) {
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        const auto* newline = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        const char* lineEnd = newline ? newline : end;
        if (head_.size() < kLongestKind)
            head_.append(at, std::min(kLongestKind - head_.size(), static_cast<std::size_t>(lineEnd - at)));
        if (!newline) return;
        count_ += makesObject(head_) ? 1 : 0;
        head_.clear();
        at = newline + 1;
    }
}

std::size_t WorldObjectTally::count() const { return count_ + (makesObject(head_) ? 1 : 0); }

std::size_t objectsIn(std::string_view text) {
    if (looksLikeX(text)) return 0;
    WorldObjectTally tally;
    tally.feed(text);
    return tally.count();
}

}  // namespace ombrel
