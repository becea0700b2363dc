// The JPEG reader and writer: round trip within a tolerance, grey files, bad data.
#include "jpeg_builder.h"

#include "api_support.h"
#include "image_io.h"
#include "engine_state.h"
#include "image_jpeg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <jpeglib.h>

using jpegtest::colourJpeg;
using jpegtest::Layout;
using jpegtest::markers;
using jpegtest::writeJpeg;
using ombrel::Image;

namespace {

// The engine's log lines while it lives, whichever way the test leaves.
struct EngineLog {
    std::string text;
    EngineLog() {
        ombrel::state().logFn = [](int32_t, const char* line, void* user) {
            static_cast<std::string*>(user)->append(line).append("\n");
        };
        ombrel::state().logUser = &text;
    }
    ~EngineLog() {
        ombrel::state().logFn = nullptr;
        ombrel::state().logUser = nullptr;
    }
    EngineLog(const EngineLog&) = delete;
    EngineLog& operator=(const EngineLog&) = delete;
};

Image gradient(int w, int h) {
    Image image;
    image.width = w;
    image.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.rgba.insert(image.rgba.end(), {uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)), 96, 255});
    return image;
}

std::vector<uint8_t> encode(const Image& image) { return ombrel::encodeJpeg(image, 90, "memory.jpg"); }

TEST(ImageJpeg, RoundTripStaysWithinTolerance) {
    const Image original = gradient(40, 24);
    const std::vector<uint8_t> bytes = encode(original);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    const auto decoded = ombrel::decodeImage(bytes.data(), bytes.size(), "memory.jpg");
    ASSERT_EQ(decoded->width, 40);
    ASSERT_EQ(decoded->height, 24);
    ASSERT_EQ(decoded->rgba.size(), original.rgba.size());
    int worst = 0;
    for (std::size_t i = 0; i < original.rgba.size(); ++i) {
        if (i % 4 == 3) {
            ASSERT_EQ(decoded->rgba[i], 255);
            continue;
        }
        worst = std::max(worst, std::abs(int(decoded->rgba[i]) - int(original.rgba[i])));
    }
    EXPECT_LE(worst, 12);
    ASSERT_EQ(decoded->index.size(), 40u * 24u);  // quantised for the transparent index
}

// A one-component file, dark on the left and light on the right.
std::vector<uint8_t> greyJpeg(int w, int h) {
    return writeJpeg(w, h, 1, JCS_GRAYSCALE, 95, [w](int, uint8_t* row) {
        for (int x = 0; x < w; ++x) row[x] = uint8_t(x < w / 2 ? 40 : 200);
    });
}

TEST(ImageJpeg, GreyFileGivesEqualChannels) {
    const std::vector<uint8_t> bytes = greyJpeg(16, 8);
    const auto image = ombrel::decodeImage(bytes.data(), bytes.size(), "grey.jpg");
    ASSERT_EQ(image->rgba.size(), 16u * 8u * 4u);
    for (std::size_t i = 0; i < image->rgba.size(); i += 4) {
        ASSERT_EQ(image->rgba[i], image->rgba[i + 1]);
        ASSERT_EQ(image->rgba[i], image->rgba[i + 2]);
    }
    EXPECT_NEAR(image->rgba[0], 40, 6);
    EXPECT_NEAR(image->rgba[4 * 15], 200, 6);
}

std::size_t findMarker(const std::vector<uint8_t>& bytes, uint8_t marker) {
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == marker) return i;
    return bytes.size();
}

TEST(ImageJpeg, BadDataThrowsNamingSourceAndOffset) {
    const std::vector<uint8_t> valid = encode(gradient(64, 64));
    std::vector<uint8_t> huge = valid;
    const std::size_t sof = findMarker(valid, 0xC0);
    ASSERT_LT(sof + 9, valid.size());
    huge[sof + 5] = 0xEA, huge[sof + 6] = 0x60;  // height 60000
    huge[sof + 7] = 0xEA, huge[sof + 8] = 0x60;  // width 60000
    std::vector<uint8_t> garbled = valid;
    for (std::size_t i = 2; i < 40 && i < garbled.size(); ++i) garbled[i] = uint8_t(i * 37);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string offset;  // empty: any offset
    };
    const Case cases[] = {
        {"only the start marker", {0xFF, 0xD8}, "at offset 2"},
        {"cut in the middle of the scan", std::vector<uint8_t>(valid.begin(), valid.begin() + long(valid.size() / 2)),
         "at offset " + std::to_string(valid.size() / 2)},
        {"cut after the frame header", std::vector<uint8_t>(valid.begin(), valid.begin() + long(sof + 12)),
         "at offset " + std::to_string(sof + 12)},
        {"garbled headers", garbled, ""},
        {"dimensions beyond the caps", huge, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ombrel::decodeImage(c.bytes.data(), c.bytes.size(), "/pictures/broken.jpg");
            ADD_FAILURE() << "no error";
        } catch (const ombrel::ApiError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("/pictures/broken.jpg"), std::string::npos) << text;
            EXPECT_NE(text.find(c.offset.empty() ? "at offset " : c.offset), std::string::npos) << text;
        }
    }
}

