// Reading and writing bitmap files (BMP, JPEG). Every image gets a 256-entry
// palette and an index plane; drawing uses the true colours.
#pragma once

#include "api_support.h"
#include "file_replace.h"
#include "records.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ombrel {

// The largest picture the engine shows, checked on the size a file claims before
// any plane exists: RLE runs and arithmetic coding describe large pictures in a
// few bytes. Each picture becomes one texture, and 16384 is the side GL drivers
// commonly hold (llvmpipe's too). 8192 x 8192 in all takes 64-megapixel photos
// and 8K textures; shown, a picture costs about ten bytes a pixel (its planes,
// the texture and its smaller levels), so such a one costs some 640 MB.
struct ImageLimits {
    int maxSide = 16384;                      // width and height, in pixels
    int64_t maxPixels = int64_t(8192) * 8192;  // width times height
};

// A picture refused: `reason` is the reader's own words, without the file or the
// offset, for a user told which pictures a load could not use; `unknownKind`
// when the file is neither a BMP nor a JPEG.
struct ImageError : ApiError {
    ImageError(const std::string& message, std::string why, bool notOurKind = false)
        : ApiError(message), reason(std::move(why)), unknownKind(notOurKind) {}
    std::string reason;
    bool unknownKind;
};

// Decodes BMP or JPEG data (recognised by content). Throws ImageError naming
// `source` and the offset of the fault.
std::shared_ptr<Image> decodeImage(const uint8_t* data, std::size_t size, const std::string& source);
std::shared_ptr<Image> decodeImage(const uint8_t* data, std::size_t size, const std::string& source,
                                   const ImageLimits& limits);

// Reads and decodes a file (ImageError when it cannot). Images are shared: the same file, unchanged in size and
// modification time, gives the same decoded image.
std::shared_ptr<Image> loadImageFile(const std::string& path);

// The file's bytes in 24-bit colour: JPEG (quality 90) when the path ends in
// .jpg/.jpeg in any case, otherwise BMP. Throws ApiError when it cannot be made.
std::vector<uint8_t> encodeImageFile(const Image& image, const std::string& path);

// Replaces the file at path with the encoded image (replaceFile); the default
// suits the engine's own run files. Returns the file written; throws ApiError.
std::string writeImageFile(const Image& image, const std::string& path, FileSync sync = FileSync::Scratch);

// Fills palette and index plane of a true-colour image (median cut).
void buildPalette(Image& image);

// Forgets every cached decoded image (engine_close).
void clearImageCache();

// The cache's size and the entries its sweeps have looked at since the start.
struct ImageCacheCounts {
    std::size_t entries = 0;
    uint64_t visited = 0;
};
ImageCacheCounts imageCacheCounts();

// For the decoders: throws ImageError "cannot read image <source>: <what> at offset <n>".
[[noreturn]] void failImage(const std::string& source, const std::string& what, std::size_t offset);

// For the decoders: refuses (failImage at `offset`) a claimed size past the limits.
void checkClaimedSize(int64_t width, int64_t height, const ImageLimits& limits, const std::string& source,
                      std::size_t offset);

}  // namespace ombrel
