// The ceiling on a picture's claimed size, for every kind of file both readers
// know: a claim past it is refused before any plane exists, a picture at its edge loads.
#include "bmp_builder.h"
#include "jpeg_builder.h"
#include "peak_memory.h"
#include "temp_folder.h"

#include "api_support.h"
#include "image_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using bmptest::BmpSpec;
using jpegtest::Layout;
using ombrel::Image;

namespace {

constexpr int kWidth = 24, kHeight = 16;

BmpSpec bmpSpec(uint16_t bits, uint32_t compression = 0, uint32_t headerSize = 40, bool topDown = false) {
    BmpSpec s;
    s.width = kWidth;
    s.height = topDown ? -kHeight : kHeight;
    s.bits = bits;
    s.compression = compression;
    s.headerSize = headerSize;
    if (bits <= 8)
        for (int i = 0; i < (1 << bits) && i < 16; ++i) s.palette.push_back({uint8_t(i * 15), uint8_t(200 - i * 9), 7});
    if (compression == 3) s.masks = {0xF800, 0x07E0, 0x001F};
    std::vector<std::vector<uint32_t>> rows;
    for (int y = 0; y < kHeight; ++y) {
        std::vector<uint32_t> row;
        for (int x = 0; x < kWidth; ++x) row.push_back(uint32_t(x + 3 * y) % (bits == 1 ? 2 : 16) * 0x0F0F0Fu);
        rows.push_back(row);
    }
    s.pixels = bmptest::packRows(rows, bits);
    return s;
}

// Rows of runs, each line ended, then the end of the bitmap.
BmpSpec rleSpec(bool four) {
    BmpSpec s = bmpSpec(four ? 4 : 8, four ? 2 : 1);
    s.pixels.clear();
    for (int y = 0; y < kHeight; ++y) {
        s.pixels.insert(s.pixels.end(), {uint8_t(kWidth - y), uint8_t(four ? 0x12 : 3), uint8_t(y + 1), uint8_t(four ? 0x45 : 9)});
        s.pixels.insert(s.pixels.end(), {0, 0});
    }
    s.pixels.insert(s.pixels.end(), {0, 1});
    return s;
}

Image picture() {
    Image image;
    image.width = kWidth;
    image.height = kHeight;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) image.rgba.insert(image.rgba.end(), {uint8_t(x * 10), uint8_t(y * 15), 80, 255});
    return image;
}

struct Kind {
    const char* name;
    std::vector<uint8_t> bytes;  // a whole kWidth x kHeight picture
    // The same file claiming another size (its data unchanged).
    std::vector<uint8_t> (*claim)(std::vector<uint8_t> bytes, int width, int height);
};

std::vector<uint8_t> bmpClaim(std::vector<uint8_t> bytes, int width, int height) {
    const bool topDown = int32_t(bytes[22] | bytes[23] << 8 | bytes[24] << 16 | uint32_t(bytes[25]) << 24) < 0;
    bmptest::set32(bytes, 18, uint32_t(width));
    bmptest::set32(bytes, 22, uint32_t(topDown ? -height : height));
    return bytes;
}

std::vector<uint8_t> coreClaim(std::vector<uint8_t> bytes, int width, int height) {
    bytes[18] = uint8_t(width), bytes[19] = uint8_t(width >> 8);
    bytes[20] = uint8_t(height), bytes[21] = uint8_t(height >> 8);
    return bytes;
}

