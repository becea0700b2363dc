#include "image_io.h"

#include "api_support.h"
#include "file_replace.h"
#include "image_bmp.h"
#include "image_jpeg.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>

namespace ombrel {
namespace {

namespace fs = std::filesystem;

// Larger files are refused before they are read into memory.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t(1) << 30;

struct CachedImage {
    std::uintmax_t size = 0;
    int64_t modified = 0;  // nanoseconds
    // Weak: an image lives as long as some bitmap or picture holds it.
    std::weak_ptr<Image> image;
};

// Entries nobody holds are dropped in one sweep once the table has doubled since
// the last, so each file loaded pays a constant share of the sweeps.
struct ImageCache {
    static constexpr std::size_t kFirstSweep = 64;
    std::mutex mutex;
    std::unordered_map<std::string, CachedImage> byPath;
    std::size_t sweepAbove = kFirstSweep;
    uint64_t visited = 0;

    void sweep() {
        visited += byPath.size();
        std::erase_if(byPath, [](const auto& entry) { return entry.second.image.expired(); });
        sweepAbove = std::max(kFirstSweep, 2 * byPath.size());
    }
};

ImageCache& cache() {
    static ImageCache instance;
    return instance;
}

struct FileStamp {
    std::uintmax_t size = 0;
    int64_t modified = 0;
};

// One system call: a world opening stamps every one of its pictures.
FileStamp stampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        throw ImageError("cannot read file " + path, "the file cannot be read");
    return {std::uintmax_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void readInto(std::ifstream& in, uint8_t* to, std::size_t count, const std::string& path) {
    in.read(reinterpret_cast<char*>(to), std::streamsize(count));
    if (in.gcount() != std::streamsize(count)) throw ImageError("cannot read file " + path, "the file cannot be read");
}

// The whole file, a BMP's headers judged before the rest is read: a file claiming
// a picture past the limits costs no more than its headers.
std::vector<uint8_t> readImageFile(const std::string& path, std::uintmax_t size, const ImageLimits& limits) {
    if (size > kMaxFileBytes) throw ImageError("cannot read file " + path + ": too large", "the file is too large");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ImageError("cannot read file " + path, "the file cannot be read");
    std::vector<uint8_t> bytes(std::min<std::size_t>(std::size_t(size), kBmpHeadBytes));
    readInto(in, bytes.data(), bytes.size(), path);
    if (isBmp(bytes.data(), bytes.size())) judgeBmpHeaders(bytes.data(), bytes.size(), path, limits);
    const std::size_t head = bytes.size();
    bytes.resize(std::size_t(size));
    readInto(in, bytes.data() + head, bytes.size() - head, path);
    return bytes;
}

// One entry per file however its path was spelt relative to the working folder.
std::string cacheKey(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

bool endsWithNoCase(const std::string& text, const std::string& tail) {
    if (text.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), text.end() - std::ptrdiff_t(tail.size()),
                      [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); });
}

// 67108864 as 67,108,864: the limits are read by people.
std::string grouped(uint64_t n) {
    std::string digits = std::to_string(n);
    for (std::size_t at = digits.size(); at > 3;) digits.insert(at -= 3, ",");
    return digits;
}

// The planes as the file holds them; true colours get their palette afterwards.
Image decodePixels(const uint8_t* data, std::size_t size, const std::string& source, const ImageLimits& limits) {
    if (isBmp(data, size)) return decodeBmp(data, size, source, limits);
    if (isJpeg(data, size)) return decodeJpeg(data, size, source, limits);
    // An empty file lost its picture; it was not written in a kind of its own.
    if (size == 0) failImage(source, "the file is empty", 0);
    const std::string what = "neither a BMP nor a JPEG file";
    throw ImageError("cannot read image " + source + ": " + what + " at offset 0", what, true);
}

std::shared_ptr<Image> withPalette(Image image) {
    if (image.index.empty()) buildPalette(image);
    return std::make_shared<Image>(std::move(image));
}

}  // namespace

void failImage(const std::string& source, const std::string& what, std::size_t offset) {
    throw ImageError("cannot read image " + source + ": " + what + " at offset " + std::to_string(offset), what);
}

void checkClaimedSize(int64_t width, int64_t height, const ImageLimits& limits, const std::string& source,
                      std::size_t offset) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width <= 0 || height <= 0) failImage(source, size + " is no picture", offset);
    if (width > limits.maxSide || height > limits.maxSide)
        failImage(source,
                  size + " is " + (width > limits.maxSide ? "wider" : "taller") + " than the " +
                      grouped(uint64_t(limits.maxSide)) + " pixels a side of a picture may have",
                  offset);
    // Both sides are at most maxSide here, so the product fits.
    if (width * height > limits.maxPixels)
        failImage(source,
                  size + " is more than the " + grouped(uint64_t(limits.maxPixels)) + " pixels a picture may have",
                  offset);
}