// However it is cut, with an end marker put back or not, a Huffman-coded file
// short of rows or of whole scans is refused with the reason; only the whole file
// loads. Arithmetic-coded data cut inside a scan reads as libjpeg reads it (see
// below), but whole scans missing are refused all the same.
TEST(ImageJpeg, CutFilesAreRefusedWithOrWithoutAnEndMarker) {
    const Image original = gradient(96, 320);  // twenty MCU rows
    const struct {
        const char* name;
        Layout layout;
        bool cutInsideScans;
    } layouts[] = {{"baseline", Layout::Baseline, true},
                   {"progressive", Layout::Progressive, true},
                   {"one scan per component", Layout::ScanPerComponent, true},
                   {"arithmetic progressive", Layout::ArithmeticProgressive, false}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const std::vector<uint8_t> whole = colourJpeg(original, layout.layout);
        const std::vector<std::size_t> scans = markers(whole, 0xDA);
        ASSERT_FALSE(scans.empty());
        ASSERT_EQ(markers(whole, 0xD9).back(), whole.size() - 2);

        const auto decoded = ombrel::decodeImage(whole.data(), whole.size(), "whole.jpg");
        ASSERT_EQ(decoded->width, 96);
        ASSERT_EQ(decoded->height, 320);
        int worst = 0;
        for (std::size_t i = 0; i < original.rgba.size(); ++i)
            worst = std::max(worst, std::abs(int(decoded->rgba[i]) - int(original.rgba[i])));
        EXPECT_LE(worst, 12);

        // Inside the first scan's data, near its start, middle and end (rows before
        // the last one), the file ending there or going on with the later scans;
        // and just before every later scan, so that whole scans are missing.
        const std::size_t firstData = scans[0] + 2 + (std::size_t(whole[scans[0] + 2]) << 8 | whole[scans[0] + 3]);
        // The entropy data ends at the first marker after it (tables may come
        // between it and the next scan).
        std::size_t firstEnd = firstData;
        while (!(whole[firstEnd] == 0xFF && whole[firstEnd + 1] != 0 && (whole[firstEnd + 1] & 0xF8) != 0xD0))
            ++firstEnd;
        std::vector<std::size_t> cuts;
        if (layout.cutInsideScans)
            for (int tenth : {1, 5, 9}) cuts.push_back(firstData + (firstEnd - firstData) * std::size_t(tenth) / 10);
        cuts.insert(cuts.end(), scans.begin() + 1, scans.end());
        for (std::size_t cut : cuts) {
            const std::vector<uint8_t> head(whole.begin(), whole.begin() + long(cut));
            std::vector<std::pair<std::string, std::vector<uint8_t>>> variants = {{"without an end marker", head},
                                                                                  {"with an end marker", head}};
            variants[1].second.insert(variants[1].second.end(), {0xFF, 0xD9});
            if (cut < firstEnd && firstEnd < whole.size() - 2) {
                variants.emplace_back("followed by the later scans", head);
                variants.back().second.insert(variants.back().second.end(), whole.begin() + long(firstEnd), whole.end());
            }
            for (const auto& [how, bytes] : variants) {
                SCOPED_TRACE("cut at " + std::to_string(cut) + " " + how);
                try {
                    ombrel::decodeImage(bytes.data(), bytes.size(), "/pictures/cut.jpg");
                    ADD_FAILURE() << "a cut file loaded";
                } catch (const ombrel::ApiError& e) {
                    const std::string text = e.what();
                    const std::string prefix = "cannot read image /pictures/cut.jpg: ";
                    ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
                    EXPECT_GT(text.find(" at offset "), prefix.size()) << "no reason given: " << text;
                }
            }
        }
    }
}

// libjpeg's own picture of a file, as any program that shows what it can decode
// shows it: warnings pass in silence.
struct PlainDecode {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

struct SilentErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// A decompressor whose warnings pass in silence and whose errors jump to err.jump.
void createSilent(jpeg_decompress_struct& cinfo, SilentErrors& err) {
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.emit_message = [](j_common_ptr, int) {};
    err.pub.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<SilentErrors*>(c->err)->jump, 1); };
    jpeg_create_decompress(&cinfo);
}

PlainDecode plainDecode(const std::vector<uint8_t>& bytes) {
    PlainDecode out;
    jpeg_decompress_struct cinfo{};
    SilentErrors err{};
    createSilent(cinfo, err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        out.width = out.height = 0;
        return out;
    }
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out.width = int(cinfo.output_width);
    out.height = int(cinfo.output_height);
    out.rgb.resize(std::size_t(out.width) * std::size_t(out.height) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {out.rgb.data() + std::size_t(cinfo.output_scanline) * std::size_t(out.width) * 3};
        jpeg_read_scanlines(&cinfo, rows, 1);
    }
    jpeg_destroy_decompress(&cinfo);
    return out;
}

// How many colour samples differ from libjpeg's picture (all when the sizes differ).
std::size_t samplesUnlike(const Image& image, const PlainDecode& plain) {
    const std::size_t pixels = std::size_t(plain.width) * std::size_t(plain.height);
    if (image.width != plain.width || image.height != plain.height) return std::max(pixels, std::size_t(1)) * 3;
    std::size_t unlike = 0;
    for (std::size_t i = 0; i < pixels; ++i)
        for (std::size_t k = 0; k < 3; ++k) unlike += image.rgba[4 * i + k] != plain.rgb[3 * i + k];
    return unlike;
}

// The frame header's size and each component's sampling, by component id.
struct Frame {
    int width = 0, height = 0, hmax = 1, vmax = 1;
    std::map<int, std::pair<int, int>> sampling;
};

Frame frameOf(const std::vector<uint8_t>& bytes) {
    Frame f;
    for (std::size_t i = 2; i + 9 < bytes.size(); i += 2 + (std::size_t(bytes[i + 2]) << 8 | bytes[i + 3])) {
        const uint8_t m = bytes[i + 1];
        if (m < 0xC0 || m > 0xCF || m == 0xC4 || m == 0xC8 || m == 0xCC) continue;
        f.height = bytes[i + 5] << 8 | bytes[i + 6];
        f.width = bytes[i + 7] << 8 | bytes[i + 8];
        for (int c = 0; c < bytes[i + 9]; ++c) {
            const uint8_t* p = &bytes[i + 10 + 3 * std::size_t(c)];
            f.sampling[p[0]] = {p[1] >> 4, p[1] & 15};
            f.hmax = std::max(f.hmax, p[1] >> 4);
            f.vmax = std::max(f.vmax, p[1] & 15);
        }
        break;
    }
    return f;
}

// The pixels an MCU of a scan covers: all components' blocks in an interleaved
// scan, one block of its component in a scan of one.
struct McuGrid {
    int width, height, perRow, rows;
};

McuGrid mcusOf(const std::vector<uint8_t>& bytes, std::size_t sos) {
    const Frame f = frameOf(bytes);
    const auto blocks = [](int pixels, int sampling, int most) { return ((pixels * sampling + most - 1) / most + 7) / 8; };
    if (bytes[sos + 4] > 1) {
        const int w = 8 * f.hmax, h = 8 * f.vmax;
        return {w, h, (f.width + w - 1) / w, (f.height + h - 1) / h};
    }
    const auto [h, v] = f.sampling.at(bytes[sos + 5]);
    return {8 * f.hmax / h, 8 * f.vmax / v, blocks(f.width, h, f.hmax), blocks(f.height, v, f.vmax)};
}

// Whether two of libjpeg's pictures differ anywhere but in MCU `mcu` of the grid,
// widened by the two pixels chroma upsampling reaches.
bool differOutsideMcu(const PlainDecode& a, const PlainDecode& b, const McuGrid& grid, int mcu) {
    if (a.width != b.width || a.height != b.height) return true;
    const int x0 = mcu % grid.perRow * grid.width - 2, y0 = mcu / grid.perRow * grid.height - 2;
    const int x1 = x0 + grid.width + 4, y1 = y0 + grid.height + 4;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (x >= x0 && x < x1 && y >= y0 && y < y1) continue;
            const std::size_t at = (std::size_t(y) * std::size_t(a.width) + std::size_t(x)) * 3;
            if (!std::equal(a.rgb.begin() + long(at), a.rgb.begin() + long(at + 3), b.rgb.begin() + long(at))) return true;
        }
    return false;
}

