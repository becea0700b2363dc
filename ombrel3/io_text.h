// Line-oriented tokens of the world text format: bare words, numbers and quoted
// strings, read in place from data held whole or from a file read in blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ombrel {

class TextCursor {
public:
    // Fills up to room bytes at into; 0 at the end of the data (and only then).
    using Refill = std::function<std::size_t(char* into, std::size_t room)>;

    TextCursor(std::string_view data, std::string source);
    // The data comes through refill a block at a time: a large file is never
    // held whole. total is what the whole data holds, for bytesLeft.
    TextCursor(Refill refill, std::size_t total, std::string source);

    // Moves to the next line holding a token; false at the end of the data. The
    // tokens of the line before are gone.
    bool nextLine();
    int line() const { return line_; }
    bool lineDone();
    // Passes over a byte-order mark where the line starts; false when there is none.
    bool skipByteOrderMark();

    std::string_view word();
    void expect(std::string_view keyword);
    // A number the world stores for the renderer: refused when no float holds it.
    double number();
    // A number kept as a double, never drawn as it stands (a light map's frame).
    double wideNumber();
    int64_t integer(int64_t lo, int64_t hi);
    bool flag() { return integer(0, 1) != 0; }
    std::string quoted();
    // What is left of the line, from its next token on.
    std::string_view restOfLine() {
        skipSpaces();
        return {pos_, static_cast<std::size_t>(lineEnd_ - pos_)};
    }
    // Bytes left on the current line: a bound for any count read from it.
    std::size_t lineBytesLeft() const { return static_cast<std::size_t>(lineEnd_ - pos_); }
    // Bytes left in the whole data.
    std::size_t bytesLeft() const;
    const std::string& source() const { return source_; }

    [[noreturn]] void fail(const std::string& what) const;

private:
    void skipSpaces();
    std::string_view rawToken();
    // Whether a token may end at p: a space, a tab, a carriage return or the line's end.
    bool tokenEndsAt(const char* p) const;
    // The next token, t, as a finite number.
    double finiteNumber(std::string_view& t);
    // The first line end from pos_ on, reading more while there is none; null
    // when the data ends first.
    const char* findLineEnd();
    // Keeps [pos_, end_) at the block's start and reads more after it; false at
    // the end of the data.
    bool readMore();

    const char* pos_;
    const char* lineEnd_;
    const char* end_;
    std::string source_;
    int line_ = 0;
    Refill refill_;
    std::unique_ptr<char[]> block_;
    std::size_t blockSize_ = 0;
    std::size_t total_ = 0;
    std::size_t blockAt_ = 0;  // where in the whole data the block starts
};

// The length of the UTF-8 byte-order mark data starts with, or 0: text editors of
// another system begin the text files they save with one.
inline std::size_t byteOrderMarkSize(std::string_view data) { return data.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0; }

// Appends a string in the quoted form TextCursor::quoted reads.
void appendQuoted(std::string& out, std::string_view text);
// Appends the shortest text that reads back as exactly v.
void appendNumber(std::string& out, double v);
void appendInt(std::string& out, int64_t v);

}  // namespace ombrel
