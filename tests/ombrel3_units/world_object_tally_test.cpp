// The count of objects a world text makes, read before a load decides whether
// the world can hold it: the same whether the text comes whole or in pieces cut
// anywhere, lines and kind words across the cuts included.
#include "world_object_tally.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WorldObjectTally, CountsTheRecordsThatMakeObjectsWhereverTheTextIsCut) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t objects;
    };
    const std::string world =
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
        "track 1 \"t\"\n"
        "background 1 \"s\"\n"
        "animation 1 \"a\"\n"
        "atmosphere 0 0 0 0\n"
        "use-background 1\n"
        "end\n";
    const Case cases[] = {
        {"a whole world", world, 12},
        {"the last record without its line end", "group 1 \"g\"\np 0 0 0 0 0 0", 2},
        {"kind words only at a line's start", "saved-in \"p 1\"\n  p 0 0 0 0 0 0\npolygonal 1\n", 0},
        {"nothing", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ombrel::objectsIn(c.text), c.objects) << c.name;
        for (std::size_t piece = 1; piece <= 13; ++piece) {
            ombrel::WorldObjectTally tally;
            for (std::size_t at = 0; at < c.text.size(); at += piece)
                tally.feed(std::string_view(c.text).substr(at, piece));
            EXPECT_EQ(tally.count(), c.objects) << c.name << ", pieces of " << piece;
        }
    }
}

TEST(WorldObjectTally, AnXFileIsNotCountedFromItsLines) {
    EXPECT_EQ(ombrel::objectsIn("xof 0303txt 0032\nMesh m {\n3;\n0;0;0;,\n}\n"), 0u);
}

}  // namespace