// Where a scan's entropy data starts and where it ends (at the next marker).
std::pair<std::size_t, std::size_t> scanData(const std::vector<uint8_t>& bytes, std::size_t sos) {
    const std::size_t begin = sos + 2 + (std::size_t(bytes[sos + 2]) << 8 | bytes[sos + 3]);
    std::size_t end = begin;
    while (!(bytes[end] == 0xFF && bytes[end + 1] != 0 && (bytes[end + 1] & 0xF8) != 0xD0)) ++end;
    return {begin, end};
}

// The first scan whose parameters pass `want` (first coefficient, Ah), of a file
// written with a scan list that has one.
std::size_t scanWhere(const std::vector<uint8_t>& bytes, bool (*want)(int ss, int ah)) {
    for (std::size_t sos : markers(bytes, 0xDA)) {
        const std::size_t length = std::size_t(bytes[sos + 2]) << 8 | bytes[sos + 3];
        const std::size_t params = sos + 2 + length - 3;
        if (want(bytes[params], bytes[params + 2] >> 4)) return sos;
    }
    return bytes.size();
}

// The scan's data cut to its first half, the file going on after it.
std::vector<uint8_t> halveScan(const std::vector<uint8_t>& bytes, std::size_t sos) {
    const auto [begin, end] = scanData(bytes, sos);
    std::vector<uint8_t> out(bytes.begin(), bytes.begin() + long(begin + (end - begin) / 2));
    out.insert(out.end(), bytes.begin() + long(end), bytes.end());
    return out;
}

std::vector<uint8_t> inserted(std::vector<uint8_t> bytes, std::size_t at, const std::vector<uint8_t>& extra) {
    bytes.insert(bytes.begin() + long(at), extra.begin(), extra.end());
    return bytes;
}

// The scan, its header and data, moved to follow another scan's data.
std::vector<uint8_t> movedAfter(const std::vector<uint8_t>& bytes, std::size_t sos, std::size_t laterSos) {
    const std::size_t end = scanData(bytes, sos).second, laterEnd = scanData(bytes, laterSos).second;
    std::vector<uint8_t> out(bytes.begin(), bytes.begin() + long(sos));
    out.insert(out.end(), bytes.begin() + long(end), bytes.begin() + long(laterEnd));
    out.insert(out.end(), bytes.begin() + long(sos), bytes.begin() + long(end));
    out.insert(out.end(), bytes.begin() + long(laterEnd), bytes.end());
    return out;
}

// One random 8x8 tile repeated: every block alike, and costing nothing once the
// arithmetic coder has learnt it.
Image tiled(int w, int h) {
    std::srand(7);
    uint8_t tile[8][8][3];
    for (auto& row : tile)
        for (auto& texel : row)
            for (uint8_t& v : texel) v = uint8_t(std::rand());
    Image image;
    image.width = w;
    image.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* t = tile[y % 8][x % 8];
            image.rgba.insert(image.rgba.end(), {t[0], t[1], t[2], 255});
        }
    return image;
}

// A gradient above, 2-pixel stripes below the middle.
Image striped(int w, int h) {
    Image image = gradient(w, h);
    for (std::size_t i = image.rgba.size() / 2; i < image.rgba.size(); i += 4) {
        const uint8_t v = (i / 4 % std::size_t(w)) / 2 % 2 ? 220 : 30;
        image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = v;
    }
    return image;
}

// What libjpeg decodes to a whole picture, warning or not, loads with libjpeg's
// pixels, and the warning is logged with the file and the place. Arithmetic-coded
// data that a marker ends before the last row of its scan is read as libjpeg reads
// it: the encoder leaves out the zeros a scan ends with, so whole files end so too.
TEST(ImageJpeg, FilesLibjpegDecodesWholeLoadWithItsPixelsAndTheWarningLogged) {
    const Image original = gradient(96, 64);
    const std::vector<uint8_t> base = colourJpeg(original, Layout::Baseline);
    const std::vector<uint8_t> progressive = colourJpeg(original, Layout::Progressive);
    const std::size_t sos = markers(base, 0xDA)[0];
    // Arithmetic coding leaves out the zeros its data ends with, which rows of a
    // plain colour are made of: the decoder meets the end marker rows early.
    Image plainBelow = gradient(96, 320);
    for (std::size_t i = plainBelow.rgba.size() / 2; i < plainBelow.rgba.size(); i += 4)
        plainBelow.rgba[i] = plainBelow.rgba[i + 1] = plainBelow.rgba[i + 2] = 90;
    Image plainColour = plainBelow;
    std::fill(plainColour.rgba.begin(), plainColour.rgba.end(), 90);
    std::vector<uint8_t> looseScan = base;
    looseScan[sos + 2 + (std::size_t(base[sos + 2]) << 8 | base[sos + 3]) - 1] = 0x01;  // Ah/Al of a sequential scan
    // Arithmetic-coded files cut inside their first scan (twenty MCU rows), a marker after the cut.
    const Image tall = gradient(96, 320);
    const std::vector<uint8_t> arithmetic = colourJpeg(tall, Layout::Arithmetic);
    const std::vector<uint8_t> arithmeticProgressive = colourJpeg(tall, Layout::ArithmeticProgressive);
    const auto [dataBegin, dataEnd] = scanData(arithmetic, markers(arithmetic, 0xDA)[0]);
    const std::vector<uint8_t> arithmeticCut(arithmetic.begin(), arithmetic.begin() + long((dataBegin + dataEnd) / 2));
    const std::size_t dcScan = markers(arithmeticProgressive, 0xDA)[0];
    const std::vector<std::size_t> progressiveScans = markers(progressive, 0xDA);

    std::vector<uint8_t> strayComments;
    for (int i = 0; i < 100; ++i) strayComments.insert(strayComments.end(), {0x42, 0xFF, 0xFE, 0x00, 0x02});
    const std::vector<std::string> warning = {"/pictures/odd.jpg: ", " at offset "};
    const std::vector<std::string> endsEarly = {"/pictures/odd.jpg: arithmetic-coded data ends early at offset "};
    const std::vector<std::string> endsInFirstScan = {"/pictures/odd.jpg: arithmetic-coded data ends early at offset ",
                                                      " (scan 1, MCU row ", " of 20)"};
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<std::string> logged;  // what the log must hold; empty: anything
    } cases[] = {
        {"two zero bytes between header segments", inserted(base, findMarker(base, 0xDB), {0, 0}), warning},
        {"extraneous bytes before the scan", inserted(base, sos, std::vector<uint8_t>(300, 0x11)), warning},
        {"a hundred comments, each after a stray byte", inserted(base, sos, strayComments),
         {"/pictures/odd.jpg: Corrupt JPEG data: 1 extraneous bytes before marker 0xfe at offset ",
          "/pictures/odd.jpg: more warnings, the next at offset "}},
        {"a stray byte before the end marker", inserted(progressive, progressive.size() - 2, {0x42}), {}},
        {"stray bytes before the end marker", inserted(progressive, progressive.size() - 2, std::vector<uint8_t>(20, 0x42)),
         warning},
        {"loose scan parameters", looseScan, warning},
        {"the DC scan after the first AC scan", movedAfter(progressive, progressiveScans[0], progressiveScans[1]),
         {"/pictures/odd.jpg: Inconsistent progression sequence for component 0 coefficient 0 at offset "}},
        {"bytes after the end marker", inserted(base, base.size(), {1, 2, 3, 0xFF, 0xD8}), {}},
        {"arithmetic coded, one colour below the middle", colourJpeg(plainBelow, Layout::Arithmetic), {}},
        {"arithmetic coded, one colour", colourJpeg(plainColour, Layout::Arithmetic), {}},
        {"arithmetic progressive, one colour", colourJpeg(plainColour, Layout::ArithmeticProgressive), {}},
        {"arithmetic coded, tiled", colourJpeg(tiled(96, 128), Layout::Arithmetic), {}},
        {"arithmetic progressive, tiled", colourJpeg(tiled(96, 128), Layout::ArithmeticProgressive), endsEarly},
        {"arithmetic coded, striped below", colourJpeg(striped(96, 128), Layout::Arithmetic), {}},
        {"arithmetic progressive, striped below", colourJpeg(striped(96, 128), Layout::ArithmeticProgressive),
         endsEarly},
        {"arithmetic coded, cut in the middle, an end marker after it", inserted(arithmeticCut, arithmeticCut.size(), {0xFF, 0xD9}),
         endsInFirstScan},
        {"arithmetic progressive, its first scan cut in the middle",
         halveScan(arithmeticProgressive, dcScan), endsInFirstScan},
    };
    EngineLog engineLog;
    std::string& log = engineLog.text;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        const PlainDecode plain = plainDecode(c.bytes);
        ASSERT_EQ(plain.width, 96);
        ASSERT_GT(plain.height, 0);
        std::shared_ptr<Image> image;
        try {
            image = ombrel::decodeImage(c.bytes.data(), c.bytes.size(), "/pictures/odd.jpg");
        } catch (const ombrel::ApiError& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        EXPECT_EQ(samplesUnlike(*image, plain), 0u);
        for (const std::string& part : c.logged) EXPECT_NE(log.find(part), std::string::npos) << part << " in\n" << log;
    }
}

