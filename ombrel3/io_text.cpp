/*
 * Reads the world text format a line at a time. Tokens are views into a buffer that holds either
 * the whole data or a block that a refill callback keeps topping up. nextLine moves to the next
 * line holding a token, and the token readers then work only within [pos_, lineEnd_). A bad token
 * throws ApiError through fail, naming the source and line. Views stay valid only until the next
 * nextLine, because readMore may move or replace the block. The append functions write the forms
 * the readers take back.
 */
#include "io_text.h"

#include "api_support.h"
#include "vec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace ombrel {

namespace {

// A block fits the processor's caches; a longer line grows it.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;

}  // namespace

TextCursor::TextCursor(std::string_view data, std::string source)
    : pos_(data.data()), lineEnd_(data.data()), end_(data.data() + data.size()), source_(std::move(source)),
      total_(data.size()) {}

TextCursor::TextCursor(Refill refill, std::size_t total, std::string source)
    : source_(std::move(source)), refill_(std::move(refill)),
      block_(std::make_unique_for_overwrite<char[]>(kBlockSize)), blockSize_(kBlockSize), total_(total) {
    // All three pointers start at the empty block, so the first nextLine reads before it searches.
    pos_ = lineEnd_ = end_ = block_.get();
}

bool TextCursor::nextLine() {
    for (;;) {
        pos_ = lineEnd_;
        // lineEnd_ points at the '\n' ending the line before, or at end_; this steps past that
        // newline.
        if (pos_ < end_ && *pos_ == '\n') ++pos_;
        const char* nl = findLineEnd();
        // findLineEnd may have moved pos_ to the block's start, so this test comes after it. pos_
        // reaches end_ only when no byte is left, such as after a final newline.
        if (pos_ >= end_) {
            lineEnd_ = end_;
            return false;
        }
        // Counted before the blank check, so line_ is the physical line number used in failures.
        ++line_;
        lineEnd_ = nl ? nl : end_;
        skipSpaces();
        // A line of only spaces, tabs or carriage returns is passed over.
        if (pos_ < lineEnd_) return true;
    }
}

const char* TextCursor::findLineEnd() {
    std::size_t searched = 0;
    for (;;) {
        const std::size_t held = static_cast<std::size_t>(end_ - pos_);
        // searched skips bytes already scanned: readMore keeps them in order at the block's start.
        // For example, 100 held bytes with no newline make the next search start at offset 100.
        if (const void* nl = std::memchr(pos_ + searched, '\n', held - searched)) return static_cast<const char*>(nl);
        searched = held;
        if (!readMore()) return nullptr;
    }
}

bool TextCursor::readMore() {
    if (!refill_) return false;
    const std::size_t keep = static_cast<std::size_t>(end_ - pos_);
    char* block = block_.get();
    // Advances by the bytes dropped before pos_, so blockAt_ stays the block's offset in the whole
    // data.
    blockAt_ += static_cast<std::size_t>(pos_ - block);
    // The held partial line fills the block, leaving no room to read, so the block doubles: a 1
    // MiB line grows it to 2 MiB.
    if (keep == blockSize_) {
        auto larger = std::make_unique_for_overwrite<char[]>(2 * blockSize_);
        std::memcpy(larger.get(), pos_, keep);
        block_ = std::move(larger);
        blockSize_ *= 2;
        block = block_.get();
    } else if (keep != 0 && pos_ != block) {
        // memmove, since the held bytes may overlap their new place.
        std::memmove(block, pos_, keep);
    }
    pos_ = lineEnd_ = block;
    end_ = block + keep;
    const std::size_t got = refill_(block + keep, blockSize_ - keep);
    end_ += got;
    // A refill of 0 ends the data; later calls return false without calling refill again.
    if (got == 0) refill_ = nullptr;
    return got != 0;
}

std::size_t TextCursor::bytesLeft() const {
    const std::size_t held = static_cast<std::size_t>(end_ - pos_);
    if (!block_) return held;
    const std::size_t at = blockAt_ + static_cast<std::size_t>(pos_ - block_.get());
    // The max keeps the result at or above what is held, even when total_ is smaller than what was
    // read.
    return std::max(held, total_ > at ? total_ - at : 0);
}

void TextCursor::skipSpaces() {
    while (pos_ < lineEnd_ && (*pos_ == ' ' || *pos_ == '\t' || *pos_ == '\r')) ++pos_;
}

bool TextCursor::lineDone() {
    skipSpaces();
    return pos_ >= lineEnd_;
}

