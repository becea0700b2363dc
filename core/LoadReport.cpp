/*
 * Reads the engine's report on its last load or merge and turns it into one message for the user.
 * The message opens with a line when the model showed no polygon. It then lists the unusable
 * pictures, each named by its last path component, up to kPicturesNamed of them, followed by a
 * count of the rest.
 */
#include "LoadReport.h"

#include "ombrel.h"

namespace core {
namespace {

// The last component, whichever separator the file that named it used.
std::string shortName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string sentence(std::string text) {
    // Adds a full stop unless the text already ends in one, so "damaged" becomes "damaged." and
    // "bad header!" stays as it is.
    if (!text.empty() && text.back() != '.' && text.back() != '!' && text.back() != '?') text += '.';
    return text;
}

std::string pictureLine(const UnusedPicture& p) {
    const std::string name = shortName(p.name);
    switch (p.kind) {
    case OMBREL_PICTURE_MISSING:
        return name + " was not found.";
    case OMBREL_PICTURE_UNKNOWN_KIND:
        return name + " is not a picture the editor reads (BMP or JPEG).";
    default:
        // Any kind other than the two above reads "could not be read", followed by the reader's
        // words when there are any.
        return p.reason.empty() ? name + " could not be read." : sentence(name + " could not be read: " + p.reason);
    }
}

}  // namespace

LoadReport LastLoadReport() {
    LoadReport report;
    int32_t nothing = 0;
    const int32_t count = OMBREL_ext_get_load_report(&nothing);
    report.showedNothing = nothing != 0;
    for (int32_t i = 0; i < count; ++i) {
        const char* name = nullptr;
        const char* reason = nullptr;
        const int32_t kind = OMBREL_ext_get_unused_picture(i, &name, &reason);
        // -1 ends the list early, so a report shorter than count keeps what was read so far.
        if (kind == -1) break;
        // Null names and reasons become empty strings.
        report.pictures.push_back({kind, name ? name : "", reason ? reason : ""});
    }
    return report;
}

std::string LoadReportMessage(const std::string& file, const LoadReport& report) {
    const std::string fileName = shortName(file);
    std::string text;
    if (report.showedNothing) text = fileName + " has no polygon to show.";
    const std::size_t count = report.pictures.size();
    if (count == 0) return text;
    if (!text.empty()) text += "\n\n";
    text += (count == 1 ? std::string("One picture") : std::to_string(count) + " pictures") + " named in " + fileName +
            " could not be used:";
    // Example: with 7 pictures the first 5 are named, then "And 2 more." follows.
    for (std::size_t i = 0; i < count && i < kPicturesNamed; ++i) text += "\n" + pictureLine(report.pictures[i]);
    if (count > kPicturesNamed) text += "\nAnd " + std::to_string(count - kPicturesNamed) + " more.";
    return text;
}

}  // namespace core