std::shared_ptr<Image> decodeImage(const uint8_t* data, std::size_t size, const std::string& source,
                                   const ImageLimits& limits) {
    return withPalette(decodePixels(data, size, source, limits));
}

std::shared_ptr<Image> decodeImage(const uint8_t* data, std::size_t size, const std::string& source) {
    return decodeImage(data, size, source, ImageLimits{});
}

std::shared_ptr<Image> loadImageFile(const std::string& path) {
    const std::string key = cacheKey(path);
    const FileStamp stamp = stampOf(path);

    ImageCache& c = cache();
    {
        std::lock_guard lock(c.mutex);
        const auto it = c.byPath.find(key);
        if (it != c.byPath.end() && it->second.size == stamp.size && it->second.modified == stamp.modified) {
            if (auto image = it->second.image.lock()) return image;
        }
    }
    const ImageLimits limits;
    Image pixels;
    {
        // The file's bytes go before the palette's index plane comes.
        const std::vector<uint8_t> bytes = readImageFile(path, stamp.size, limits);
        pixels = decodePixels(bytes.data(), bytes.size(), path, limits);
    }
    auto image = withPalette(std::move(pixels));
    std::lock_guard lock(c.mutex);
    c.byPath[key] = CachedImage{stamp.size, stamp.modified, image};
    if (c.byPath.size() > c.sweepAbove) c.sweep();
    return image;
}

std::vector<uint8_t> encodeImageFile(const Image& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4)
        throw ApiError("cannot write image " + path + ": the image has no pixels");
    const bool jpeg = endsWithNoCase(path, ".jpg") || endsWithNoCase(path, ".jpeg");
    const std::uintmax_t bmpBytes = (std::uintmax_t(image.width) * 3 + 3) / 4 * 4 * std::uintmax_t(image.height);
    if (!jpeg && bmpBytes > 0xFFFFFFFFu - 54) throw ApiError("cannot write image " + path + ": too large for BMP");
    return jpeg ? encodeJpeg(image, 90, path) : encodeBmp24(image);
}

std::string writeImageFile(const Image& image, const std::string& path, FileSync sync) {
    const std::vector<uint8_t> bytes = encodeImageFile(image, path);
    const std::string written = replaceFile(path, bytes.data(), bytes.size(), sync);
    // A rewrite within the file system's time resolution could keep size and time.
    ImageCache& c = cache();
    std::lock_guard lock(c.mutex);
    c.byPath.erase(cacheKey(path));
    c.byPath.erase(cacheKey(written));
    return written;
}

void clearImageCache() {
    ImageCache& c = cache();
    std::lock_guard lock(c.mutex);
    c.byPath.clear();
    c.sweepAbove = ImageCache::kFirstSweep;
}

ImageCacheCounts imageCacheCounts() {
    ImageCache& c = cache();
    std::lock_guard lock(c.mutex);
    return {c.byPath.size(), c.visited};
}

}  // namespace ombrel
