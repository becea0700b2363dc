// The count of objects a world text makes, read before a load decides whether
// the world can hold it: the records as the reader reads them (blanks before a
// record, tabs between its words, CR LF line ends), the same whether the text
// comes whole or in pieces cut anywhere.
#include "world_object_tally.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <string>

namespace {

const std::string kWorld =
    "OMBREL-WORLD 1\n"
    "bitmap 1 \"b\" \"\" \"b.bmp\" -1\n"
    "group 1 \"g\" father 0 static 1\n"
    "chase 0 0 0.1\n"
    "polygon 1 \"\" group 1 enabled 1\n"
    "p 0 0 0 0 0 0\n"
    "p 1 0 0 0 0 0\n"
    "polygon 2 \"\" group 1 enabled 1\n"
    "p 0 0 0 0 0 0\n"
    "camera 1 \"c\"\n"
    "light 1 \"l\"\n"
    "track 1 \"t\" n 1\n"
    "0 0 0\n"
    "background 1 \"s\"\n"
    "animation 1 \"a\"\n"
    "atmosphere 0 0 0 0\n"
    "use-background 1\n"
    "end\n";

// The world with each line's spaces turned into what the reader takes for them.
std::string rewritten(const std::string& lineStart, const std::string& separator, const std::string& lineEnd) {
    std::string out;
    std::size_t at = 0;
    while (at < kWorld.size()) {
        const std::size_t end = kWorld.find('\n', at);
        std::string line = kWorld.substr(at, end - at);
        line = std::regex_replace(line, std::regex(" "), separator);
        out += lineStart + line + lineEnd;
        at = end + 1;
    }
    return out;
}

// The text through the cursor in pieces of `piece` bytes, as a file read a block at a time.
std::size_t countInPieces(const std::string& text, std::size_t piece) {
    std::size_t at = 0;
    ombrel::TextCursor in(
        [&](char* into, std::size_t room) {
            const std::size_t n = std::min({piece, room, text.size() - at});
            std::memcpy(into, text.data() + at, n);
            at += n;
            return n;
        },
        text.size(), "pieces");
    return ombrel::objectsMade(in);
}

TEST(WorldObjectTally, CountsTheRecordsAsTheReaderReadsThemWhereverTheTextIsCut) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t objects;
    };
    const Case cases[] = {
        {"a whole world", kWorld, 12},
        {"records indented with blanks", rewritten("   ", " ", "\n"), 12},
        {"records indented with tabs", rewritten("\t \t", " ", "\n"), 12},
        {"words separated by tabs", rewritten("", "\t", "\n"), 12},
        {"CR LF line ends", rewritten("", " ", "\r\n"), 12},
        {"all of them", rewritten(" \t", "\t \t", "\r\n"), 12},
        {"the last record without its line end", "group 1 \"g\"\np 0 0 0 0 0 0", 2},
        {"kind words only as a record's first word",
         "saved-in \"p 1\"\npolygonal 1\np_ 0\nchase p 0 0\n\r\n\t\n", 0},
        {"a kind word alone on its line", "p\r\ngroup\t\r\n", 2},
        {"nothing after the end record", "group 1\nend\np 0 0 0 0 0 0\ngroup 2\n", 1},
        {"nothing", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ombrel::objectsIn(c.text), c.objects) << c.name;
        for (std::size_t piece = 1; piece <= 13; ++piece)
            EXPECT_EQ(countInPieces(c.text, piece), c.objects) << c.name << ", pieces of " << piece;
    }
}

TEST(WorldObjectTally, AnXFileIsNotCountedFromItsLines) {
    EXPECT_EQ(ombrel::objectsIn("xof 0303txt 0032\nMesh m {\n3;\n0;0;0;,\n}\n"), 0u);
}

}  // namespace
