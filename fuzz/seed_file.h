// Writing one seed file for the seed generators, which end on any failure.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

inline void saveSeed(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

inline void saveSeed(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    saveSeed(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