// The scan, its header and data, taken out of the file.
std::vector<uint8_t> withoutScan(const std::vector<uint8_t>& bytes, std::size_t sos) {
    std::vector<uint8_t> out(bytes.begin(), bytes.begin() + long(sos));
    out.insert(out.end(), bytes.begin() + long(scanData(bytes, sos).second), bytes.end());
    return out;
}

// libjpeg decodes a progressive file whose scans refine or follow up coefficients
// no scan has brought from zeros, with only a warning: every pixel wrong. Such a
// file is refused with the library's reason, Huffman or arithmetic coded.
TEST(ImageJpeg, AProgressiveFileWithACoefficientLackingItsFirstPassIsRefused) {
    Image picture = tiled(96, 64);
    const Image shade = gradient(96, 64);
    for (std::size_t i = 0; i < picture.rgba.size(); ++i) picture.rgba[i] = uint8_t((picture.rgba[i] + shade.rgba[i]) / 2);
    for (Layout layout : {Layout::Progressive, Layout::ArithmeticProgressive}) {
        SCOPED_TRACE(layout == Layout::Progressive ? "Huffman coded" : "arithmetic coded");
        const std::vector<uint8_t> whole = colourJpeg(picture, layout);
        const std::size_t dcScan = markers(whole, 0xDA)[0];
        const std::size_t highBand = scanWhere(whole, [](int ss, int ah) { return ss == 6 && ah == 0; });
        ASSERT_LT(highBand, whole.size());
        std::vector<uint8_t> brokenMarker = whole;
        brokenMarker[dcScan + 1] = 0xFE;  // the DC scan read as a comment, its data as stray bytes
        const struct {
            const char* name;
            std::vector<uint8_t> bytes;
        } cases[] = {
            {"the first scan's marker broken", brokenMarker},
            {"the DC scan removed", withoutScan(whole, dcScan)},
            {"the first pass of the luminance's high band removed", withoutScan(whole, highBand)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_EQ(plainDecode(c.bytes).width, 96) << "libjpeg gives no picture";
            try {
                ombrel::decodeImage(c.bytes.data(), c.bytes.size(), "/pictures/steps.jpg");
                ADD_FAILURE() << "loaded";
            } catch (const ombrel::ApiError& e) {
                const std::string text = e.what();
                EXPECT_EQ(text.rfind("cannot read image /pictures/steps.jpg: ", 0), 0u) << text;
                EXPECT_NE(text.find("progression"), std::string::npos) << text;
                EXPECT_NE(text.find(" at offset "), std::string::npos) << text;
            }
        }
    }
}

// Every block its own: the coder spends its bytes evenly over the rows and
// every scan of a progressive file carries some.
Image noisy(int w, int h) {
    Image image = gradient(w, h);
    uint32_t seed = 12345;
    for (std::size_t i = 0; i < image.rgba.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        if (i % 4 != 3) image.rgba[i] = uint8_t((image.rgba[i] + (seed >> 24)) / 2);
    }
    return image;
}

// The refusal of a file, or "" when it loads (its pixels in `image`).
std::string refusalOf(const std::vector<uint8_t>& bytes, const std::string& source,
                      std::shared_ptr<Image>* image = nullptr) {
    try {
        auto decoded = ombrel::decodeImage(bytes.data(), bytes.size(), source);
        if (image) *image = std::move(decoded);
    } catch (const ombrel::ApiError& e) {
        return e.what();
    }
    return "";
}

// A progressive file that lost a scan, its marker broken (the scan then reads as
// stray bytes) or the scan cut out, must not load as a picture other than the
// whole one: every later scan that refines a coefficient from bits the lost one
// was to send makes libjpeg go on from the wrong bits with only a warning. An AC
// scan before its DC scan, which libjpeg decodes right, loads as the whole file.
TEST(ImageJpeg, AProgressiveFileLackingAnyOfItsScansIsRefusedOrGivesTheWholePicture) {
    const Image picture = noisy(80, 48);
    struct Kind {
        const char* name;
        bool grey, subsampled;
    };
    const Kind kinds[] = {{"grey", true, false}, {"colour 4:2:0", false, true}, {"colour 4:4:4", false, false}};
    for (bool arithmetic : {false, true})
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(arithmetic ? "arithmetic, " : "Huffman, ") + kind.name);
            const auto fill = [&](int y, uint8_t* row) {
                const uint8_t* src = picture.rgba.data() + std::size_t(y) * std::size_t(picture.width) * 4;
                for (int x = 0; x < picture.width; ++x)
                    for (int k = 0; k < (kind.grey ? 1 : 3); ++k) row[x * (kind.grey ? 1 : 3) + k] = src[x * 4 + k];
            };
            const std::vector<uint8_t> whole =
                writeJpeg(picture.width, picture.height, kind.grey ? 1 : 3, kind.grey ? JCS_GRAYSCALE : JCS_RGB, 90,
                          fill, [&](jpeg_compress_struct& cinfo) {
                              if (!kind.subsampled)
                                  cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
                              jpeg_simple_progression(&cinfo);
                              cinfo.arith_code = arithmetic ? TRUE : FALSE;
                          });
            std::shared_ptr<Image> wholePicture;
            ASSERT_EQ(refusalOf(whole, "whole.jpg", &wholePicture), "");
            const std::vector<std::size_t> scans = markers(whole, 0xDA);
            ASSERT_GE(scans.size(), 6u);

            struct Case {
                std::string name;
                std::vector<uint8_t> bytes;
                bool loads;
            };
            std::vector<Case> cases = {
                {"the DC scan after the first AC scan", movedAfter(whole, scans[0], scans[1]), true}};
            for (std::size_t i = 0; i < scans.size(); ++i) {
                std::vector<uint8_t> broken = whole;
                broken[scans[i]] = 0xFE;
                cases.push_back({"scan " + std::to_string(i + 1) + ", its marker broken", broken, false});
                cases.push_back({"scan " + std::to_string(i + 1) + " cut out", withoutScan(whole, scans[i]), false});
            }
            for (const Case& c : cases) {
                SCOPED_TRACE(c.name);
                std::shared_ptr<Image> image;
                const std::string text = refusalOf(c.bytes, "/pictures/lost.jpg", &image);
                if (c.loads) {
                    EXPECT_EQ(text, "");
                }
                if (text.empty()) {
                    ASSERT_TRUE(image);
                    EXPECT_EQ(image->rgba, wholePicture->rgba) << "loaded as another picture";
                    continue;
                }
                EXPECT_EQ(text.rfind("cannot read image /pictures/lost.jpg: ", 0), 0u) << text;
                EXPECT_NE(text.find(" component "), std::string::npos) << "names no component: " << text;
                EXPECT_NE(text.find(" at offset "), std::string::npos) << text;
            }
        }
}

