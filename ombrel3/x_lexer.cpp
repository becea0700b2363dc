/*
 * Turns the body of a .x file into tokens from either its text form or its binary form, behind the
 * one Lexer interface that textLexer and binaryLexer hand out. Each lexer keeps a position into
 * the whole file, so token offsets are the file's own, and each refuses bad input through failAt.
 * The text lexer skips blanks and '#' or "//" comments, then reads braces, separators, strings,
 * GUIDs and words, which become numbers or names. The binary lexer reads little-endian token ids
 * and hands out each item of an integer or float list token as its own Number, one per next()
 * call.
 */
#include "x_lexer.h"

#include "api_support.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ombrel::xfile {

// The message reads "source: offset N: what".
void failAt(const std::string& source, std::size_t offset, const std::string& what) {
    throw ApiError(source + ": offset " + std::to_string(offset) + ": " + what);
}

namespace {

class TextLexer : public Lexer {
public:
    TextLexer(std::string_view data, const std::string& source, std::size_t body)
        : d_(data), source_(source), p_(body) {}

    Token next() override {
        skip();
        Token t;
        t.offset = p_;
        // At the end of the data the token keeps type End, so every later call returns End again.
        if (p_ >= d_.size()) return t;
        char c = d_[p_];
        if (c == '{' || c == '}') {
            ++p_;
            t.type = c == '{' ? Tok::OBrace : Tok::CBrace;
            return t;
        }
        if (c == ';' || c == ',') {
            t.type = Tok::Separator;
            t.text = d_.substr(p_++, 1);
            return t;
        }
        if (c == '"') {
            // A string runs to the next '"' and nothing escapes it; its text is the bytes between
            // the quotes, a view into the data.
            std::size_t end = d_.find('"', p_ + 1);
            if (end == std::string_view::npos) failAt(source_, p_, "unterminated string");
            t.type = Tok::String;
            t.text = d_.substr(p_ + 1, end - p_ - 1);
            p_ = end + 1;
            return t;
        }
        if (c == '<') {
            std::size_t end = d_.find('>', p_ + 1);
            // A GUID's text is dropped: only its place in the stream matters.
            if (end == std::string_view::npos) failAt(source_, p_, "unterminated GUID");
            t.type = Tok::Guid;
            p_ = end + 1;
            return t;
        }
        std::size_t s = p_;
        // This is tried before the plain word read because '#' is a delimiter: "1.#INF00" would
        // otherwise stop at "1." and lose the rest as a comment.
        if (const std::size_t n = cRuntimeNonNumber(s)) {
            p_ = s + n;
            t.type = Tok::Number;
            t.text = d_.substr(s, n);
            // Only spellings with "#INF" become infinities, signed by a leading '-'; IND, QNAN and
            // SNAN all become a quiet NaN, so "-1.#INF00" gives minus infinity and "+1.#IND00"
            // gives NaN.
            t.value = t.text.find("#INF") == std::string_view::npos ? std::numeric_limits<double>::quiet_NaN()
                      : t.text[0] == '-'                             ? -std::numeric_limits<double>::infinity()
                                                                     : std::numeric_limits<double>::infinity();
            return t;
        }
        while (p_ < d_.size() && !isDelimiter(d_[p_]) && !startsLineComment(p_)) ++p_;
        // p_ == s only when c is a delimiter that none of the cases above take, such as a lone
        // '>'.
        if (p_ == s) failAt(source_, s, std::string("unexpected character '") + c + "'");
        std::string_view num = d_.substr(s, p_ - s);
        // from_chars does not accept a leading '+', so it is dropped for parsing while the token's
        // text keeps it.
        if (num[0] == '+') num.remove_prefix(1);
        double v = 0;
        auto [end, ec] = std::from_chars(num.data(), num.data() + num.size(), v);
        // The whole word must parse: with "12abc" or "frame01", end stops short and the word
        // becomes a Name.
        const bool whole = !num.empty() && end == num.data() + num.size();
        t.text = d_.substr(s, p_ - s);
        if (whole && ec == std::errc()) {
            t.type = Tok::Number;
            t.value = v;
        } else if (whole && ec == std::errc::result_out_of_range) {
            // Beyond a double either way: overflow is refused where the number is
            // used, underflow is the zero it is next to.
            t.type = Tok::Number;
            // from_chars leaves v unset on out_of_range; strtod gives the signed overflow value or
            // the underflowed near-zero value for the same text.
            t.value = std::strtod(std::string(num).c_str(), nullptr);
        } else {
            t.type = Tok::Name;
        }
        return t;
    }