std::vector<Kind> everyKind() {
    const Image image = picture();
    return {
        {"BMP 1 bit", bmptest::makeBmp(bmpSpec(1)), bmpClaim},
        {"BMP 4 bits", bmptest::makeBmp(bmpSpec(4)), bmpClaim},
        {"BMP 8 bits", bmptest::makeBmp(bmpSpec(8)), bmpClaim},
        {"BMP 8 bits top-down", bmptest::makeBmp(bmpSpec(8, 0, 40, true)), bmpClaim},
        {"BMP 8 bits OS/2 core header", bmptest::makeBmp(bmpSpec(8, 0, 12)), coreClaim},
        {"BMP 16 bits", bmptest::makeBmp(bmpSpec(16)), bmpClaim},
        {"BMP 16 bits bitfields", bmptest::makeBmp(bmpSpec(16, 3)), bmpClaim},
        {"BMP 24 bits", bmptest::makeBmp(bmpSpec(24)), bmpClaim},
        {"BMP 24 bits top-down", bmptest::makeBmp(bmpSpec(24, 0, 40, true)), bmpClaim},
        {"BMP 32 bits V5 header", bmptest::makeBmp(bmpSpec(32, 0, 124)), bmpClaim},
        {"BMP 32 bits bitfields top-down", bmptest::makeBmp(bmpSpec(32, 3, 40, true)), bmpClaim},
        {"BMP RLE4", bmptest::makeBmp(rleSpec(true)), bmpClaim},
        {"BMP RLE8", bmptest::makeBmp(rleSpec(false)), bmpClaim},
        {"JPEG baseline", jpegtest::colourJpeg(image, Layout::Baseline), jpegtest::claiming},
        {"JPEG progressive", jpegtest::colourJpeg(image, Layout::Progressive), jpegtest::claiming},
        {"JPEG arithmetic", jpegtest::colourJpeg(image, Layout::Arithmetic), jpegtest::claiming},
        {"JPEG arithmetic progressive", jpegtest::colourJpeg(image, Layout::ArithmeticProgressive), jpegtest::claiming},
    };
}

std::string refusal(const std::vector<uint8_t>& bytes, const ombrel::ImageLimits& limits) {
    try {
        ombrel::decodeImage(bytes.data(), bytes.size(), "/pictures/claim", limits);
    } catch (const ombrel::ApiError& e) {
        return e.what();
    }
    return "";
}

// Each reader measures its picture against the limits as its file claims it: the
// picture loads with the limits at its very size, and one pixel less of either
// refuses it.
TEST(ImageLimits, EveryKindLoadsAtTheEdgeAndIsRefusedPastIt) {
    for (const Kind& kind : everyKind()) {
        SCOPED_TRACE(kind.name);
        ombrel::ImageLimits edge;
        edge.maxSide = kWidth;
        edge.maxPixels = kWidth * kHeight;
        EXPECT_EQ(refusal(kind.bytes, edge), "");
        ombrel::ImageLimits narrow = edge;
        narrow.maxSide = kWidth - 1;
        const char* wider = ": 24 x 16 pixels is wider than the 23 pixels a side of a picture may have";
        EXPECT_NE(refusal(kind.bytes, narrow).find(wider), std::string::npos);
        ombrel::ImageLimits small = edge;
        small.maxPixels = kWidth * kHeight - 1;
        EXPECT_NE(refusal(kind.bytes, small).find(": 24 x 16 pixels is more than the 383 pixels a picture may have"),
                  std::string::npos);
    }
}