// The luminance's refinement from bit 2 to bit 1 lost, the next one (from bit 1)
// refines what was sent only to bit 2: the refusal names the scan that does it,
// its component and the bits.
TEST(ImageJpeg, ARefinementPastALostOneIsRefusedNamingTheScanAndComponent) {
    for (Layout layout : {Layout::Progressive, Layout::ArithmeticProgressive}) {
        SCOPED_TRACE(layout == Layout::Progressive ? "Huffman coded" : "arithmetic coded");
        const std::vector<uint8_t> whole = colourJpeg(noisy(80, 48), layout);
        const std::size_t lost = scanWhere(whole, [](int ss, int ah) { return ss == 1 && ah == 2; });
        ASSERT_LT(lost, whole.size());
        const std::string text = refusalOf(withoutScan(whole, lost), "/pictures/lost.jpg");
        // Ten scans: the lost one is the sixth, so the tenth is read as the ninth.
        EXPECT_NE(text.find("/pictures/lost.jpg: inconsistent progression: scan 9 refines component 0 coefficient 1 "
                            "from bit 1, but the scans before it sent its bits down to bit 2 only at offset "),
                  std::string::npos)
            << text;
    }
}

// A scan whose data stops short leaves MCUs that libjpeg makes up from zeros,
// whatever kind of scan it is and in whichever row, the last one too: the file is
// refused naming the scan and the row, though later scans follow, and a warning
// held from before the fault is logged without calling the picture whole.
TEST(ImageJpeg, AScanCutShortIsRefusedNamingItsScanAndRow) {
    const Image original = gradient(96, 64);  // four MCU rows
    const std::vector<uint8_t> base = colourJpeg(original, Layout::Baseline);
    // A scan that nothing after it refines, so that cut short it leaves later
    // scans readable: the luminance's last refinement, the chrominance's only AC.
    jpeg_scan_info script[] = {{3, {0, 1, 2, 0}, 0, 0, 0, 0}, {1, {0, 0, 0, 0}, 1, 63, 0, 1},
                               {1, {0, 0, 0, 0}, 1, 63, 1, 0}, {1, {1, 0, 0, 0}, 1, 63, 0, 0},
                               {1, {2, 0, 0, 0}, 1, 63, 0, 0}};
    const std::vector<uint8_t> scripted = colourJpeg(original, Layout::Baseline, [&](jpeg_compress_struct& cinfo) {
        cinfo.scan_info = script;
        cinfo.num_scans = 5;
    });
    const std::size_t refinement = scanWhere(scripted, [](int ss, int ah) { return ss > 0 && ah > 0; });
    const std::size_t firstAc = markers(scripted, 0xDA)[3];
    ASSERT_LT(refinement, scripted.size());
    const std::vector<uint8_t> lastBitsGone(base.begin(), base.end() - 4);
    // Some three MCUs' data of the last row gone (of 24), an end marker after the cut.
    const auto [dataBegin, dataEnd] = scanData(base, markers(base, 0xDA)[0]);
    std::vector<uint8_t> ended(base.begin(), base.begin() + long(dataEnd - (dataEnd - dataBegin) / 8));
    ended.insert(ended.end(), {0xFF, 0xD9});
    const std::string segment = "cannot read image /pictures/cut.jpg: Corrupt JPEG data: premature end of data segment";
    const std::string file = "cannot read image /pictures/cut.jpg: Premature end of JPEG file";
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string refusal;  // the refusal starts so
        const char* logged;   // a line the log must hold, or null
    } cases[] = {
        {"a refinement scan cut short, the later scans after it", halveScan(scripted, refinement),
         segment + " (scan 3, MCU row ", nullptr},
        {"an AC scan cut short, the later scans after it", halveScan(scripted, firstAc), segment + " (scan 4, MCU row ",
         nullptr},
        {"the last MCUs of the only scan missing", ended, segment + " (scan 1, MCU row 4 of 4) at offset ", nullptr},
        {"the last bits and the end marker missing", lastBitsGone,
         file + " (scan 1, MCU row 4 of 4) at offset " + std::to_string(lastBitsGone.size()), nullptr},
        {"stray bytes before the scan, its last MCUs missing",
         inserted(ended, markers(ended, 0xDA)[0], std::vector<uint8_t>(300, 0x11)),
         segment + " (scan 1, MCU row 4 of 4) at offset ", "/pictures/cut.jpg: Corrupt JPEG data: 300 extraneous bytes"},
    };
    EngineLog engineLog;
    std::string& log = engineLog.text;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        const std::string text = refusalOf(c.bytes, "/pictures/cut.jpg");
        EXPECT_EQ(text.rfind(c.refusal, 0), 0u) << text;
        EXPECT_NE(text.find(" of 4) at offset "), std::string::npos) << text;
        if (c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        }
        EXPECT_EQ(log.find("whole"), std::string::npos) << log;
    }
}