    // A digit and the delimiter after it.
    bool holds(std::size_t numbers, std::size_t at) const override {
        // Text needs at least a digit and a delimiter per number, so 10 numbers need 20 bytes from
        // `at`; testing `at` first keeps the subtraction from wrapping.
        return at <= d_.size() && numbers <= (d_.size() - at) / 2;
    }

private:
    // The length of a C runtime's spelling of a number that is none ("1.#INF00",
    // "-1.#IND00", "1.#QNAN0", "1.#SNAN0", either sign, any digits after, with
    // or without the exponent "%e" writes) at `at`, or 0. Any other '#' after a number begins a comment.
    std::size_t cRuntimeNonNumber(std::size_t at) const {
        const std::string_view rest = d_.substr(at);
        const std::size_t sign = !rest.empty() && (rest[0] == '-' || rest[0] == '+') ? 1 : 0;
        // Only "1.#" after an optional sign qualifies: "2.#INF" or "1.5#INF" return 0 and read as
        // a number followed by a comment.
        if (rest.substr(sign, 3) != "1.#") return 0;
        std::size_t n = sign + 3;
        for (std::string_view word : {"INF", "IND", "QNAN", "SNAN"})
            if (rest.substr(n, word.size()) == word) {
                n += word.size();
                n = digitsEnd(rest, n);
                // "%e" writes an exponent after them: "1.#INF00e+000".
                if (n < rest.size() && (rest[n] == 'e' || rest[n] == 'E')) {
                    std::size_t e = n + 1;
                    if (e < rest.size() && (rest[e] == '+' || rest[e] == '-')) ++e;
                    // An exponent counts only with a digit after it: in "1.#INFe" n stays before
                    // the 'e', which is no delimiter, so the match fails.
                    if (const std::size_t end = digitsEnd(rest, e); end > e) n = end;
                }
                // The spelling must end at a delimiter, "//" or the end of the data, so "1.#INFx"
                // gives 0.
                return n == rest.size() || isDelimiter(rest[n]) || startsLineComment(at + n) ? n : 0;
            }
        return 0;
    }
    static std::size_t digitsEnd(std::string_view s, std::size_t at) {
        while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
        return at;
    }
    // "//" ends a number as '#' does.
    bool startsLineComment(std::size_t at) const { return d_.substr(at, 2) == "//"; }
    static bool isDelimiter(char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '{' || c == '}' || c == ';' || c == ',' ||
               c == '"' || c == '<' || c == '>' || c == '#' || c == '\f' || c == '\v' || c == '\0';
    }
    void skip() {
        while (p_ < d_.size()) {
            char c = d_[p_];
            // A NUL byte counts as a blank.
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '\0') {
                ++p_;
            } else if (c == '#' || startsLineComment(p_)) {
                std::size_t nl = d_.find('\n', p_);
                // A comment with no newline after it runs to the end of the data.
                p_ = nl == std::string_view::npos ? d_.size() : nl + 1;
            } else {
                break;
            }
        }
    }

    std::string_view d_;
    // Held by reference, like the view d_: the string and the data must outlive the lexer.
    const std::string& source_;
    std::size_t p_;
};

class BinaryLexer : public Lexer {
public:
    BinaryLexer(std::string_view data, const std::string& source, std::size_t body, bool doubles)
        : d_(data), source_(source), floatSize_(doubles ? 8 : 4), p_(body) {}

    // A loop, not a call per empty list token: a file may hold millions of them.
    Token next() override {
        for (;;) {
            // Items left in a list token come before any other token.
            if (listLeft_ > 0) return item();
            Token t;
            // token() returns false for every list token, including one with a count of 0, so the
            // loop moves on without recursion.
            if (token(t)) return t;
        }
    }

    // An item of an integer list token, the smallest a number comes in.
    bool holds(std::size_t numbers, std::size_t at) const override {
        // An integer item takes 4 bytes and a float item takes 4 or 8, so 4 is the fewest.
        return at <= d_.size() && numbers <= (d_.size() - at) / 4;
    }

private:
    // The next item of the list token being read.
    Token item() {
        Token t;
        --listLeft_;
        t.offset = p_;
        t.type = Tok::Number;
        // Float items are copied with memcpy in host byte order, while integers are put together
        // little-endian by u32.
        if (listId_ == 7) {
            if (floatSize_ == 8) {
                double v;
                std::memcpy(&v, take(8), 8);
                t.value = v;
            } else {
                float v;
                std::memcpy(&v, take(4), 4);
                t.value = v;
            }
        } else {
            t.value = u32();
        }
        // With a 3-item token followed by a same-kind 2-item token, items 1 to 4 get kRunGoesOn
        // and item 5 gets kRunEnds.
        t.follow = listLeft_ > 0 || sameKindFollows() ? kRunGoesOn : kRunEnds;
        return t;
    }

