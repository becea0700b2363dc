/*
 * Builds the gallery tree from the folders on disk and answers questions about gallery paths and
 * names. trwModel_Populate clears the tree, creates the root folder when it is missing, adds the
 * root node keyed by the root path, then trwModel_AddFolders recurses depth first: a folder node
 * keyed by its full path and labelled with its name, that folder's own sub-folders, and then its
 * model files. Every listing goes through entryNames, which skips hidden entries, judges each
 * entry by its own status (links not followed) and sorts the names case-insensitively. The delete
 * helpers use the same listings, so a hidden entry is never listed and never deleted.
 */
#include "ModelGallery.h"

#include "KeyedTree.h"

#include "core/StringProcedures.h"
#include "platform/files.h"
#include "platform/program.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace ModelGallery {
namespace {

// Longest file name the file systems we run on accept, in bytes.
constexpr std::size_t kMaxNameBytes = 255;

// Works byte by byte. Each char passes through unsigned char first, because std::tolower on a
// negative value is undefined.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// An empty name counts as hidden, and so do "." and "..". None of them is ever listed, and
// IsUsableName refuses all three.
bool isHidden(const std::string& name) { return name.empty() || name.front() == '.'; }

// The listing's order: alphabetical, letter case ignored.
void sortNames(std::vector<std::string>& names) {
    // The comparison goes through QString so that case folding reaches letters beyond ASCII in
    // UTF-8 names. For example, "apple", "Banana", "cherry" keep that order, where a plain byte
    // compare would put "Banana" first.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return QString::compare(QString::fromStdString(a), QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    });
}

// Entries of a folder whose own status (links not followed) passes keep.
template <class Keep>
std::vector<std::string> entryNames(const std::string& path, Keep keep) {
    std::vector<std::string> names;
    std::error_code ec;
    // An error in opening or advancing the listing sets ec and ends the loop, so a missing or
    // unreadable folder gives an empty or partial list rather than an error.
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (isHidden(name)) continue;
        std::error_code statusError;
        // keep gets the entry's own status, so a link to a folder is not a directory here. An
        // entry whose status cannot be read is left out even when keep accepts it.
        if (keep(it->path(), it->symlink_status(statusError)) && !statusError) names.push_back(name);
    }
    sortNames(names);
    return names;
}

bool isModelFile(const std::string& name) {
    // The extension is compared in lower case, so "Car.WLD" counts as a model.
    const std::string extension = lowerCase(Globals::GetFileExtension(name));
    return extension == "wld" || extension == "vandel";
}

