/*
 * Implements the record keeping and file look-up that the world readers share. ImportBuilder
 * stores the handle of every record it creates. Unless commit ran, its destructor undoes those
 * records newest first: a group is unlinked from its father and a polygon from its group, then
 * each is erased from the world's lists and from the handle table. findBitmapFile tries a fixed
 * series of folders, matching names in any case through entryAnyCase, which uses a FolderListings
 * cache when one is passed. rootAddedGroups runs after a merge to hang the new top-level groups
 * under one uniquely named root.
 */
#include "io_build.h"

#include "file_replace.h"
#include "folder_listing.h"
#include "image_io.h"
#include "name_case.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

namespace fs = std::filesystem;

namespace ombrel {
namespace {

bool isFile(const fs::path& p) {
    // The error_code overload makes a path that cannot be examined count as not a file instead of
    // throwing.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The entry of dir named name, exactly or else in any case; empty when none.
fs::path entryAnyCase(const fs::path& dir, const std::string& name, bool wantDirectory, FolderListings* listings) {
    std::error_code ec;
    fs::path exact = dir / name;
    // The exact name is tried first, so the common case lists no folder.
    if (wantDirectory ? fs::is_directory(exact, ec) : fs::is_regular_file(exact, ec)) return exact;
    if (listings) {
        for (const std::string& other : listings->sameNoCase(dir.string(), name)) {
            fs::path p = dir / other;
            if (wantDirectory ? fs::is_directory(p, ec) : fs::is_regular_file(p, ec)) return p;
        }
        // With listings there is no fallback to a fresh listing: the cached entries are the only
        // candidates.
        return {};
    }
    // Without listings the whole folder is read on every call, and every entry is compared in any
    // case.
    std::vector<std::string> names;
    listFolder(dir.string(), names);
    for (const std::string& other : names) {
        if (!sameNoCase(other, name)) continue;
        const fs::path p = dir / other;
        if (wantDirectory ? fs::is_directory(p, ec) : fs::is_regular_file(p, ec)) return p;
    }
    return {};
}

// <folder>/<file> where the folder's last component may differ in case.
fs::path inFolderAnyCase(const std::string& folder, const std::string& file, FolderListings* listings) {
    if (folder.empty()) return {};
    fs::path f(folder);
    // For "/a/b/" the file name is empty, so "/a/b" is used instead.
    if (!f.has_filename()) f = f.parent_path();  // a trailing separator
    // Only the last component is matched in any case. A bare name such as "pics" has no parent, so
    // it is looked for in ".".
    fs::path dir = entryAnyCase(f.parent_path().empty() ? fs::path(".") : f.parent_path(), f.filename().string(), true,
                                listings);
    if (dir.empty()) return {};
    return entryAnyCase(dir, file, false, listings);
}

bool groupNameTaken(const World& w, const std::string& name, int32_t except) {
    bool taken = false;
    w.groups.forEach([&](int32_t h) {
        // forEach cannot stop early, so the flag skips the remaining groups. The group named by
        // except is ignored so a root never collides with itself.
        if (taken || h == except) return;
        if (const Group* g = lookup<Group>(h); g && g->name == name) taken = true;
    });
    return taken;
}

std::string twoDigits(int n) {
    char buf[16];
    // Gives "01" through "99", then "100" and up. The buffer holds any int.
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

}  // namespace

ImportBuilder::~ImportBuilder() {
    if (committed_) return;
    HandleTable& table = state().handles;
    // Newest first, so a polygon is unlinked from its group while that group, made earlier, is
    // still in the table.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
        int32_t h = *it;
        switch (table.kindOf(h)) {
            case Kind::Group:
                if (Group* g = table.find<Group>(h))
                    if (Group* f = table.find<Group>(g->father)) f->children.erase(h);
                world_.groups.erase(h);
                break;
            case Kind::Polygon:
                if (Polygon* p = table.find<Polygon>(h))
                    if (Group* g = table.find<Group>(p->group)) g->polygons.erase(h);
                world_.polygons.erase(h);
                break;
            case Kind::Camera: world_.cameras.erase(h); break;
            case Kind::Light: world_.lights.erase(h); break;
            case Kind::Track: world_.tracks.erase(h); break;
            case Kind::Background: world_.backgrounds.erase(h); break;
            case Kind::Bitmap: world_.bitmaps.erase(h); break;
            case Kind::Animation: world_.animations.erase(h); break;
            default: break;
        }
        // Points and other kinds fall to the default case and are only removed from the table.
        table.erase(h);
    }
    touchWorld();
    if (created_.size() >= kManyObjects) giveBackFreedMemory();
}

void ImportBuilder::commit() {
    committed_ = true;
    // The report is moved out, so it is handed over once.
    state().lastLoad = std::move(report_);
}

void ImportBuilder::pictureNotUsed(const std::string& name, const std::exception* fault) {
    // A repeated name is reported only once, even with a different fault.
    if (!unusedNames_.insert(name).second) return;
    UnusedPicture unused;
    unused.name = name;
    // With no fault the picture counts as missing. An ImageError tells an unknown kind from a
    // damaged file, and any other exception counts as damage.
    unused.kind = OMBREL_PICTURE_MISSING;
    if (const auto* refused = dynamic_cast<const ImageError*>(fault)) {
        unused.kind = refused->unknownKind ? OMBREL_PICTURE_UNKNOWN_KIND : OMBREL_PICTURE_DAMAGED;
        unused.reason = refused->reason;
    } else if (fault) {
        unused.kind = OMBREL_PICTURE_DAMAGED;
        // bad_alloc gets a fixed reason rather than its what() text.
        unused.reason = dynamic_cast<const std::bad_alloc*>(fault) ? "not enough memory" : fault->what();
    }
    report_.pictures.push_back(std::move(unused));
}

Group& ImportBuilder::group(std::string name, int32_t father) {
    Group& g = make<Group>();
    groups_.push_back(g.handle);
    g.name = cutName(name);
    world_.groups.append(g.handle);
    // A father that names no live group leaves the group at the top level, and no children list is
    // touched.
    if (Group* f = lookup<Group>(father)) {
        g.father = father;
        f->children.append(g.handle);
    }
    return g;
}

Polygon& ImportBuilder::polygon(int32_t group) {
    Polygon& p = make<Polygon>();
    // Counted for modelRead, which reports a model with no polygons.
    ++polygonsMade_;
    p.added = true;
    world_.polygons.append(p.handle);
    if (Group* g = lookup<Group>(group)) {
        p.group = group;
        g->polygons.append(p.handle);
    }
    return p;
}

Point& ImportBuilder::point(Polygon& polygon, Vec3 pos) {
    Point& pt = make<Point>();
    pt.polygon = polygon.handle;
    pt.pos = pos;
    // A point joins only its polygon's list, not a world list.
    polygon.points.push_back(pt.handle);
    return pt;
}

const std::vector<std::string>& FolderListings::sameNoCase(const std::string& dir, const std::string& name) {
    // The first request for a folder lists it and groups its entries under their lower-case names.
    // Later requests reuse that map, and a folder that could not be read stays cached as empty.
    auto [folder, fresh] = folders_.try_emplace(dir);
    if (fresh) {
        // A folder that cannot be read holds nothing to find.
        std::vector<std::string> names;
        listFolder(dir, names);
        for (std::string& entry : names) folder->second[lowerCase(entry)].push_back(std::move(entry));
    }
    // A shared empty vector, so a miss can still return a reference.
    static const std::vector<std::string> none;
    const auto it = folder->second.find(lowerCase(name));
    return it == folder->second.end() ? none : it->second;
}

std::string findBitmapFile(const std::string& absolutePath, const std::string& fileName, const FilePlaces& places,
                           FolderListings* listings, bool ownFolderFirst) {
    // Only a plain name may be joined to search folders: any '/' or a "." or ".." rules it out.
    const bool plainName = !fileName.empty() && fileName.find('/') == std::string::npos && fileName != "." &&
                           fileName != "..";
    // A world read through a link keeps its bitmaps beside the file the link names.
    const auto worldDir = [&places] {
        fs::path dir;
        try {
            // If the link target cannot be read, the folder of worldFile as written is used.
            dir = fs::path(linkTarget(places.worldFile)).parent_path();
        } catch (const std::exception&) {
            dir = fs::path(places.worldFile).parent_path();
        }
        return dir.empty() ? fs::path(".") : dir;
    };
    const auto absoluteOf = [](const fs::path& found) {
        std::error_code ec;
        fs::path abs = fs::absolute(found, ec);
        // On error the found path is returned unnormalised.
        return (ec ? found : abs.lexically_normal()).string();
    };
    // A copied or moved world folder reads its own files, not those of the folder
    // it came from.
    if (plainName && ownFolderFirst) {
        const fs::path dir = entryAnyCase(worldDir(), "bitmaps", true, listings);
        if (!dir.empty())
            if (fs::path own = entryAnyCase(dir, fileName, false, listings); !own.empty()) return absoluteOf(own);
    }
    // An existing absolute path is returned as given, without normalising.
    if (!absolutePath.empty() && isFile(absolutePath)) return absolutePath;
    if (!plainName) return {};
    const fs::path folder = worldDir();
    fs::path found = inFolderAnyCase(places.bitmapFolder, fileName, listings);
    if (found.empty()) {
        fs::path dir = entryAnyCase(folder, "bitmaps", true, listings);
        if (!dir.empty()) found = entryAnyCase(dir, fileName, false, listings);
    }
    // An empty search folder is skipped rather than read as ".".
    if (found.empty() && !places.searchFolder.empty())
        found = entryAnyCase(places.searchFolder, fileName, false, listings);
    if (found.empty()) found = entryAnyCase(folder, fileName, false, listings);
    if (found.empty()) return {};
    return absoluteOf(found);
}

std::string absoluteFolder(const std::string& folder) {
    std::error_code ec;
    fs::path p = fs::absolute(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    if (ec) p = folder;
    p = p.lexically_normal();
    // "pics/" becomes "<cwd>/pics/", which has no file name, so it is cut to "<cwd>/pics". A root
    // such as "/" has no relative path and is kept.
    if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
    return p.string();
}

std::shared_ptr<Image> placeholderImage() {
    auto img = std::make_shared<Image>();
    img->width = 1;
    img->height = 1;
    // Both the true-colour and the index planes are filled, so either can be read.
    img->rgba = {128, 128, 128, 255};
    img->index = {0};
    img->palette[0] = Rgb8{128, 128, 128};
    img->standIn = true;
    return img;
}

std::string pathWithoutExtension(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    // "a/b.png" gives "a/b". "a.d/f", ".hidden" (npos + 1 wraps to 0) and "d/.x" keep their dot
    // and are returned unchanged.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1) return path;
    return path.substr(0, dot);
}

std::string fileNameOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    // Only '/' separates components, and "a/" gives "".
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int32_t rootAddedGroups(ImportBuilder& builder, const std::string& base) {
    World& w = builder.world();
    std::vector<int32_t> tops;
    int32_t root = 0;
    for (int32_t h : builder.createdGroups()) {
        Group* g = lookup<Group>(h);
        if (!g || g->father != 0) continue;
        // The first added top-level group named "the_world" becomes the root. When one is found,
        // the other top-level groups are not moved under it.
        if (!root && g->name == "the_world") root = h;
        tops.push_back(h);
    }
    if (!root) {
        // Made after the loop, so the new root is not among tops and never adopts itself.
        Group& r = builder.group(base, 0);
        root = r.handle;
        for (int32_t h : tops) {
            Group& g = need<Group>(h);
            g.father = root;
            r.children.append(h);
        }
    }
    // Each candidate is compared as it will be kept.
    std::string name = cutName(base);
    // With base "Town" taken, candidates run fitName("Town","01"), "02" and so on. The loop stops
    // after 999999 tries and keeps the last candidate.
    for (int n = 1; groupNameTaken(w, name, root) && n < 1000000; ++n) name = fitName(base, twoDigits(n));
    need<Group>(root).name = name;
    return root;
}

}  // namespace ombrel
