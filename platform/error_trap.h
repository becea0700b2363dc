// The error trap of the editor's handlers: an unexpected failure is an exception;
// the trap records its description, writes it with the trap's place to standard
// error and the trap log, shows the error window over the handler's window and
// leaves the handler. Nothing is rolled back. Memory that ran out where no command
// met it (std::bad_alloc, or a failure whose words say "not enough memory", as the
// engine's do) is told in a plain message box instead, once until a trapped
// handler runs through again.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

class QWidget;

// The description of the last trapped error, shared by every trap.
extern std::string LastErrDescription;

namespace platform {

class EditorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The source line a handler is trapped at (the call that runs it, or its
// connection): the compiler fills it in where the caller leaves it out, so a
// trace names the handler without every caller spelling its name.
struct TrapSite {
    const char* file;
    int line;
    static constexpr TrapSite here(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        return {file, line};
    }
};

// Shows the error window modally over owner (owner may be null).
using ErrorWindow = std::function<void(QWidget* owner)>;

// Replaces the error window; an empty function puts the plain message box back.
void setErrorWindow(ErrorWindow window);

// Where a trapped error's line goes besides standard error (the editor: the
// engine's log); empty: standard error only.
using TrapLog = std::function<void(const std::string& line)>;
void setTrapLog(TrapLog log);

// Runs body; returns false when it failed and the error was reported. No
// exception leaves this call.
bool runTrapped(QWidget* owner, const std::function<void()>& body, TrapSite site = TrapSite::here());

// The same as a slot: connect(button, &QPushButton::clicked, trapped(this, [this] { ... })).
template <class Body>
auto trapped(QWidget* owner, Body body, TrapSite site = TrapSite::here()) {
    return [owner, body = std::move(body), site](auto&&...) { runTrapped(owner, body, site); };
}

}  // namespace platform
