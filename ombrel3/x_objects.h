// The data objects of a .x file as a tree: each with its numbers, strings,
// references and the objects nested in it. Templates are read past.
#pragma once

#include "x_lexer.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ombrel::xfile {

// How deep objects may nest: deeper files are refused, not walked.
constexpr int kMaxDepth = 64;

struct XObject {
    std::string type, name;  // type in the one spelling the builder asks for
    std::size_t offset = 0;
    std::vector<double> nums;
    std::vector<Follow> follow;  // one for each number
    // The numbers no float holds ("1.#IND00", "nan", 1e39), by their index in
    // nums, with where each stands and how the file spells it (nothing in
    // binary, a view of the file's data in text): refused only where the engine
    // uses them, so that data it skips (animations) is skipped with them.
    struct Unfit {
        std::size_t index, offset;
        std::string_view text;
    };
    std::vector<Unfit> unfit;
    std::string where;  // "MeshNormals in Mesh \"plate\"", kept with unfit numbers only
    std::vector<std::string> strings;
    // References ({ name }), each with how many kids came before it.
    std::vector<std::pair<std::size_t, std::string>> refs;
    std::vector<std::unique_ptr<XObject>> kids;

    // "Mesh \"plate\"", or the type alone for an object without a name.
    std::string label() const;
    // Number i as the file spells it, or printed short.
    std::string numberText(std::size_t i) const;
};

// A number printed short ("%g") for a refusal: a binary double may have 316 digits.
std::string shortNumber(double v);

// The file's top-level objects, in file order. Throws ApiError at the offset of
// what cannot be read.
std::vector<std::unique_ptr<XObject>> parseObjects(Lexer& lex, const std::string& source);

}  // namespace ombrel::xfile