// Cut every few bytes from its middle to its end, given an end marker after the
// cut (Huffman coding; arithmetic-coded data so ended is another whole file) or
// not, a file is refused, naming the scan when the cut falls in a scan's data,
// or loads as the whole picture: a Huffman-coded one only when its end marker
// alone is missing, an arithmetic-coded one where the decoder read no byte past
// the cut. A Huffman-coded one cut in its last scan's last MCU, an end marker
// after the cut, loads as libjpeg decodes it (see below).
TEST(ImageJpeg, AFileCutAnywhereFromItsMiddleIsRefusedOrLoadsTheWholePicture) {
    const Image picture = noisy(48, 64);  // four MCU rows of three
    const Image oneRow = noisy(512, 8);
    const auto restartEvery = [](unsigned mcus) {
        return [mcus](jpeg_compress_struct& cinfo) { cinfo.restart_interval = mcus; };
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool arithmetic;
    } files[] = {
        {"baseline", colourJpeg(picture, Layout::Baseline), false},
        {"progressive", colourJpeg(picture, Layout::Progressive), false},
        {"arithmetic", colourJpeg(picture, Layout::Arithmetic), true},
        {"arithmetic progressive", colourJpeg(picture, Layout::ArithmeticProgressive), true},
        {"one MCU row", colourJpeg(oneRow, Layout::Baseline), false},
        {"one MCU row, progressive", colourJpeg(oneRow, Layout::Progressive), false},
        {"one MCU row, arithmetic", colourJpeg(oneRow, Layout::Arithmetic), true},
        {"restart markers", colourJpeg(picture, Layout::Baseline, restartEvery(2)), false},
        {"restart markers, progressive", colourJpeg(picture, Layout::Progressive, restartEvery(3)), false},
        {"restart markers, arithmetic", colourJpeg(picture, Layout::Arithmetic, restartEvery(2)), true},
    };
    EngineLog engineLog;
    std::string& log = engineLog.text;
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        std::shared_ptr<Image> whole;
        ASSERT_EQ(refusalOf(f.bytes, "whole.jpg", &whole), "");
        std::vector<std::pair<std::size_t, std::size_t>> data;  // each scan's entropy-coded bytes
        for (std::size_t sos : markers(f.bytes, 0xDA)) data.push_back(scanData(f.bytes, sos));
        const std::size_t size = f.bytes.size();
        std::vector<std::size_t> cuts;
        for (std::size_t cut = size / 2; cut < size - 2; cut += 3) cuts.push_back(cut);
        cuts.insert(cuts.end(), {size - 2, size - 1});  // the end marker, or its second byte, missing
        for (std::size_t cut : cuts) {
            const bool onlyTheEndMissing = cut >= size - 2;
            std::size_t scan = 0;  // the scan whose data the cut falls in, from 1
            for (std::size_t i = 0; i < data.size(); ++i)
                if (cut >= data[i].first && cut < data[i].second) scan = i + 1;
            std::vector<std::pair<const char*, std::vector<uint8_t>>> variants = {
                {"", std::vector<uint8_t>(f.bytes.begin(), f.bytes.begin() + long(cut))}};
            if (!f.arithmetic) variants.push_back({", an end marker after it", inserted(variants[0].second, cut, {0xFF, 0xD9})});
            for (const auto& [how, bytes] : variants) {
                SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(size) + how);
                log.clear();
                std::shared_ptr<Image> image;
                const std::string text = refusalOf(bytes, "/pictures/cut.jpg", &image);
                if (text.empty() && !onlyTheEndMissing && !f.arithmetic) {
                    const std::size_t lastSos = markers(f.bytes, 0xDA).back();
                    const McuGrid grid = mcusOf(f.bytes, lastSos);
                    const PlainDecode plain = plainDecode(bytes);
                    EXPECT_EQ(scan, data.size()) << "a cut file loaded";
                    EXPECT_FALSE(differOutsideMcu(plain, plainDecode(f.bytes), grid, grid.perRow * grid.rows - 1))
                        << "a cut file loaded";
                    EXPECT_EQ(samplesUnlike(*image, plain), 0u);
                    continue;
                }
                if (text.empty()) {
                    EXPECT_TRUE(image->rgba == whole->rgba) << "loaded as another picture";
                    continue;
                }
                EXPECT_TRUE(f.arithmetic || !onlyTheEndMissing) << text;
                EXPECT_NE(text.find(" at offset "), std::string::npos) << text;
                EXPECT_EQ(log.find("whole"), std::string::npos) << log;
                if (scan && text.find("scans missing") == std::string::npos) {
                    EXPECT_NE(text.find("(scan " + std::to_string(scan) + ", MCU row "), std::string::npos) << text;
                }
            }
        }
    }
}

// Arithmetic-coded data meets a marker in silence and goes on with zeros; where the
// marker is the file's own, that is how whole files end (see above) and the file
// loads as libjpeg reads it. Where the file itself ends with rows of the scan to
// come, libjpeg's premature end is the only word of it, and the file is refused.
TEST(ImageJpeg, ArithmeticDataTheFileEndsIsRefusedAndDataAMarkerEndsLoads) {
    const Image picture = gradient(96, 320);  // twenty MCU rows
    const std::vector<uint8_t> sequential = colourJpeg(picture, Layout::Arithmetic);
    const std::vector<uint8_t> progressive = colourJpeg(picture, Layout::ArithmeticProgressive);
    const struct {
        const char* name;
        const std::vector<uint8_t>& file;
        std::size_t sos;
        std::size_t scan;  // its number, from 1
        bool laterScans;  // scans after the one cut, missing with an end marker after the cut
    } cutScans[] = {{"sequential", sequential, markers(sequential, 0xDA).front(), 1, false},
                    {"progressive, its first scan", progressive, markers(progressive, 0xDA).front(), 1, true},
                    {"progressive, its last scan", progressive, markers(progressive, 0xDA).back(),
                     markers(progressive, 0xDA).size(), false}};
    EngineLog engineLog;
    std::string& log = engineLog.text;
    for (const auto& scan : cutScans)
        for (int quarter = 1; quarter <= 3; ++quarter) {
            SCOPED_TRACE(std::string(scan.name) + ", cut at " + std::to_string(quarter) + "/4 of its data");
            const auto [begin, end] = scanData(scan.file, scan.sos);
            const std::size_t cut = begin + (end - begin) * std::size_t(quarter) / 4;
            const std::vector<uint8_t> head(scan.file.begin(), scan.file.begin() + long(cut));
            const std::string refusal = refusalOf(head, "/pictures/cut.jpg");
            EXPECT_EQ(refusal.rfind("cannot read image /pictures/cut.jpg: Premature end of JPEG file (scan " +
                                        std::to_string(scan.scan) + ", MCU row ",
                                    0),
                      0u)
                << refusal;
            EXPECT_NE(refusal.find(" of 20) at offset " + std::to_string(cut)), std::string::npos) << refusal;

            log.clear();
            const std::vector<uint8_t> ended = inserted(head, head.size(), {0xFF, 0xD9});
            std::shared_ptr<Image> image;
            const std::string text = refusalOf(ended, "/pictures/cut.jpg", &image);
            if (scan.laterScans) {
                EXPECT_NE(text.find("progressive scans missing"), std::string::npos) << text;
                continue;
            }
            ASSERT_EQ(text, "");
            EXPECT_EQ(samplesUnlike(*image, plainDecode(ended)), 0u);
            EXPECT_NE(log.find("/pictures/cut.jpg: arithmetic-coded data ends early at offset "), std::string::npos)
                << log;
        }
}

