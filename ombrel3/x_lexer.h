// The tokens of a .x file's body, from its text or its binary form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ombrel::xfile {

// The header ("xof 0303txt 0032") the body follows.
constexpr std::size_t kHeaderSize = 16;

// Throws the ApiError every refusal of the reader is: the file, the offset, why.
[[noreturn]] void failAt(const std::string& source, std::size_t offset, const std::string& what);

enum class Tok { End, Name, String, Number, Guid, OBrace, CBrace, Separator };

// What follows a number in the file. Text keeps the first three separators
// after it, two bits each (none, ';', ','): a list's items end in ",", the list
// in ";" ("x;y;z;," then "x;y;z;;"). Binary data says whether the number's list
// token goes on, in itself or in another of its kind, or ends there.
using Follow = uint8_t;
constexpr Follow kRunGoesOn = 0x40, kRunEnds = 0x80;

struct Token {
    Tok type = Tok::End;
    std::string_view text;  // a separator's character in text and binary alike
    double value = 0;
    std::size_t offset = 0;
    Follow follow = 0;
};

class Lexer {
public:
    virtual ~Lexer() = default;
    virtual Token next() = 0;
    // Whether the file from offset `at` on has room for `numbers` more numbers,
    // each in the fewest bytes a number takes in this form.
    virtual bool holds(std::size_t numbers, std::size_t at) const = 0;
};

// data: the whole file, header included, so that offsets are the file's; body:
// where the tokens start; source names the file in refusals.
std::unique_ptr<Lexer> textLexer(std::string_view data, const std::string& source, std::size_t body);
// doubles: the file's floats are 8 bytes ("0064").
std::unique_ptr<Lexer> binaryLexer(std::string_view data, const std::string& source, std::size_t body, bool doubles);

}  // namespace ombrel::xfile
