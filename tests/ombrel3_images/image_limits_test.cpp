// The ceiling on a picture's claimed size, for every kind of file both readers
// know: a claim past it is refused before any plane exists, a picture at its edge loads.
#include "bmp_builder.h"
#include "jpeg_builder.h"
#include "peak_memory.h"

#include "api_support.h"
#include "image_io.h"

#include <gtest/gtest.h>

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
        EXPECT_NE(refusal(kind.bytes, narrow).find("exceed 23 pixels a side"), std::string::npos);
        ombrel::ImageLimits small = edge;
        small.maxPixels = kWidth * kHeight - 1;
        EXPECT_NE(refusal(kind.bytes, small).find("exceed 383 pixels"), std::string::npos);
    }
}

// Claims past what the engine shows, a few bytes describing gigabytes (RLE skips,
// arithmetic coding's left-out zeros): refused with the reason before any plane
// or decoder buffer exists; and so is RLE data that fails within the ceiling.
TEST(ImageLimits, ClaimsPastTheCeilingAreRefusedBeforeAnyPlane) {
    struct Claim {
        const char* name;
        int width, height;
    };
    const Claim claims[] = {{"a side past 16384", 16385, 8}, {"7000 x 7000", 7000, 7000}, {"16000 x 3000", 16000, 3000}};
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        std::string reason;
    };
    std::vector<Case> cases;
    for (const Kind& kind : everyKind())
        for (const Claim& claim : claims)
            cases.push_back({std::string(kind.name) + ", " + claim.name, kind.claim(kind.bytes, claim.width, claim.height),
                             "exceed "});
    for (bool four : {false, true}) {
        std::vector<uint8_t> cut = bmptest::makeBmp(rleSpec(four));
        cut.resize(cut.size() - 20);
        cases.push_back({four ? "RLE4 cut, at the edge" : "RLE8 cut, at the edge", bmpClaim(cut, 16384, 2048),
                         "RLE data ends before the end-of-bitmap mark"});
    }

    const long before = peakmemory::restartPeak();
    ASSERT_GT(before, 0) << "no peak resident size to read";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = refusal(c.bytes, ombrel::ImageLimits{});
        EXPECT_EQ(text.rfind("cannot read image /pictures/claim: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_NE(text.find(" at offset "), std::string::npos) << text;
    }
    EXPECT_LT(peakmemory::peakKb() - before, 16 * 1024) << "kB resident beyond the start";
}

// The engine's own ceiling, not one made for the test: a picture of 16384 x 2048
// pixels, as large as any may be, loads (a few RLE bytes for 160 MB of planes).
TEST(ImageLimits, APictureAtTheCeilingLoads) {
    BmpSpec s = bmpSpec(8, 1);
    s.width = 16384;
    s.height = 2048;
    s.pixels = {255, 5, 0, 1};  // a run on the bottom row, the end
    const std::vector<uint8_t> bytes = bmptest::makeBmp(s);
    const auto image = ombrel::decodeImage(bytes.data(), bytes.size(), "/pictures/edge.bmp");
    ASSERT_EQ(image->width, 16384);
    ASSERT_EQ(image->height, 2048);
    EXPECT_EQ(image->index[std::size_t(2047) * 16384 + 254], 5) << "the run on the bottom row";
    EXPECT_EQ(image->index[std::size_t(2047) * 16384 + 255], 0);
}

}  // namespace
