/*
 * Finds the file that a world's picture reference names, and looks up bitmaps already made from a
 * file. A relative reference is tried under the bitmap folder first and then as given. A name
 * without a picture extension is tried with .bmp, .jpg and .jpeg, in lower case and then upper
 * case, then with any mixed-case spelling listed in its folder. Results are absolute and
 * normalized. FileBitmapIndex fills a map from the world's bitmaps on its first find, then takes
 * new bitmaps through add, and keeps the first handle for each path and transparent index.
 */
#include "bitmap_lookup.h"

#include "api_support.h"
#include "folder_listing.h"
#include "name_case.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace ombrel {
namespace {

constexpr std::array<std::string_view, 3> kExtensions = {".bmp", ".jpg", ".jpeg"};

// Extensions compare without case, so ".JPG" and ".Jpeg" both count.
bool isPictureExtension(std::string_view ext) {
    for (std::string_view e : kExtensions)
        if (sameNoCase(ext, e)) return true;
    return false;
}

// Errors read as no file: a missing or unreadable path gives false instead of throwing.
bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::string upper(std::string_view s) {
    std::string out(s);
    // Each byte is cast to unsigned char first, as toupper requires for bytes above 127.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// base + one of the picture extensions: the usual spellings first, then any
// mixed case found in the folder.
std::optional<fs::path> withPictureExtension(const fs::path& base) {
    for (std::string_view e : kExtensions) {
        fs::path lower = base;
        lower += std::string(e);
        if (isFile(lower)) return lower;
        fs::path up = base;
        up += upper(e);
        if (isFile(up)) return up;
    }
    const std::string stem = base.filename().string();
    std::vector<std::string> names;
    listFolder(base.parent_path().string(), names);
    for (const std::string& name : names) {
        // A listed name must begin with the stem byte for byte and be longer, and the rest must be
        // a picture extension: for stem "wall", "wall.Jpg" matches but "WALL.jpg" and "walls.jpg"
        // do not.
        if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0) continue;
        if (isPictureExtension(std::string_view(name).substr(stem.size())) && isFile(base.parent_path() / name))
            return base.parent_path() / name;
    }
    return std::nullopt;
}

std::optional<fs::path> findAt(const fs::path& candidate) {
    // A candidate that already ends in a picture extension is taken only as spelled; otherwise
    // extensions are tried first and the bare name last, so "wall" prefers "wall.bmp" over a file
    // named "wall".
    if (isPictureExtension(candidate.extension().string())) {
        if (isFile(candidate)) return candidate;
        return std::nullopt;
    }
    if (auto found = withPictureExtension(candidate)) return found;
    if (isFile(candidate)) return candidate;
    return std::nullopt;
}

std::string absoluteText(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    // When absolute fails, the path is normalized as given.
    return (ec ? p : abs).lexically_normal().string();
}

}  // namespace

std::optional<std::string> resolveBitmapFile(const std::string& reference, const std::string& bitmapFolder) {
    if (reference.empty()) return std::nullopt;
    const fs::path ref(reference);
    std::vector<fs::path> candidates;
    if (ref.is_absolute()) {
        candidates.push_back(ref);
    } else {
        // A relative reference tries the bitmap folder before the current folder.
        if (!bitmapFolder.empty()) candidates.push_back(fs::path(bitmapFolder) / ref);
        candidates.push_back(ref);
    }
    for (const fs::path& c : candidates)
        if (auto found = findAt(c)) return absoluteText(*found);
    return std::nullopt;
}

std::string bitmapNameOf(const std::string& absolutePath) {
    fs::path p(absolutePath);
    // Only a picture extension is dropped: "/p/wall.JPG" becomes "/p/wall", while "/p/wall.png"
    // stays whole.
    if (isPictureExtension(p.extension().string())) p.replace_extension();
    return p.string();
}

std::string bitmapNameOfReference(const std::string& reference, const std::string& bitmapFolder) {
    fs::path ref(reference);
    // This is the same placing under the bitmap folder as resolveBitmapFile, but without looking
    // at the disk.
    if (!ref.is_absolute() && !bitmapFolder.empty()) ref = fs::path(bitmapFolder) / ref;
    return bitmapNameOf(absoluteText(ref));
}

int32_t findFileBitmap(const World& w, std::string Bitmap::*field, const std::string& key, int32_t index,
                       bool anyIndex) {
    int32_t found = 0;
    w.bitmaps.forEach([&](int32_t h) {
        const Bitmap* b = lookup<Bitmap>(h);
        // Once a handle is found, later bitmaps are skipped, so the first in the world's order
        // wins; field chooses which string of the bitmap is compared to key.
        if (found || !b || b->isLightMap || !b->save || b->*field != key) return;
        if (anyIndex || b->transparentIndex == index) found = h;
    });
    return found;
}

std::string FileBitmapIndex::key(const std::string& path, int32_t index) {
    // The index comes first, followed by a bar, so index 3 with "/p/a" gives "3|/p/a".
    return std::to_string(index) + '|' + path;
}

int32_t FileBitmapIndex::find(const std::string& resolvedPath, int32_t transparentIndex) {
    if (!built_) {
        // built_ is set before the walk so that add, called for each bitmap, does not return
        // early.
        built_ = true;
        world_.bitmaps.forEach([&](int32_t h) {
            if (const Bitmap* b = lookup<Bitmap>(h)) add(*b);
        });
    }
    const auto it = first_.find(key(resolvedPath, transparentIndex));
    return it == first_.end() ? 0 : it->second;
}

void FileBitmapIndex::add(const Bitmap& b) {
    // Before the first look-up the world walk will see it.
    if (!built_ || b.isLightMap || !b.save || (b.image && b.image->standIn)) return;
    // emplace leaves an existing key alone, so the first bitmap added for a path and index keeps
    // it.
    first_.emplace(key(b.resolvedPath, b.transparentIndex), b.handle);
}

}  // namespace ombrel
