// What a load or merge could not give: the pictures it could not use and a model
// with nothing to show, read from the engine and said in one message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace core {

struct UnusedPicture {
    int32_t kind = 0;    // OMBREL_PICTURE_MISSING, _DAMAGED or _UNKNOWN_KIND
    std::string name;    // as the file names it
    std::string reason;  // the reader's words
};

struct LoadReport {
    std::vector<UnusedPicture> pictures;
    bool showedNothing = false;  // a model file that gave no polygon
};

// The engine's report of its last load or merge.
LoadReport LastLoadReport();

// How many pictures the message names before "And N more."
inline constexpr std::size_t kPicturesNamed = 5;

// The one message that tells the user what the file could not give, "" when it
// gave all. file: the file loaded or merged.
std::string LoadReportMessage(const std::string& file, const LoadReport& report);

}  // namespace core
