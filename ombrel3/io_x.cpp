// Our own .x reader: the header and the compressed forms here; the lexer, the
// object parser, the list reader and the builder in the x_*.cpp files. Every
// count and index is checked against what the data can hold, nesting is
// bounded, and nothing is reserved from a count alone.
#include "io_x.h"

#include "io_text.h"
#include "x_builder.h"
#include "x_lexer.h"
#include "x_objects.h"

#include <zlib.h>

namespace ombrel {
namespace {

using xfile::failAt;
using xfile::kHeaderSize;

// MSZIP: after the header a DWORD total size, then blocks of (WORD size, WORD
// compressed size, "CK", raw deflate) each using the previous output as dictionary.
// The header starts at `at`; the result is the header and the body unpacked.
std::string inflateMsZip(std::string_view data, std::size_t at, const std::string& source) {
    auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(data[at]) | static_cast<unsigned char>(data[at + 1]) << 8);
    };
    const std::size_t body = at + kHeaderSize;
    if (data.size() < body + 4) failAt(source, body, "compressed data too short");
    std::size_t total = u16(body) | u16(body + 2) << 16;
    // Deflate cannot shrink data by more than about 1:1032.
    if (total > (data.size() + 64) * 1100) failAt(source, body, "implausible uncompressed size " + std::to_string(total));
    std::string out(data.substr(at, kHeaderSize));
    std::size_t pos = body + 4;
    while (pos < data.size()) {
        if (data.size() - pos < 4) failAt(source, pos, "truncated compressed block header");
        std::size_t size = u16(pos), packed = u16(pos + 2);
        pos += 4;
        if (packed < 2 || packed > data.size() - pos || data[pos] != 'C' || data[pos + 1] != 'K')
            failAt(source, pos, "bad compressed block");
        if (out.size() - kHeaderSize + size > total) failAt(source, pos, "blocks larger than the announced size");
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) failAt(source, pos, "cannot start inflating");
        std::size_t have = out.size() - kHeaderSize;
        if (have > 0) {
            std::size_t dict = have < 32768 ? have : 32768;
            inflateSetDictionary(&z, reinterpret_cast<const Bytef*>(out.data() + out.size() - dict), static_cast<uInt>(dict));
        }
        std::size_t start = out.size();
        out.resize(start + size);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + pos + 2));
        z.avail_in = static_cast<uInt>(packed - 2);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + start);
        z.avail_out = static_cast<uInt>(size);
        int rc = inflate(&z, Z_FINISH);
        std::size_t produced = size - z.avail_out;
        inflateEnd(&z);
        if ((rc != Z_STREAM_END && rc != Z_BUF_ERROR && rc != Z_OK) || produced != size)
            failAt(source, pos, "corrupt compressed block");
        pos += packed;
    }
    return out;
}

}  // namespace

bool looksLikeX(std::string_view data) { return data.substr(byteOrderMarkSize(data), 4) == "xof "; }

void importX(std::string_view data, ImportBuilder& builder, const FilePlaces& places) {
    const std::string& source = places.worldFile;
    const std::size_t at = byteOrderMarkSize(data);
    if (data.size() < at + kHeaderSize || !looksLikeX(data)) failAt(source, 0, "not a .x file");
    std::string_view format = data.substr(at + 8, 4);
    std::string_view floats = data.substr(at + 12, 4);
    if (floats != "0032" && floats != "0064") failAt(source, at + 12, "unknown float size \"" + std::string(floats) + "\"");
    std::string unpacked;
    std::size_t body = at + kHeaderSize;
    bool binary;
    if (format == "txt ") binary = false;
    else if (format == "bin ") binary = true;
    else if (format == "tzip" || format == "bzip") {
        unpacked = inflateMsZip(data, at, source);
        data = unpacked;
        body = kHeaderSize;
        binary = format == "bzip";
    } else {
        failAt(source, at + 8, "unknown format \"" + std::string(format) + "\"");
    }
    const std::unique_ptr<xfile::Lexer> lex = binary ? xfile::binaryLexer(data, source, body, floats == "0064")
                                                     : xfile::textLexer(data, source, body);
    const auto top = xfile::parseObjects(*lex, source);
    xfile::buildObjects(top, builder, places);
}

}  // namespace ombrel
