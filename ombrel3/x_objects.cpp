#include "x_objects.h"

#include "engine_state.h"
#include "name_case.h"
#include "vec.h"
#include "x_lists.h"

#include <algorithm>
#include <cstdio>

namespace ombrel::xfile {
namespace {

// Exporters spell template names in their own case (TextureFileName beside
// TextureFilename), so the ones we read are kept in one spelling.
std::string typeName(std::string_view written) {
    static constexpr std::string_view kKnown[] = {"Frame",           "FrameTransformMatrix", "Material",
                                                  "Mesh",            "MeshMaterialList",     "MeshNormals",
                                                  "MeshTextureCoords", "MeshVertexColors",   "TextureFilename"};
    for (std::string_view k : kKnown)
        if (sameNoCase(written, k)) return std::string(k);
    return std::string(written);
}

class Parser {
public:
    Parser(Lexer& lex, const std::string& source) : lex_(lex), source_(source) {}

    std::vector<std::unique_ptr<XObject>> parseFile() {
        std::vector<std::unique_ptr<XObject>> top;
        for (;;) {
            Token t = lex_.next();
            if (t.type == Tok::End) break;
            if (t.type == Tok::Separator) continue;
            if (t.type == Tok::CBrace) {
                // Exporters close their top frame twice; nothing it closes is open.
                logLine(1, source_ + ": offset " + std::to_string(t.offset) + ": a '}' that closes nothing is skipped");
                continue;
            }
            if (t.type != Tok::Name) failAt(source_, t.offset, "expected a template or data object");
            if (sameNoCase(t.text, "template")) {
                skipTemplate(t.offset);
                continue;
            }
            top.push_back(object(t, 0, ""));
        }
        return top;
    }

private:
    // Where the grammar wants a name, a word the text lexer read as a number
    // ("294", "1e5") is one: exporters number their frames and materials.
    static bool isName(const Token& t) { return t.type == Tok::Name || (t.type == Tok::Number && !t.text.empty()); }

    // A template's body holds members and restrictions, never a brace of its
    // own: a '{' there opens a data object, so the template lost its '}' and
    // would take the objects after it along.
    void skipTemplate(std::size_t at) {
        Token t = lex_.next();
        if (isName(t)) t = lex_.next();
        if (t.type != Tok::OBrace) failAt(source_, at, "expected '{' after the template's name");
        for (;;) {
            t = lex_.next();
            if (t.type == Tok::End) failAt(source_, at, "the file ends inside the template that starts here");
            if (t.type == Tok::OBrace)
                failAt(source_, at, "a data object (offset " + std::to_string(t.offset) +
                                        ") inside the template that starts here: the template lacks its '}'");
            if (t.type == Tok::CBrace) return;
        }
    }

    // A count whose numbers the rest of the file cannot hold is refused before
    // they are read: reading them all would cost a multiple of the file.
    void refuseBeyondFile(const CountWatch::Announced& a, std::size_t at, const std::string& where) const {
        if (lex_.holds(a.numbersLeft, at + 1)) return;
        const std::string list = "the " + std::string(a.part->name);
        failAt(source_, at,
               where + ": " + (a.item ? "an item of " + list + " announces " + std::to_string(a.count) + " numbers"
                                      : list + "'s count " + std::to_string(a.count)) +
                   ", more than the rest of the file can hold");
    }

    // within: the label of the object this one is nested in, for refusals.
    std::unique_ptr<XObject> object(const Token& typeTok, int depth, const std::string& within) {
        if (depth > kMaxDepth) failAt(source_, typeTok.offset, "objects nested deeper than " + std::to_string(kMaxDepth));
        auto obj = std::make_unique<XObject>();
        obj->type = typeName(typeTok.text);
        obj->offset = typeTok.offset;
        Token t = lex_.next();
        if (isName(t)) {
            obj->name = std::string(t.text);
            t = lex_.next();
        }
        if (t.type != Tok::OBrace) failAt(source_, t.offset, "expected '{' after " + obj->type);
        const std::string where = within.empty() ? obj->label() : obj->label() + " in " + within;
        // Separators kept since the last number, while nothing else came between.
        int separators = -1;
        CountWatch counts(partsOf(obj->type));
        for (;;) {
            t = lex_.next();
            if (t.type != Tok::Separator) separators = -1;
            switch (t.type) {
                case Tok::End: failAt(source_, t.offset, "the file ends inside " + obj->type);
                case Tok::CBrace: return obj;
                case Tok::Number:
                    if (!fitsFloat(t.value)) {
                        if (obj->unfit.empty()) obj->where = where;
                        obj->unfit.push_back({obj->nums.size(), t.offset, t.text});
                    }
                    obj->nums.push_back(t.value);
                    obj->follow.push_back(t.follow);
                    if (const auto a = counts.next(t.value)) refuseBeyondFile(*a, t.offset, where);
                    if (t.follow == 0) separators = 0;
                    break;
                case Tok::Separator:
                    if (separators >= 0 && !t.text.empty()) {
                        obj->follow.back() |= static_cast<Follow>((t.text == ";" ? 1 : 2) << (2 * separators));
                        if (++separators == 3) separators = -1;
                    }
                    break;
                case Tok::String: obj->strings.emplace_back(t.text); break;
                case Tok::Guid: break;
                case Tok::OBrace:  // a reference: { name } or { <guid> }
                    for (;;) {
                        Token r = lex_.next();
                        if (r.type == Tok::CBrace) break;
                        if (isName(r)) obj->refs.emplace_back(obj->kids.size(), r.text);
                        else if (r.type != Tok::Guid && r.type != Tok::Separator)
                            failAt(source_, r.offset, "bad reference in " + obj->type);
                    }
                    break;
                case Tok::Name: obj->kids.push_back(object(t, depth + 1, obj->label())); break;
            }
        }
    }

    Lexer& lex_;
    const std::string& source_;
};

}  // namespace

std::string XObject::label() const { return name.empty() ? type : type + " \"" + name + "\""; }

std::string XObject::numberText(std::size_t i) const {
    const auto it = std::lower_bound(unfit.begin(), unfit.end(), i, [](const Unfit& u, std::size_t at) { return u.index < at; });
    if (it != unfit.end() && it->index == i && !it->text.empty()) return std::string(it->text);
    return i < nums.size() ? shortNumber(nums[i]) : std::string();
}

std::string shortNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::vector<std::unique_ptr<XObject>> parseObjects(Lexer& lex, const std::string& source) {
    return Parser(lex, source).parseFile();
}

}  // namespace ombrel::xfile