bool TextCursor::skipByteOrderMark() {
    const std::size_t n = byteOrderMarkSize({pos_, static_cast<std::size_t>(lineEnd_ - pos_)});
    pos_ += n;
    return n != 0;
}

std::string_view TextCursor::rawToken() {
    skipSpaces();
    // fail throws, so a returned token is never empty.
    if (pos_ >= lineEnd_) fail("the line ends too early");
    const char* s = pos_;
    while (pos_ < lineEnd_ && *pos_ != ' ' && *pos_ != '\t' && *pos_ != '\r') ++pos_;
    return {s, static_cast<std::size_t>(pos_ - s)};
}

std::string_view TextCursor::word() { return rawToken(); }

void TextCursor::expect(std::string_view keyword) {
    std::string_view w = rawToken();
    if (w != keyword) fail("expected \"" + std::string(keyword) + "\", found \"" + std::string(w.substr(0, 40)) + "\"");
}

// lineEnd_ is tested first because it may equal end_, which must not be read.
bool TextCursor::tokenEndsAt(const char* p) const { return p == lineEnd_ || *p == ' ' || *p == '\t' || *p == '\r'; }

double TextCursor::finiteNumber(std::string_view& t) {
    skipSpaces();
    // Parsed where it stands: the token is scanned again only to name it in a failure.
    const char* start = pos_;
    double v = 0;
    auto [end, ec] = std::from_chars(start, lineEnd_, v);
    // "1.5x" parses 1.5 but fails because the token goes on; "1e999" fails with out of range.
    if (ec != std::errc() || end == start || !tokenEndsAt(end)) {
        t = rawToken();
        fail("\"" + std::string(t.substr(0, 40)) + "\" is not a number");
    }
    pos_ = end;
    t = {start, static_cast<std::size_t>(end - start)};
    // "nan" and "inf" read as numbers, but no world holds one.
    if (!std::isfinite(v)) fail("\"" + std::string(t.substr(0, 40)) + "\" is not a finite number");
    return v;
}

double TextCursor::number() {
    std::string_view t;
    const double v = finiteNumber(t);
    // As every setter of the engine: what the renderer's floats cannot hold is no value.
    if (!fitsFloat(v)) fail("\"" + std::string(t.substr(0, 40)) + "\" is not finite or beyond the float range");
    return v;
}

double TextCursor::wideNumber() {
    std::string_view t;
    return finiteNumber(t);
}

int64_t TextCursor::integer(int64_t lo, int64_t hi) {
    skipSpaces();
    const char* start = pos_;
    int64_t v = 0;
    auto [end, ec] = std::from_chars(start, lineEnd_, v);
    // "1.5" stops at '.', which cannot end a token, so it is refused.
    if (ec != std::errc() || end == start || !tokenEndsAt(end)) {
        const std::string_view t = rawToken();
        fail("\"" + std::string(t.substr(0, 40)) + "\" is not an integer");
    }
    pos_ = end;
    // Both bounds are inclusive: flag takes only 0 or 1.
    if (v < lo || v > hi) fail(std::to_string(v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    return v;
}

std::string TextCursor::quoted() {
    skipSpaces();
    if (pos_ >= lineEnd_ || *pos_ != '"') fail("expected a quoted string");
    ++pos_;
    std::string out;
    for (;;) {
        // A string must close on its own line; appendQuoted writes a newline as \n.
        if (pos_ >= lineEnd_) fail("unterminated string");
        char c = *pos_++;
        if (c == '"') break;
        if (c == '\\') {
            if (pos_ >= lineEnd_) fail("unterminated string");
            char e = *pos_++;
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                default: fail(std::string("unknown escape \\") + e);
            }
        } else {
            out += c;
        }
    }
    // The closing quote must end the token.
    if (pos_ < lineEnd_ && *pos_ != ' ' && *pos_ != '\t' && *pos_ != '\r') fail("text after a closing quote");
    return out;
}

void TextCursor::fail(const std::string& what) const {
    throw ApiError(source_ + ": line " + std::to_string(line_) + ": " + what);
}

// Uses the same four escapes quoted reads; every other byte, tabs included, is copied as is.
void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    out += '"';
}

void appendNumber(std::string& out, double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    // On a conversion error nothing is appended.
    out.append(buf, ec == std::errc() ? end : buf);
}

void appendInt(std::string& out, int64_t v) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    // 24 bytes hold the 20 characters of INT64_MIN.
    out.append(buf, ec == std::errc() ? end : buf);
}

}  // namespace ombrel