    // Reads one token into t; false for a list token, whose items (if any) come next.
    bool token(Token& t) {
        t.offset = p_;
        if (p_ >= d_.size()) return true;
        uint16_t id = u16();
        switch (id) {
            case 1:  // name
            case 2: {  // string
                uint32_t n = u32();
                t.type = id == 1 ? Tok::Name : Tok::String;
                // take refuses a length past the data before the view is made.
                t.text = std::string_view(take(n), n);
                return true;
            }
            case 3:
                t.type = Tok::Number;
                t.value = u32();
                return true;
            case 5:
                take(16);
                t.type = Tok::Guid;
                return true;
            case 6:
            case 7: {
                uint32_t n = u32();
                std::size_t each = id == 6 ? 4 : floatSize_;
                // Dividing the bytes left, instead of multiplying n, cannot overflow; 1000
                // four-byte items with 100 bytes left are refused before any item is read.
                if (n > (d_.size() - p_) / each) failAt(source_, t.offset, "list of " + std::to_string(n) + " items longer than the file");
                listLeft_ = n;
                listId_ = id;
                return false;
            }
            case 10: t.type = Tok::OBrace; return true;
            case 11: t.type = Tok::CBrace; return true;
            case 19:
            case 20:
                t.type = Tok::Separator;
                // Ids 19 and 20 carry their character so they match text separators; the other
                // separator ids below get empty text.
                t.text = id == 19 ? "," : ";";
                return true;
            case 31:
                t.type = Tok::Name;
                t.text = "template";
                return true;
            default:
                // The ids 12 to 18 and 40 to 53 become separators with empty text.
                if ((id >= 12 && id <= 20) || (id >= 40 && id <= 53)) {
                    t.type = Tok::Separator;
                    return true;
                }
                failAt(source_, t.offset, "unknown binary token " + std::to_string(id));
        }
    }

    // Whether a list token of the kind being read comes next with items in it:
    // a writer may split one list over several tokens.
    bool sameKindFollows() const {
        // Walks 6-byte list headers (2-byte id, 4-byte count): empty same-kind tokens are passed
        // over, the first non-empty one gives true, and another id or fewer than 6 bytes gives
        // false.
        for (std::size_t at = p_; d_.size() - at >= 6;) {
            const auto* b = reinterpret_cast<const unsigned char*>(d_.data() + at);
            if ((b[0] | b[1] << 8) != listId_) return false;
            if (b[2] | b[3] | b[4] | b[5]) return true;
            at += 6;
        }
        return false;
    }
    const char* take(std::size_t n) {
        // Comparing n with the bytes left, not p_ + n with the size, cannot overflow, and p_ never
        // passes the size.
        if (n > d_.size() - p_) failAt(source_, p_, "the data ends inside a token");
        const char* s = d_.data() + p_;
        p_ += n;
        return s;
    }
    uint16_t u16() {
        const auto* b = reinterpret_cast<const unsigned char*>(take(2));
        return static_cast<uint16_t>(b[0] | b[1] << 8);
    }
    uint32_t u32() {
        const auto* b = reinterpret_cast<const unsigned char*>(take(4));
        return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
               static_cast<uint32_t>(b[3]) << 24;
    }

    std::string_view d_;
    const std::string& source_;
    std::size_t floatSize_;
    std::size_t p_;
    uint32_t listLeft_ = 0;
    uint16_t listId_ = 0;  // 6 integers, 7 floats
};

}  // namespace

// The lexer keeps views of data and source, so both must outlive it.
std::unique_ptr<Lexer> textLexer(std::string_view data, const std::string& source, std::size_t body) {
    return std::make_unique<TextLexer>(data, source, body);
}

std::unique_ptr<Lexer> binaryLexer(std::string_view data, const std::string& source, std::size_t body, bool doubles) {
    return std::make_unique<BinaryLexer>(data, source, body, doubles);
}

}  // namespace ombrel::xfile