// Cuts at the last dot only: "car.v2.wld" gives "car.v2". A name without a dot stays whole.
std::string withoutExtension(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

std::string GalleryRoot() { return platform::withTrailingSlash(platform::programFolder()) + "Models"; }

void trwModel_Populate(KeyedTree& tree) {
    // Clearing comes first because every node is keyed by its path, and adding the same root key
    // again would raise.
    tree.Clear();
    const std::string root = GalleryRoot();
    // A missing gallery is created empty; every step goes on when one fails.
    if (!platform::folderExists(root)) platform::CreateDirectoryA(root);
    try {
        tree.Add("", root, kRootText, kFolderImage);
        trwModel_AddFolders(tree, root);
    } catch (const std::exception&) {
        // What was listed so far stays in the tree.
    }
}

// Each folder key is path + "/" + name, exactly what ListSubFolders returns, so each level's keys
// are the next level's parent keys. An error from Add here propagates to trwModel_Populate and
// ends the whole listing; only a model's Add is caught on its own.
void trwModel_AddFolders(KeyedTree& tree, const std::string& path) {
    for (const std::string& folder : ListSubFolders(path)) {
        const std::string name = fs::path(folder).filename().string();
        // A reserved folder is skipped at any depth, together with everything below it.
        if (IsReservedFolderName(name)) continue;
        tree.Add(path, folder, name, kFolderImage);
        trwModel_AddFolders(tree, folder);
    }
    // Models come after the folders and are appended, so among a folder's children its sub-folders
    // come first.
    trwModel_AddModels(tree, path);
}

void trwModel_AddModels(KeyedTree& tree, const std::string& path) {
    for (const std::string& name : ListFileNames(path)) {
        if (!isModelFile(name)) continue;
        try {
            // A failed Add drops only this model; the loop goes on with the rest.
            tree.Add(path, path + "/" + name, withoutExtension(name), kModelImage);
        } catch (const std::exception&) {
            // That one model is left out.
        }
    }
}

// Models are told from folders by image name alone. A null node gives false.
bool IsModelNode(const QTreeWidgetItem* node) { return node && KeyedTree::Image(node) == kModelImage; }

// The root is computed again on each call, so this holds only while the program folder stays where
// it was.
bool IsRootNode(const QTreeWidgetItem* node) { return node && KeyedTree::Key(node) == GalleryRoot(); }

std::string PreviewPath(const std::string& modelPath) {
    const fs::path path(modelPath);
    // stem drops only the last extension: ".../cars/car.wld" gives ".../cars/car.jpg", and
    // "car.v2.wld" gives "car.v2.jpg".
    return (path.parent_path() / path.stem()).string() + ".jpg";
}

bool IsUsableName(const std::string& name) {
    // size() counts bytes, not characters: a name of 100 three-byte UTF-8 characters (300 bytes)
    // is refused.
    if (name.empty() || name.size() > kMaxNameBytes || isHidden(name)) return false;
    // A blank name makes a node that shows nothing.
    if (QString::fromStdString(name).trimmed().isEmpty()) return false;
    // Checked byte by byte: forward and back slashes on every platform, the C0 control bytes and
    // DEL. Bytes of 0x80 and above pass, so UTF-8 letters are allowed.
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || u < 0x20 || u == 0x7f;
    });
}

bool IsReservedFolderName(const std::string& name) { return lowerCase(name) == "bitmaps"; }

// Both paths are resolved through links on the part that exists, then compared as text. The root
// gets a trailing "/" so that "/app/ModelsOld" is not inside "/app/Models". The target must also
// be longer than "/app/Models/", so the root itself is not inside. "/app/Models/a" is inside.
bool IsInsideGallery(const std::string& path) {
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(GalleryRoot(), ec);
    if (ec) return false;
    const fs::path target = fs::weakly_canonical(path, ec);
    if (ec) return false;
    const std::string rootText = root.string() + "/";
    const std::string targetText = target.string();
    return targetText.size() > rootText.size() && targetText.compare(0, rootText.size(), rootText) == 0;
}

std::vector<std::string> ListSubFolders(const std::string& path) {
    std::vector<std::string> folders;
    for (const std::string& name :
         entryNames(path, [](const fs::path&, const fs::file_status& status) { return fs::is_directory(status); }))
        folders.push_back(path + "/" + name);
    return folders;
}

std::vector<std::string> ListFileNames(const std::string& path) {
    return entryNames(path, [](const fs::path& entry, const fs::file_status& status) {
        std::error_code ec;
        // A link is kept when the file it leads to is a regular file. A broken link sets ec and is
        // left out.
        return fs::is_regular_file(status) || (fs::is_symlink(status) && fs::is_regular_file(entry, ec));
    });
}

// Works bottom-up, so each folder is emptied before it is removed. Links to folders never appear
// in ListSubFolders, so they are never descended; DeleteFolderFiles removes them as links. The
// removal's result is not checked, so a folder still holding hidden entries simply stays.
void DeleteFolderTree(const std::string& path) {
    for (const std::string& folder : ListSubFolders(path)) DeleteFolderTree(folder);
    DeleteFolderFiles(path);
    platform::RemoveDirectoryA(path);
}

void DeleteFolderFiles(const std::string& path) {
    // Every entry that is not a real folder: files and links of any kind alike.
    for (const std::string& name : entryNames(path, [](const fs::path&, const fs::file_status& status) {
             // Every listed entry that is not a real folder qualifies, including links to folders
             // and special files.
             return !fs::is_directory(status);
         }))
        platform::DeleteFileA(path + "/" + name);
}

}  // namespace ModelGallery
