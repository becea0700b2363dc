// What the program writes to standard error while one of these lives: file
// descriptor 2 goes to a temporary file and comes back at destruction.
#pragma once

#include <string>

namespace platform::doubles {

class CapturedStderr {
public:
    CapturedStderr();
    ~CapturedStderr();
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;

    // Everything written so far.
    std::string text() const;

private:
    int saved_ = -1;
    int file_ = -1;
};

}  // namespace platform::doubles
