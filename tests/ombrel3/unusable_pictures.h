// Pictures a load cannot use, made in the test (a JPEG cut short, a file of a
// kind not read), and worlds that fill one polygon with each picture they name.
#pragma once

#include "bmp_writer.h"

#include "ombrel.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A noisy 64 x 64 picture written as JPEG through the engine (a world must be
// open), then cut to half its bytes: its scan's data ends long before the last block.
inline void writeCutJpeg(const std::filesystem::path& path) {
    std::vector<TestRgb> noise;
    for (int i = 0; i < 64 * 64; ++i)
        noise.push_back({uint8_t(i * 37), uint8_t(i * 91 + 7), uint8_t(i * 13 + i / 64 * 29)});
    const std::filesystem::path source = path.string() + ".source.bmp";
    writeBmp24(source, 64, 64, noise);
    const int32_t picture = OMBREL_bitmap_load(source.c_str(), -1);
    OMBREL_utilities_save_bitmap24(picture, path.c_str());
    OMBREL_bitmap_unload(picture);
    std::filesystem::remove(source);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
}

// A 4 x 4 true-colour TGA: a picture, of a kind the engine does not read.
inline void writeTga(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string("\0\0\2\0\0\0\0\0\0\0\0\0\4\0\4\0\x18\0", 18)
                                          << std::string(48, '\x7f');
}

inline std::string bitmapRecord(int id, const std::string& path, int transparent = -1) {
    return "bitmap " + std::to_string(id) + " \"\" \"" + path + "\" \"" +
           std::filesystem::path(path).filename().string() + "\" " + std::to_string(transparent) + "\n";
}

// A world whose group "crates" holds one triangle per bitmap record, filled with it.
inline std::string worldFillingOnePolygonWithEach(const std::vector<std::string>& bitmapRecords) {
    std::string text = "OMBREL-WORLD 1\n";
    for (const std::string& b : bitmapRecords) text += b;
    text += "group 1 \"crates\" father 0 static 1 disabled 0 pivot 0 0 0 origin 0 0 0 axes 1 0 0 0 1 0 0 0 1\n";
    for (std::size_t i = 1; i <= bitmapRecords.size(); ++i)
        text += "polygon " + std::to_string(i) + " \"\" group 1 enabled 1 fill bitmap " + std::to_string(i) +
                " rgb 1 2 3 second 0 blend 0 dim 0 rotated 0 lights 0\n"
                "p 0 0 0 0 0 100\np 0 1 0 0 0 100\np 1 1 0 0 0 100\n";
    return text + "end\n";
}