// An encoder that leaves out the last bits of a scan or of a restart interval ends
// its data inside that MCU. With k bytes taken from before the marker that ends
// the data of the last scan, of a middle one or of an interval, the file loads as
// libjpeg decodes it, the scan named in the log, for as long as the gap lies in
// the last MCU (libjpeg's picture then differs from the whole one there alone,
// the gap read as zeros or filled with ones), and is refused from the first k that
// reaches an MCU before it (the gap read either way then changes other pixels).
// Arithmetic-coded data a marker ends early reads as libjpeg reads it, as before.
TEST(ImageJpeg, ScanDataEndingInItsLastMcuLoadsAndEndingEarlierIsRefused) {
    const Image picture = noisy(64, 48);  // 4 x 3 MCUs
    const auto restartEvery = [](unsigned mcus) {
        return [mcus](jpeg_compress_struct& cinfo) { cinfo.restart_interval = mcus; };
    };
    const std::vector<uint8_t> baseline = colourJpeg(picture, Layout::Baseline);
    const std::vector<uint8_t> perComponent = colourJpeg(picture, Layout::ScanPerComponent);
    const std::vector<uint8_t> progressive = colourJpeg(picture, Layout::Progressive);
    const std::vector<uint8_t> restarts = colourJpeg(picture, Layout::Baseline, restartEvery(2));
    const std::vector<uint8_t> progressiveRestarts = colourJpeg(picture, Layout::Progressive, restartEvery(3));
    const std::vector<uint8_t> arithmetic = colourJpeg(picture, Layout::Arithmetic);
    const std::vector<uint8_t> arithmeticProgressive = colourJpeg(picture, Layout::ArithmeticProgressive);
    const int progressiveScans = int(markers(progressive, 0xDA).size());
    const struct {
        const char* name;
        const std::vector<uint8_t>& file;
        int scan;          // from 1
        int interval;      // the restart interval cut, from 0; -1: the scan's end
        int restartEvery;  // MCUs a restart interval holds, or 0
        bool anyCutLoads;
    } cases[] = {
        {"baseline, its only scan", baseline, 1, -1, 0, false},
        {"one scan per component, the middle one", perComponent, 2, -1, 0, false},
        {"one scan per component, the last one", perComponent, 3, -1, 0, false},
        {"progressive, the DC scan", progressive, 1, -1, 0, false},
        {"progressive, the luminance's first AC scan", progressive, 2, -1, 0, false},
        {"progressive, the last scan (a refinement)", progressive, progressiveScans, -1, 0, false},
        {"restart markers, a middle interval", restarts, 1, 2, 2, false},
        {"restart markers, the last interval", restarts, 1, -1, 2, false},
        {"restart markers, progressive, a middle interval of the DC scan", progressiveRestarts, 1, 1, 3, false},
        {"restart markers, progressive, a middle interval of an AC scan", progressiveRestarts, 2, 4, 3, false},
        {"arithmetic, its only scan", arithmetic, 1, -1, 0, true},
        {"arithmetic progressive, a middle scan", arithmeticProgressive, 2, -1, 0, true},
    };
    EngineLog engineLog;
    std::string& log = engineLog.text;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PlainDecode whole = plainDecode(c.file);
        ASSERT_EQ(whole.width, 64);
        const std::size_t sos = markers(c.file, 0xDA)[std::size_t(c.scan) - 1];
        const auto [begin, end] = scanData(c.file, sos);
        std::vector<std::size_t> starts = {begin}, ends;  // each restart interval's data
        for (std::size_t i = begin; i + 1 < end; ++i)
            if (c.file[i] == 0xFF && (c.file[i + 1] & 0xF8) == 0xD0) ends.push_back(i), starts.push_back(i + 2);
        ends.push_back(end);
        const std::size_t segment = c.interval < 0 ? ends.size() - 1 : std::size_t(c.interval);
        ASSERT_LT(segment, ends.size());
        const McuGrid grid = mcusOf(c.file, sos);
        const int mcus = grid.perRow * grid.rows;
        const int last = c.interval < 0 ? mcus - 1 : (c.interval + 1) * c.restartEvery - 1;
        const int inSegment = c.restartEvery ? last - int(segment) * c.restartEvery + 1 : mcus;
        const std::size_t at = ends[segment], size = at - starts[segment];
        // Far enough to pass an MCU of average cost twice over.
        const std::size_t most = std::min(size - 1, 3 * size / std::size_t(inSegment) + 8);

        std::size_t loaded = 0, firstRefused = 0;
        for (std::size_t k = 1; k <= most; ++k) {
            SCOPED_TRACE(std::to_string(k) + " bytes taken");
            std::vector<uint8_t> cut = c.file, ones = c.file;
            cut.erase(cut.begin() + long(at - k), cut.begin() + long(at));
            ones.erase(ones.begin() + long(at - k), ones.begin() + long(at));
            for (std::size_t i = 0; i < k; ++i) ones.insert(ones.begin() + long(at - k), {0xFF, 0x00});
            const PlainDecode plain = plainDecode(cut);
            log.clear();
            std::shared_ptr<Image> image;
            const std::string text = refusalOf(cut, "/pictures/cut.jpg", &image);
            if (c.anyCutLoads) {
                // Read from zeros past the marker, unless they make a code libjpeg refuses.
                if (text.empty()) {
                    EXPECT_EQ(samplesUnlike(*image, plain), 0u);
                } else {
                    EXPECT_GT(k, 1u) << text;
                    EXPECT_NE(text.find(": Corrupt JPEG data: bad arithmetic code at offset "), std::string::npos) << text;
                }
                continue;
            }
            if (text.empty()) {
                ++loaded;
                EXPECT_EQ(firstRefused, 0u) << "loads though a shorter cut was refused";
                EXPECT_EQ(samplesUnlike(*image, plain), 0u);
                EXPECT_FALSE(differOutsideMcu(plain, whole, grid, last)) << "the gap changes more than the last MCU";
                EXPECT_FALSE(differOutsideMcu(plainDecode(ones), whole, grid, last))
                    << "the gap filled with ones changes more than the last MCU";
                EXPECT_NE(log.find("/pictures/cut.jpg: Corrupt JPEG data: premature end of data segment at offset "),
                          std::string::npos)
                    << log;
                EXPECT_NE(log.find("(scan " + std::to_string(c.scan) + ", MCU row "), std::string::npos) << log;
                EXPECT_NE(log.find(c.interval < 0 ? "; the data ends in the scan's last MCU"
                                                  : "; the data ends in the last MCU of a restart interval"),
                          std::string::npos)
                    << log;
                continue;
            }
            EXPECT_EQ(text.rfind("cannot read image /pictures/cut.jpg: Corrupt JPEG data: premature end of data "
                                 "segment (scan " + std::to_string(c.scan) + ", MCU row ",
                                 0),
                      0u)
                << text;
            if (firstRefused) {
                if (k >= firstRefused + 8) break;
                continue;
            }
            firstRefused = k;
            EXPECT_TRUE(differOutsideMcu(plain, whole, grid, last) ||
                        differOutsideMcu(plainDecode(ones), whole, grid, last))
                << "refused, though only the last MCU lacks bits";
        }
        if (!c.anyCutLoads) {
            EXPECT_GT(loaded, 0u) << "no cut in the last MCU";
            EXPECT_GT(firstRefused, 0u) << "no cut reached an MCU before the last";
        }
    }
}

