// Names compared as a volume that ignores case compares them, in the one way the
// engine does it: byte by byte, ASCII letters folded.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace ombrel {

inline char foldCase(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

inline bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldCase(a[i]) != foldCase(b[i])) return false;
    return true;
}

// The key under which names equal without case meet.
inline std::string lowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = foldCase(c);
    return out;
}

}  // namespace ombrel
