/*
 * Recognises an engine reason that says memory ran out, by either of two phrases in it, and tells
 * the user in a message box what could not be done. If showing the box throws, the same words go
 * to standard error instead.
 */
#include "MemoryShortage.h"

#include "platform/prompts.h"

#include <cstdio>

namespace core {

bool ShortOfMemory(const std::string& reason) {
    return reason.find("not enough memory") != std::string::npos || reason.find("bad_alloc") != std::string::npos;
}

void ShowNotEnoughMemory(const std::string& asked, const std::string& outcome) noexcept {
    try {
        platform::msgBox("There is not enough memory to " + asked + ": " + outcome + ".", platform::MsgButtons::OK,
                         platform::MsgIcon::Information);
    } catch (...) {
        std::fprintf(stderr, "There is not enough memory to %s: %s.\n", asked.c_str(), outcome.c_str());
    }
}

bool ReportedShortOfMemory(const std::string& reason, const std::string& asked, const std::string& outcome) {
    if (!ShortOfMemory(reason)) return false;
    ShowNotEnoughMemory(asked, outcome);
    return true;
}

std::string Counted(int64_t n, const std::string& word) {
    // Adds "s" for every count but 1, so 0 gives "0 polygons".
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace core