// Claims one pixel past what the engine shows, a few bytes describing gigabytes
// (RLE skips, arithmetic coding's left-out zeros): refused with the size and the
// limit in words before any plane or decoder buffer exists; and so is RLE data that
// fails at the ceiling.
TEST(ImageLimits, ClaimsPastTheCeilingAreRefusedBeforeAnyPlane) {
    const struct {
        int width, height;
        const char* reason;
    } claims[] = {
        {16385, 8, ": 16385 x 8 pixels is wider than the 16,384 pixels a side of a picture may have at offset "},
        {8, 16385, ": 8 x 16385 pixels is taller than the 16,384 pixels a side of a picture may have at offset "},
        // 67,108,865 pixels: one past 8192 x 8192.
        {8065, 8321, ": 8065 x 8321 pixels is more than the 67,108,864 pixels a picture may have at offset "},
        {16384, 16384, ": 16384 x 16384 pixels is more than the 67,108,864 pixels a picture may have at offset "},
    };
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        std::string reason;
    };
    std::vector<Case> cases;
    for (const Kind& kind : everyKind())
        for (const auto& claim : claims)
            cases.push_back({std::string(kind.name) + ", " + std::to_string(claim.width) + " x " +
                                 std::to_string(claim.height),
                             kind.claim(kind.bytes, claim.width, claim.height), claim.reason});
    for (bool four : {false, true}) {
        std::vector<uint8_t> cut = bmptest::makeBmp(rleSpec(four));
        cut.resize(cut.size() - 20);
        cases.push_back({four ? "RLE4 cut, at the ceiling" : "RLE8 cut, at the ceiling", bmpClaim(cut, 16384, 4096),
                         "RLE data ends before the end-of-bitmap mark at offset "});
    }

    const long before = peakmemory::restartPeak();
    ASSERT_GT(before, 0) << "no peak resident size to read";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = refusal(c.bytes, ombrel::ImageLimits{});
        EXPECT_EQ(text.rfind("cannot read image /pictures/claim", 0), 0u) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
    EXPECT_LT(peakmemory::peakKb() - before, 16 * 1024) << "kB resident beyond the start";
}

// A file as large as what it claims, read through the engine's own loader: every
// BMP kind is judged by its headers first, so a picture past the ceiling costs
// no more than them (the file is sparse; reading it would cost 256 MB).
TEST(ImageLimits, AnOversizedBmpOfEveryKindIsRefusedBeforeItsPixelsAreRead) {
    TempFolder folder;
    const long before = peakmemory::restartPeak();
    ASSERT_GT(before, 0) << "no peak resident size to read";
    for (const Kind& kind : everyKind()) {
        if (std::string(kind.name).rfind("BMP", 0) != 0) continue;
        SCOPED_TRACE(kind.name);
        const std::string path = folder.file("oversized.bmp");
        {
            const std::vector<uint8_t> bytes = kind.claim(kind.bytes, 16384, 8192);
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        std::filesystem::resize_file(path, std::uintmax_t(256) << 20);
        try {
            ombrel::loadImageFile(path);
            ADD_FAILURE() << "loaded";
        } catch (const ombrel::ApiError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "cannot read image " + path +
                          ": 16384 x 8192 pixels is more than the 67,108,864 pixels a picture may have at offset 18");
        }
    }
    EXPECT_LT(peakmemory::peakKb() - before, 16 * 1024) << "kB resident beyond the start";
}

