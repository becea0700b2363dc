// Writes the BMP and JPEG seed corpora: one small file per variant the readers know.
// Usage: fuzz_make_image_seeds <tests/data/fuzz>
#include "bmp_builder.h"
#include "jpeg_builder.h"
#include "seed_file.h"

#include "api_support.h"
#include "image_io.h"
#include "image_jpeg.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <jpeglib.h>

namespace {

using bmptest::BmpSpec;


// A deterministic uncompressed image: palette colours and pixel values come from fixed formulas,
// so every run writes the same seed bytes.
BmpSpec plain(uint16_t bits, int width, int height, uint32_t headerSize = 40) {
    BmpSpec s;
    s.width = width;
    s.height = height;
    s.bits = bits;
    s.headerSize = headerSize;
    // At most 16 palette entries: 1 bit gets 2, while 4 and 8 bits get 16.
    if (bits <= 8)
        for (int i = 0; i < (1 << bits) && i < 16; ++i) s.palette.push_back({uint8_t(i * 17), uint8_t(255 - i * 9), uint8_t(i * 5)});
    std::vector<std::vector<uint32_t>> rows;
    // A negative height marks top-down row order; the row count is its magnitude.
    const int h = height < 0 ? -height : height;
    for (int y = 0; y < h; ++y) {
        std::vector<uint32_t> row;
        for (int x = 0; x < width; ++x) {
            const uint32_t v = uint32_t(x * 7 + y * 3);
            // Indexed values are reduced modulo the palette size and 16 so each one has an entry.
            // For example, x=3, y=2 gives v=27, which is 1 at 1 bit and 11 at 8 bits. Wider
            // formats spread v across the channels by multiplying.
            row.push_back(bits <= 8 ? v % (1u << bits) % 16 : v * 0x010305u);
        }
        rows.push_back(row);
    }
    s.pixels = bmptest::packRows(rows, bits);
    return s;
}

void writeBmps(const std::filesystem::path& dir) {
    saveSeed(dir / "1bit.bmp", bmptest::makeBmp(plain(1, 11, 3)));
    saveSeed(dir / "4bit_topdown.bmp", bmptest::makeBmp(plain(4, 5, -3)));
    saveSeed(dir / "8bit.bmp", bmptest::makeBmp(plain(8, 5, 3)));
    saveSeed(dir / "8bit_core.bmp", bmptest::makeBmp(plain(8, 4, 2, 12)));
    saveSeed(dir / "16bit_555.bmp", bmptest::makeBmp(plain(16, 3, 3)));
    // Header size 108 with compression 3 and these masks describes 5-6-5 red, green and blue.
    BmpSpec b565 = plain(16, 3, 2, 108);
    b565.compression = 3;
    b565.masks = {0xF800, 0x07E0, 0x001F};
    saveSeed(dir / "16bit_565_v4.bmp", bmptest::makeBmp(b565));
    saveSeed(dir / "24bit.bmp", bmptest::makeBmp(plain(24, 3, 2)));
    saveSeed(dir / "32bit_v5_topdown.bmp", bmptest::makeBmp(plain(32, 2, -2, 124)));
    BmpSpec fields = plain(32, 2, 2);
    fields.compression = 3;
    // With these masks the low byte of each 32-bit pixel belongs to no channel.
    fields.masks = {0xFF00, 0xFF0000, 0xFF000000};
    saveSeed(dir / "32bit_bitfields.bmp", bmptest::makeBmp(fields));

    BmpSpec rle8 = plain(8, 6, 3);
    rle8.compression = 1;
    // These RLE8 bytes replace the packed pixels. They are pairs of count and index, where 0,0
    // ends a line, 0,1 ends the bitmap and 0,n (n of 3 or more) starts an absolute run padded to
    // even length; 4,1 gives four pixels of index 1.
    rle8.pixels = {4, 1, 0, 0, 0, 3, 2, 3, 4, 0, 0, 2, 1, 1, 2, 5, 0, 1};
    saveSeed(dir / "rle8.bmp", bmptest::makeBmp(rle8));
    BmpSpec rle4 = plain(4, 6, 3);
    rle4.compression = 2;
    // In RLE4 each count is filled from the byte's two nibbles in turn, so 6,0x12 gives
    // 1,2,1,2,1,2.
    rle4.pixels = {6, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 2, 2, 1, 3, 0x9A, 0, 1};
    saveSeed(dir / "rle4.bmp", bmptest::makeBmp(rle4));
}

// Grey, progressive or arithmetic-coded files need the library's own settings,
// beyond encodeJpeg.
std::vector<uint8_t> jpegWith(int w, int h, bool grey, bool progressive, int restart, bool arithmetic = false) {
    // Bytes per scanline: one per pixel for grey, three for RGB.
    const std::size_t samples = std::size_t(w) * (grey ? 1 : 3);
    return jpegtest::writeJpeg(
        w, h, grey ? 1 : 3, grey ? JCS_GRAYSCALE : JCS_RGB, 75,
        [samples](int y, uint8_t* row) {
            for (std::size_t i = 0; i < samples; ++i) row[i] = uint8_t(i * 11 + std::size_t(y) * 29);
        },
        [&](jpeg_compress_struct& cinfo) {
            if (progressive) jpeg_simple_progression(&cinfo);
            // Restart markers every this many MCUs; 0 writes none.
            cinfo.restart_interval = JDIMENSION(restart);
            cinfo.arith_code = arithmetic ? TRUE : FALSE;
        });
}

// One 8x8 tile repeated, arithmetic coded and progressive: the coder leaves out
// the zeros its scans end with, so their data ends rows before the last.
std::vector<uint8_t> tiledArithmetic() {
    return jpegtest::writeJpeg(
        32, 32, 3, JCS_RGB, 75,
        [](int y, uint8_t* row) {
            // i/3%8 is the pixel column within the tile and y%8 the row, so the pattern repeats
            // every 8 pixels; the channel index scales it.
            for (std::size_t i = 0; i < 32 * 3; ++i) row[i] = uint8_t((i / 3 % 8 * 37 + std::size_t(y % 8) * 91) * (i % 3 + 1));
        },
        [](jpeg_compress_struct& cinfo) {
            jpeg_simple_progression(&cinfo);
            cinfo.arith_code = TRUE;
        });
}

void writeJpegs(const std::filesystem::path& dir) {
    ombrel::Image image;
    image.width = 9;
    image.height = 5;
    // 45 pixels fill the 9 by 5 image, four bytes each, with opaque alpha.
    for (int i = 0; i < 45; ++i) image.rgba.insert(image.rgba.end(), {uint8_t(i * 5), uint8_t(200 - i * 3), 90, 255});
    saveSeed(dir / "baseline.jpg", ombrel::encodeJpeg(image, 90, "seed"));
    saveSeed(dir / "grey.jpg", jpegWith(8, 8, true, false, 0));
    saveSeed(dir / "progressive.jpg", jpegWith(17, 9, false, true, 0));
    saveSeed(dir / "restarts.jpg", jpegWith(24, 16, false, false, 1));
    saveSeed(dir / "arithmetic.jpg", jpegWith(24, 16, false, false, 0, true));
    saveSeed(dir / "arithmetic_progressive.jpg", jpegWith(17, 9, false, true, 1, true));
    saveSeed(dir / "arithmetic_tiled_progressive.jpg", tiledArithmetic());
    // An encoder that left out the scan's last bits: its data ends in the last MCU.
    std::vector<uint8_t> lastBits = jpegWith(24, 16, false, false, 0);
    // A JPEG ends with the two-byte end-of-image marker, so this erases the last byte of scan data
    // just before it.
    lastBits.erase(lastBits.end() - 3);
    saveSeed(dir / "last_bits_missing.jpg", lastBits);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        // Exit code 2 for wrong usage, kept apart from 1 for a seed that fails to decode.
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::filesystem::create_directories(root / "bmp");
    std::filesystem::create_directories(root / "jpeg");
    writeBmps(root / "bmp");
    writeJpegs(root / "jpeg");
    // Seeds that fail to decode would only teach the fuzzer the error paths.
    for (const char* kind : {"bmp", "jpeg"}) {
        for (const auto& entry : std::filesystem::directory_iterator(root / kind)) {
            std::ifstream in(entry.path(), std::ios::binary);
            // Reads the whole file into memory as bytes.
            const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
            try {
                // Decoded with the default limits; any exception stops at the first bad seed with
                // exit code 1.
                ombrel::decodeImage(bytes.data(), bytes.size(), entry.path().string());
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
                return 1;
            }
        }
    }
    return 0;
}
