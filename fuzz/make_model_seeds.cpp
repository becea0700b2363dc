// Writes the long .x and world seeds: a million empty list tokens (compressed, so
// the seed stays small) and the deepest nesting each reader accepts.
// Usage: fuzz_make_model_seeds <tests/data/fuzz>
#include "seed_file.h"
#include "x_binary_tokens.h"

#include "api_support.h"
#include "io_world.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <zlib.h>

namespace {

// The MSZIP form of a .x file: its body in blocks of raw deflate, each with the
// output before it as dictionary, as the reader inflates them.
std::string msZip(const std::string& file, const char* format) {
    const std::string body = file.substr(16);
    std::string out = "xof 0303" + std::string(format) + file.substr(12, 4);
    const uint32_t total = uint32_t(body.size() + 16);
    out.append(reinterpret_cast<const char*>(&total), 4);
    constexpr std::size_t kBlock = 32768;
    for (std::size_t at = 0; at < body.size(); at += kBlock) {
        const std::size_t n = std::min(kBlock, body.size() - at);
        z_stream z{};
        if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) std::exit(1);
        const std::size_t dict = std::min(at, kBlock);
        if (dict) deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(body.data() + at - dict), uInt(dict));
        std::string packed(deflateBound(&z, uLong(n)), '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data() + at));
        z.avail_in = uInt(n);
        z.next_out = reinterpret_cast<Bytef*>(packed.data());
        z.avail_out = uInt(packed.size());
        if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::exit(1);
        packed.resize(packed.size() - z.avail_out);
        deflateEnd(&z);
        const uint16_t sizes[2] = {uint16_t(n), uint16_t(packed.size() + 2)};
        out.append(reinterpret_cast<const char*>(sizes), 4);
        out += "CK" + packed;
    }
    return out;
}

// A triangle whose vertex list a million empty list tokens split.
std::string emptyListTokens() {
    std::string s = "xof 0303bin 0032";
    XBinaryTokens t(s);
    t.name("Mesh");
    t.name("tri");
    t.open();
    t.ints({3});
    t.floats({0, 0, 0, 1, 0, 0});
    for (int i = 0; i < 1000000; ++i) t.floats({});
    t.floats({0, 1, 0});
    t.ints({1, 3, 0, 1, 2});
    t.close();
    return s;
}

// A mesh 64 levels below the top frame.
std::string deepestFrames() {
    std::string s = "xof 0303txt 0032\n";
    for (int i = 0; i < 64; ++i) s += "Frame f" + std::to_string(i) + " {\n";
    s += "Mesh m {\n 3;\n 1;0;0;, 0;1;0;, 0;0;1;;\n 1;\n 3;0,1,2;;\n}\n";
    for (int i = 0; i < 64; ++i) s += "}\n";
    return s;
}

// "//" comments, one glued to a number, and the C runtime's "%e" spellings of
// non-numbers in an animation key, which the reader skips.
std::string commentsAndRuntimeNonNumbers() {
    return "xof 0303txt 0032\n"
           "// a comment on its own line\n"
           "Mesh tri {\n"
           " 3;// the vertex count, a comment glued to it\n"
           " 1.0;0.0;0.0;, 0.0;1.0;0.0;, 0.0;0.0;1.0;;\n"
           " 1;\n"
           " 3;0,1,2;;\n"
           "}\n"
           "AnimationSet walk {\n"
           " Animation {\n"
           "  AnimationKey {\n"
           "   0;\n"
           "   2;\n"
           "   0;4;1.#INF00e+000,-1.#IND00e+000,1.#QNAN0e+000,-1.#QNAN0e+000;;,\n"
           "   10;4;1.0,0.0,0.0,0.0//last key\n"
           "   ;;;\n"
           "  }\n"
           " }\n"
           "}\n";
}

// Groups 1000 levels below the top one, a polygon in the deepest.
std::string deepestGroups() {
    std::string s = "OMBREL-WORLD 1\n";
    for (int i = 1; i <= 1001; ++i)
        s += "group " + std::to_string(i) + " \"\" father " + std::to_string(i - 1) +
             " static 1 disabled 0 pivot 0 0 0 origin 0 0 0 axes 1 0 0 0 1 0 0 0 1\n";
    s += "polygon 1 \"\" group 1001 enabled 1 fill colour rgb 1 2 3 second 0 blend 0 dim 0 rotated 0 lights 0\n"
         "p 0 0 0 0 0 100\np 0 1 0 0 0 100\np 1 1 0 0 0 100\nend\n";
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const struct {
        std::filesystem::path path;
        std::string bytes;
    } seeds[] = {
        {root / "x" / "empty_list_tokens_bzip.x", msZip(emptyListTokens(), "bzip")},
        {root / "x" / "deepest_frames.x", deepestFrames()},
        {root / "x" / "comments_and_runtime_non_numbers.x", commentsAndRuntimeNonNumbers()},
        {root / "world" / "deepest_groups.wld", deepestGroups()},
    };
    // Seeds that fail to load would only teach the fuzzer the error paths.
    ombrel::state().logToStderr = false;
    for (const auto& seed : seeds) {
        std::filesystem::create_directories(seed.path.parent_path());
        saveSeed(seed.path, seed.bytes);
        ombrel::state().world = std::make_unique<ombrel::World>();
        try {
            ombrel::readWorldData(seed.bytes, seed.path.string(), "", "", OMBREL_LOAD_EDITOR);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        ombrel::closeWorld(ombrel::Afterwards::Load);
    }
    return 0;
}
