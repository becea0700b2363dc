// A command that makes many objects may find memory short part-way. It takes
// back what it made (or records it), tells the user in words what it could not
// do, and the editor goes on.
#pragma once

#include <cstdint>
#include <string>

namespace core {

// Whether an engine reason (EngineReason()) says memory ran out.
bool ShortOfMemory(const std::string& reason);

// "There is not enough memory to <asked>: <outcome>." in a message box; never
// throws (the words go to standard error when even the box cannot be shown).
void ShowNotEnoughMemory(const std::string& asked, const std::string& outcome) noexcept;

// After an engine call that failed for reason: shows the message and returns
// true when memory ran out; false (and shows nothing) otherwise.
bool ReportedShortOfMemory(const std::string& reason, const std::string& asked, const std::string& outcome);

// A count with its word, for what was asked: "1 polygon", "3 polygons".
std::string Counted(int64_t n, const std::string& word);

}  // namespace core
