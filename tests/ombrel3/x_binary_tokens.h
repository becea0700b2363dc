// Binary .x tokens written by hand for the tests: names, lists of integers and
// of floats (4 or 8 bytes each), braces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class XBinaryTokens {
public:
    // Appends to out; doubles: the file's floats are 8 bytes ("0064").
    explicit XBinaryTokens(std::string& out, bool doubles = false) : out_(out), doubles_(doubles) {}

    void word(uint16_t v) { out_.append(reinterpret_cast<const char*>(&v), 2); }
    void dword(uint32_t v) { out_.append(reinterpret_cast<const char*>(&v), 4); }
    void name(const std::string& n) {
        word(1);
        dword(uint32_t(n.size()));
        out_ += n;
    }
    void ints(const std::vector<uint32_t>& v) {
        word(6);
        dword(uint32_t(v.size()));
        for (uint32_t x : v) dword(x);
    }
    void floats(const std::vector<double>& v) {
        word(7);
        dword(uint32_t(v.size()));
        for (double x : v) {
            if (doubles_) {
                out_.append(reinterpret_cast<const char*>(&x), 8);
            } else {
                const float f = float(x);
                out_.append(reinterpret_cast<const char*>(&f), 4);
            }
        }
    }
    void open() { word(10); }
    void close() { word(11); }

private:
    std::string& out_;
    bool doubles_;
};
