// The one message after a load or merge that could not use all a file named:
// each picture by its file name with why, the first few only with the count of
// the rest, and a model with nothing to show.
#include "core/LoadReport.h"

#include "ombrel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using core::LoadReport;
using core::LoadReportMessage;
using core::UnusedPicture;

// Four pictures cover the three kinds. Each is named by the part of its path after the last slash
// of either kind. A missing picture gets no reason. A reason that already ends in a full stop gets
// no second one.
TEST(LoadReportMessage, NamesEachPictureByItsFileNameWithWhy) {
    LoadReport report;
    report.pictures = {
        {OMBREL_PICTURE_DAMAGED, "/home/ann/world/bitmaps/crate.jpg", "Premature end of JPEG file"},
        {OMBREL_PICTURE_MISSING, "/gone/stone.bmp", ""},
        {OMBREL_PICTURE_UNKNOWN_KIND, "textures\\wood.tga", "neither a BMP nor a JPEG file"},
        {OMBREL_PICTURE_DAMAGED, "ends.bmp", "the file ends early."},
    };
    // The heading names the world by its file name only. The lines are joined by single newlines,
    // and there is no newline at the very end.
    EXPECT_EQ(LoadReportMessage("/home/ann/world/crates.wld", report),
              "4 pictures named in crates.wld could not be used:\n"
              "crate.jpg could not be read: Premature end of JPEG file.\n"
              "stone.bmp was not found.\n"
              "wood.tga is not a picture the editor reads (BMP or JPEG).\n"
              "ends.bmp could not be read: the file ends early.");
}

TEST(LoadReportMessage, NamesTheFirstFewAndCountsTheRest) {
    struct Case {
        std::size_t pictures;
        const char* first;  // the first line
        const char* last;   // the last line
    };
    // From these cases kPicturesNamed is 5. One picture is spelled "One". At exactly the limit
    // every picture is listed. One past the limit ends with "And 1 more.". With 40 pictures, 5 are
    // listed and the last line reads "And 35 more.".
    const Case cases[] = {
        {1, "One picture named in a.wld could not be used:", "p1.bmp was not found."},
        {core::kPicturesNamed, "5 pictures named in a.wld could not be used:", "p5.bmp was not found."},
        {core::kPicturesNamed + 1, "6 pictures named in a.wld could not be used:", "And 1 more."},
        {40, "40 pictures named in a.wld could not be used:", "And 35 more."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictures);
        LoadReport report;
        for (std::size_t i = 1; i <= c.pictures; ++i)
            report.pictures.push_back({OMBREL_PICTURE_MISSING, "p" + std::to_string(i) + ".bmp", ""});
        const std::string text = LoadReportMessage("a.wld", report);
        // The first line is the text up to the first newline, and the last line is the text after
        // the last newline.
        EXPECT_EQ(text.substr(0, text.find('\n')), c.first) << text;
        EXPECT_EQ(text.substr(text.rfind('\n') + 1), c.last) << text;
        std::size_t named = 0;
        for (std::size_t i = 1; i <= c.pictures; ++i)
            named += text.find("\np" + std::to_string(i) + ".bmp ") != std::string::npos;
        // For example, 40 pictures give min(40, 5), so 5 names.
        EXPECT_EQ(named, std::min(c.pictures, core::kPicturesNamed)) << text;
    }
}

TEST(LoadReportMessage, AModelWithNothingToShowSaysSoAndAFileThatGaveAllSaysNothing) {
    LoadReport report;
    // A report with nothing in it gives an empty string.
    EXPECT_EQ(LoadReportMessage("/models/empty.x", report), "");
    report.showedNothing = true;
    EXPECT_EQ(LoadReportMessage("/models/empty.x", report), "empty.x has no polygon to show.");
    report.pictures = {{OMBREL_PICTURE_MISSING, "bark.bmp", ""}};
    // The model's sentence comes first, and a blank line separates it from the picture list.
    EXPECT_EQ(LoadReportMessage("/models/empty.x", report),
              "empty.x has no polygon to show.\n\n"
              "One picture named in empty.x could not be used:\n"
              "bark.bmp was not found.");
}

}  // namespace