// Every block's coefficients as libjpeg reads them, warnings passing in
// silence: per component, its blocks row after row. Empty when libjpeg gives up.
std::vector<std::vector<std::array<JCOEF, DCTSIZE2>>> coefficientsOf(const std::vector<uint8_t>& bytes) {
    std::vector<std::vector<std::array<JCOEF, DCTSIZE2>>> out;
    jpeg_decompress_struct cinfo{};
    SilentErrors err{};
    createSilent(cinfo, err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return {};
    }
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(&cinfo);
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& comp = cinfo.comp_info[c];
        auto& blocks = out.emplace_back();
        for (JDIMENSION row = 0; row < comp.height_in_blocks; ++row) {
            JBLOCKARRAY rows = cinfo.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&cinfo), arrays[c], row, 1, FALSE);
            for (JDIMENSION col = 0; col < comp.width_in_blocks; ++col) {
                std::array<JCOEF, DCTSIZE2>& block = blocks.emplace_back();
                std::copy(rows[0][col], rows[0][col] + DCTSIZE2, block.begin());
            }
        }
    }
    jpeg_destroy_decompress(&cinfo);
    return out;
}

// A first AC scan of a progressive file that ends in an end-of-band run codes
// the run once, at its first block, and its bits come last. With the byte before
// the marker that ends the scan's data taken, the file loads as libjpeg decodes
// it exactly where no value of that byte could change any block but the scan's
// last (every value tried: the rest of the file read by libjpeg the same) and is
// refused otherwise, naming the scan; the zeros read for the missing bits, and a
// later scan refining that MCU from them, may make a code none of the table's
// there. Smooth pictures of many sizes end their scans in runs of many lengths
// and bit places, so both sides come up, at a run's first block as well as in
// the last MCU.
TEST(ImageJpeg, AFirstAcScanCutWhereOnlyItsLastMcuCouldChangeLoadsEvenInsideAnEndOfBandRun) {
    EngineLog engineLog;
    std::string& log = engineLog.text;
    std::size_t loaded = 0, insideRuns = 0, refused = 0;
    for (int w = 160; w <= 400; w += 8)
        for (int h : {24, 40, 56}) {
            const std::vector<uint8_t> file = colourJpeg(gradient(w, h), Layout::Progressive);
            const std::vector<std::size_t> scans = markers(file, 0xDA);
            for (std::size_t scan = 0; scan < scans.size(); ++scan) {
                const std::size_t sos = scans[scan];
                const std::size_t params = sos + 2 + (std::size_t(file[sos + 2]) << 8 | file[sos + 3]) - 3;
                if (file[params] == 0 || file[params + 2] >> 4 != 0) continue;  // first AC scans only
                const auto [begin, end] = scanData(file, sos);
                const std::size_t at = end - 1;
                // A byte of its own: neither half of a stuffed 0xFF.
                if (at <= begin || file[at] == 0xFF || file[at - 1] == 0xFF) continue;
                SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + ", scan " + std::to_string(scan + 1));
                std::vector<uint8_t> cut = file;
                cut.erase(cut.begin() + long(at));
                const auto read = coefficientsOf(cut);
                ASSERT_FALSE(read.empty());
                // libjpeg numbers its components in the frame's order.
                const Frame frame = frameOf(file);
                const auto component =
                    std::size_t(std::distance(frame.sampling.begin(), frame.sampling.find(file[sos + 5])));
                ASSERT_LT(component, read.size());
                bool othersCouldChange = false;
                for (int value = 0; value < 256 && !othersCouldChange; ++value) {
                    std::vector<uint8_t> filled = file;
                    filled[at] = uint8_t(value);
                    if (value == 0xFF) filled.insert(filled.begin() + long(at + 1), 0x00);
                    auto blocks = coefficientsOf(filled);
                    if (blocks.empty()) continue;
                    blocks[component].back() = read[component].back();
                    othersCouldChange = blocks != read;
                }
                log.clear();
                const std::string text = refusalOf(cut, "/pictures/cut.jpg");
                if (!othersCouldChange) {
                    EXPECT_EQ(text, "") << "refused, though only the last MCU could change";
                    ++loaded;
                    insideRuns += log.find("end-of-band run") != std::string::npos;
                    continue;
                }
                ++refused;
                EXPECT_NE(text.find("(scan " + std::to_string(scan + 1) + ", MCU row "), std::string::npos)
                    << "loaded, though more than the last MCU could change: " << text;
            }
        }
    EXPECT_GT(insideRuns, 0u) << "no cut inside an end-of-band run loaded";
    EXPECT_GT(loaded, insideRuns) << "no cut in the last MCU loaded";
    EXPECT_GT(refused, 0u) << "no cut was refused";
}

TEST(ImageJpeg, LimitsRefuseLargeImagesBeforeDecoding) {
    const std::vector<uint8_t> bytes = encode(gradient(300, 20));
    ombrel::ImageLimits limits;
    limits.maxSide = 256;
    EXPECT_THROW(ombrel::decodeImage(bytes.data(), bytes.size(), "wide.jpg", limits), ombrel::ApiError);
    limits.maxSide = 300;
    EXPECT_EQ(ombrel::decodeImage(bytes.data(), bytes.size(), "wide.jpg", limits)->width, 300);
}

}  // namespace
