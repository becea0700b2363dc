// Writes JPEG files straight through libjpeg, so tests and seed corpora can make
// every coding (baseline, progressive, arithmetic, scan scripts) without stored binaries.
#pragma once

#include "records.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace jpegtest {

// `fill` gives each row's samples and `configure` may change the settings after the defaults.
inline std::vector<uint8_t> writeJpeg(int w, int h, int components, J_COLOR_SPACE space, int quality,
                                      const std::function<void(int y, uint8_t* row)>& fill,
                                      const std::function<void(jpeg_compress_struct&)>& configure = {}) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (configure) configure(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(std::size_t(w) * std::size_t(components), 0);
    while (cinfo.next_scanline < cinfo.image_height) {
        fill(int(cinfo.next_scanline), row.data());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

enum class Layout { Baseline, Progressive, ScanPerComponent, Arithmetic, ArithmeticProgressive };

// A colour file of the image in the given scan layout; `more` may change the settings further.
inline std::vector<uint8_t> colourJpeg(const ombrel::Image& image, Layout layout,
                                       const std::function<void(jpeg_compress_struct&)>& more = {}) {
    jpeg_scan_info scans[3];
    const auto fill = [&image](int y, uint8_t* row) {
        const uint8_t* src = image.rgba.data() + std::size_t(y) * std::size_t(image.width) * 4;
        for (int x = 0; x < image.width; ++x)
            for (int k = 0; k < 3; ++k) row[x * 3 + k] = src[x * 4 + k];
    };
    return writeJpeg(image.width, image.height, 3, JCS_RGB, 92, fill, [&](jpeg_compress_struct& cinfo) {
        if (layout == Layout::Progressive || layout == Layout::ArithmeticProgressive) jpeg_simple_progression(&cinfo);
        if (layout == Layout::Arithmetic || layout == Layout::ArithmeticProgressive) cinfo.arith_code = TRUE;
        if (more) more(cinfo);
        if (layout == Layout::ScanPerComponent) {
            for (int c = 0; c < 3; ++c) scans[c] = jpeg_scan_info{1, {c, 0, 0, 0}, 0, 63, 0, 0};
            cinfo.scan_info = scans;
            cinfo.num_scans = 3;
        }
    });
}

// Where each marker of the kind starts.
inline std::vector<std::size_t> markers(const std::vector<uint8_t>& bytes, uint8_t marker) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == marker) at.push_back(i);
    return at;
}

// The file with its frame header (of any coding) claiming another size; the
// segments before it are walked, so no table byte is taken for a marker.
inline std::vector<uint8_t> claiming(std::vector<uint8_t> bytes, int width, int height) {
    for (std::size_t i = 2; i + 8 < bytes.size(); i += 2 + (std::size_t(bytes[i + 2]) << 8 | bytes[i + 3])) {
        const uint8_t m = bytes[i + 1];
        if (m < 0xC0 || m > 0xCF || m == 0xC4 || m == 0xC8 || m == 0xCC) continue;
        bytes[i + 5] = uint8_t(height >> 8), bytes[i + 6] = uint8_t(height);
        bytes[i + 7] = uint8_t(width >> 8), bytes[i + 8] = uint8_t(width);
        return bytes;
    }
    return {};
}

}  // namespace jpegtest