// Pictures as large as the engine shows, both shapes of the ceiling, load; what
// each costs is its planes (four bytes a pixel of colour, one of index) and, for
// a progressive file, libjpeg's coefficients of the whole picture (two bytes a
// sample), nothing more: no second pass over the file, no second copy of a plane.
TEST(ImageLimits, PicturesAtTheCeilingLoadAtWhatTheirSizeCosts) {
    // Flat 8 x 8 blocks of grey, which every coding keeps within a few levels.
    const auto shade = [](int x, int y) { return uint8_t((x >> 3 ^ y >> 3) * 17); };
    const auto jpeg = [&](int w, int h, int components, bool arithmetic, bool progressive, bool subsampled) {
        return jpegtest::writeJpeg(
            w, h, components, components == 4 ? JCS_CMYK : JCS_RGB, 75,
            [&](int y, uint8_t* row) {
                for (int x = 0; x < w; ++x) std::fill_n(row + x * components, components, shade(x, y));
            },
            [&](jpeg_compress_struct& cinfo) {
                if (!subsampled)
                    for (int c = 0; c < cinfo.num_components; ++c)
                        cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
                if (progressive) jpeg_simple_progression(&cinfo);
                cinfo.arith_code = arithmetic ? TRUE : FALSE;
            });
    };
    const auto bmp24 = [&](int w, int h) {
        BmpSpec s = bmpSpec(24);
        s.width = w;
        s.height = h;
        const std::size_t stride = (std::size_t(w) * 3 + 3) / 4 * 4;
        s.pixels.assign(stride * std::size_t(h), 0);
        for (int y = 0; y < h; ++y)  // bottom-up rows
            for (int x = 0; x < w; ++x)
                std::fill_n(s.pixels.begin() + long(std::size_t(h - 1 - y) * stride + std::size_t(x) * 3), 3,
                            shade(x, y));
        return bmptest::makeBmp(s);
    };
    const auto rle8 = [](int w, int h) {
        BmpSpec s = bmpSpec(8, 1);
        s.width = w;
        s.height = h;
        s.pixels = {255, 5, 0, 1};  // a run on the bottom row, the end
        return bmptest::makeBmp(s);
    };
    const auto grey = [&](int x, int y, int) { return int(shade(x, y)); };
    const struct {
        const char* name;
        int coefficientBytes;  // a pixel, in libjpeg's buffers of the whole picture
        std::function<std::vector<uint8_t>(int w, int h)> make;
        std::function<int(int x, int y, int height)> red;
        int tolerance;
        bool wideToo;  // the slowest to make are made square only: the shape changes nothing in them
    } kinds[] = {
        {"BMP RLE8", 0, rle8, [](int x, int y, int height) { return y == height - 1 && x < 255 ? 75 : 0; }, 0, true},
        {"BMP 24 bits", 0, bmp24, grey, 0, true},
        {"JPEG baseline", 0, [&](int w, int h) { return jpeg(w, h, 3, false, false, true); }, grey, 6, true},
        {"JPEG progressive 4:4:4", 6, [&](int w, int h) { return jpeg(w, h, 3, false, true, false); }, grey, 6, false},
        {"JPEG arithmetic progressive 4:2:0", 3, [&](int w, int h) { return jpeg(w, h, 3, true, true, true); }, grey, 6,
         true},
        // Inverted ink: the product of ink and black.
        {"JPEG CMYK progressive", 8, [&](int w, int h) { return jpeg(w, h, 4, false, true, false); },
         [&](int x, int y, int) { return shade(x, y) * shade(x, y) / 255; }, 6, false},
    };
    const struct {
        int width, height;
    } sizes[] = {{8192, 8192}, {16384, 4096}};
    for (const auto& size : sizes)
        for (const auto& kind : kinds) {
            if (size.width != size.height && !kind.wideToo) continue;
            SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(size.width) + " x " +
                         std::to_string(size.height));
            const int w = size.width, h = size.height;
            const std::vector<uint8_t> bytes = kind.make(w, h);
            const long before = peakmemory::restartPeak();
            ASSERT_GT(before, 0) << "no peak resident size to read";
            std::shared_ptr<Image> image;
            try {
                image = ombrel::decodeImage(bytes.data(), bytes.size(), "/pictures/ceiling");
            } catch (const ombrel::ApiError& e) {
                ADD_FAILURE() << e.what();
                continue;
            }
            const long costKb = peakmemory::peakKb() - before;
            ASSERT_EQ(image->width, w);
            ASSERT_EQ(image->height, h);
            const std::size_t pixels = std::size_t(w) * std::size_t(h);
            ASSERT_EQ(image->rgba.size(), pixels * 4);
            EXPECT_EQ(image->index.size(), pixels);
            for (const auto& [x, y] :
                 {std::pair{0, 0}, {254, h - 1}, {255, h - 1}, {w - 1, h - 1}, {w / 2 + 3, h / 3 + 5}})
                EXPECT_NEAR(image->rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4], kind.red(x, y, h),
                            kind.tolerance)
                    << "at " << x << ", " << y;
            const long planesKb = long(pixels * std::size_t(5 + kind.coefficientBytes) / 1024);
            EXPECT_LT(costKb, planesKb + 32 * 1024) << "kB resident for " << planesKb << " kB of planes";
        }
}

}  // namespace
