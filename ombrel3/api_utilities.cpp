// Pictures for painting on surfaces: loading, stretching onto a surface, saving.
#include "api_support.h"
#include "file_replace.h"
#include "image_io.h"

#include "ombrel_utilities.h"

#include <algorithm>
#include <unordered_map>

using namespace ombrel;

namespace {

// Pictures loaded by path; a path whose file is unchanged gives the same picture.
std::unordered_map<std::string, int32_t>& loadedPictures() {
    // Made on first use inside this function and never cleared here, so an entry may still hold
    // the handle of a picture that has since been erased; the loader checks each handle with
    // lookup before reusing it.
    static std::unordered_map<std::string, int32_t> byPath;
    return byPath;
}

// The image of a picture or a world bitmap.
const Image& imageOf(int32_t handle) {
    std::shared_ptr<Image> image;
    // A picture handle is tried first, then a bitmap handle; a handle of neither kind is reported
    // as a stale picture.
    if (const Picture* p = lookup<Picture>(handle))
        image = p->image;
    else if (const Bitmap* b = lookup<Bitmap>(handle))
        image = b->image;
    else
        failStale(handle, Kind::Picture);
    // The pixels must fill width × height × 4 bytes of RGBA: a 10 × 5 image needs at least 200,
    // which keeps every row and column read by the copy loop inside the buffer.
    if (!image || image->width <= 0 || image->height <= 0 ||
        image->rgba.size() < static_cast<std::size_t>(image->width) * image->height * 4)
        throw ApiError("the picture holds no image");
    return *image;
}

}  // namespace

OMBREL_API int32_t OMBREL_utilities_load_bitmap_from_file(const char* path) {
    return guarded(__func__, 0, [&] {
        if (!path || !*path) throw ApiError("no file given");
        std::shared_ptr<Image> image = loadImageFile(path);
        auto& byPath = loadedPictures();
        auto it = byPath.find(path);
        if (it != byPath.end()) {
            if (Picture* old = lookup<Picture>(it->second)) {
                // Only when loadImageFile hands back the very image object the old picture holds
                // is the old handle returned; any other image replaces that picture.
                if (old->image == image) return old->handle;
                state().handles.erase(old->handle);  // the file changed: replace its picture
            }
        }
        Picture& pic = createObject<Picture>();
        pic.image = std::move(image);
        pic.path = path;
        // The entry is overwritten, so a path always maps to its newest picture.
        byPath[path] = pic.handle;
        return pic.handle;
    });
}

OMBREL_API int32_t OMBREL_utilities_copy_bitmap_on_dc(int32_t dc, int32_t picture, int32_t x, int32_t y, int32_t width,
                                                      int32_t height) {
    return guarded(__func__, -1, [&] {
        Surface& s = need<Surface>(dc);
        const Image& im = imageOf(picture);
        // An empty target area draws nothing and still succeeds, but only after the surface and
        // the picture have been checked.
        if (width <= 0 || height <= 0) return 0;
        // Nearest texel, never filtered: every drawn pixel is a true colour of the picture.
        int x0 = std::max(x, 0), x1 = static_cast<int>(std::min<int64_t>(int64_t{x} + width, s.width));
        int y0 = std::max(y, 0), y1 = static_cast<int>(std::min<int64_t>(int64_t{y} + height, s.height));
        for (int j = y0; j < y1; ++j) {
            // The source row is found by proportion: row j - y of height rows reads (j - y) ×
            // im.height / height, clamped to the last row; a 4-row image drawn 8 high reads source
            // row 2 for drawn row 5.
            int sy = static_cast<int>(std::min<int64_t>((int64_t{j - y} * im.height) / height, im.height - 1));
            uint8_t* row = s.px + static_cast<std::ptrdiff_t>(j) * s.stride;
            const uint8_t* src = im.rgba.data() + static_cast<std::size_t>(sy) * im.width * 4;
            for (int i = x0; i < x1; ++i) {
                int sx = static_cast<int>(std::min<int64_t>((int64_t{i - x} * im.width) / width, im.width - 1));
                row[i * 4] = src[sx * 4];
                row[i * 4 + 1] = src[sx * 4 + 1];
                row[i * 4 + 2] = src[sx * 4 + 2];
                // Alpha is always written opaque, whatever the picture's own alpha.
                row[i * 4 + 3] = 255;
            }
        }
        return 0;
    });
}

OMBREL_API int32_t OMBREL_utilities_save_bitmap24(int32_t bitmap_or_picture, const char* path) {
    return guarded(__func__, -1, [&] {
        const Image& im = imageOf(bitmap_or_picture);
        if (!path || !*path) throw ApiError("no file given");
        // The sweep covers the folder of the path's link target and runs only after the write
        // returns, so a write that throws skips it.
        LeftoverSweep leftovers({folderOf(linkTarget(path)).string()});
        writeImageFile(im, path, FileSync::Durable);
        leftovers.run();
        return 0;
    });
}
