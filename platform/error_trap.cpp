#include "error_trap.h"

#include "prompts.h"

#include <cstdio>
#include <new>
#include <string_view>

std::string LastErrDescription;

namespace platform {
namespace {

// Room kept for the description, so that recording one after memory ran out
// needs no more of it.
[[maybe_unused]] const bool g_descriptionRoom = (LastErrDescription.reserve(4096), true);

// Where the description of a trapped error goes; short of memory, as much of it
// as the room kept holds.
void recordDescription(const char* text) noexcept {
    try {
        LastErrDescription = text;
    } catch (...) {
        LastErrDescription.clear();
        const std::size_t room = LastErrDescription.capacity();
        std::size_t n = 0;
        while (text[n] != '\0' && n < room) ++n;
        LastErrDescription.append(text, n);  // within the capacity: allocates nothing
    }
}

void plainErrorWindow(QWidget*) {
    prompts().msgBox("An unexpected error has occured.\n\n" + LastErrDescription, MsgButtons::OK,
                     MsgIcon::Critical, "Error", MsgResult::OK);
}

// Memory that ran out where no command met it is no fault to report: said in
// plain words, with nothing that would end the program by default.
constexpr const char* kShortOfMemory =
    "There is not enough memory to finish the last command: it may be done in part. Close other programs or "
    "windows to free some, then save your work under a new name.";

void plainMemoryWindow() { prompts().msgBox(kShortOfMemory, MsgButtons::OK, MsgIcon::Information, kAppTitle, MsgResult::OK); }

ErrorWindow g_window;
TrapLog g_log;

// Told once until a trapped handler runs through again: a repaint that keeps
// running short does not open a window a frame.
bool g_memoryTold = false;

void showTrapWindow(QWidget* owner, bool shortOfMemory) noexcept {
    // A handler trapped while a window is open (its own event loop runs the
    // program meanwhile) leaves its trace only: the window cannot open over itself.
    static bool open = false;
    if (open) {
        std::fprintf(stderr, "The error window is open already: not shown again.\n");
        return;
    }
    if (shortOfMemory && g_memoryTold) return;
    open = true;
    struct Closed {
        ~Closed() { open = false; }
    } closed;
    // The report itself must not fail the handler a second time.
    try {
        if (shortOfMemory) {
            g_memoryTold = true;
            plainMemoryWindow();
        } else if (g_window) {
            g_window(owner);
        } else {
            plainErrorWindow(owner);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "The error window failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "The error window failed.\n");
    }
}

// The site's file from the top of the source tree: every file is compiled from
// the same place as this one, whose own path gives that top away.
std::string_view sourcePath(std::string_view file) {
    constexpr std::string_view self = __builtin_FILE();
    constexpr std::string_view tail = "platform/error_trap.cpp";
    if (self.size() >= tail.size() && self.substr(self.size() - tail.size()) == tail) {
        const std::string_view top = self.substr(0, self.size() - tail.size());
        if (file.substr(0, top.size()) == top) file.remove_prefix(top.size());
    }
    return file;
}

// The handler's place and the description, on one line. Standard error gets it
// without any allocation, so memory that ran out cannot stop it.
void trace(TrapSite site, const char* description) noexcept {
    const std::string_view file = sourcePath(site.file ? site.file : "");
    constexpr const char* head = "Error trapped in the handler at ";
    std::fprintf(stderr, "%s%.*s:%d: %s\n", head, static_cast<int>(file.size()), file.data(), site.line, description);
    std::fflush(stderr);
    if (!g_log) return;
    try {
        g_log(head + std::string(file) + ":" + std::to_string(site.line) + ": " + description);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "The trap log failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "The trap log failed.\n");
    }
}

}  // namespace

void setErrorWindow(ErrorWindow window) { g_window = std::move(window); }

void setTrapLog(TrapLog log) { g_log = std::move(log); }

bool runTrapped(QWidget* owner, const std::function<void()>& body, TrapSite site) {
    bool shortOfMemory = false;
    try {
        body();
        g_memoryTold = false;
        return true;
    } catch (const std::bad_alloc& e) {
        shortOfMemory = true;
        recordDescription(e.what());
    } catch (const std::exception& e) {
        // The engine says so in these words for every call that ran short.
        shortOfMemory = std::string_view(e.what()).find("not enough memory") != std::string_view::npos;
        recordDescription(e.what());
    } catch (...) {
        recordDescription("Unknown error");
    }
    // The window's texts name no cause: the trace is what tells what failed, and
    // it is written before the window can end the program.
    trace(site, LastErrDescription.c_str());
    showTrapWindow(owner, shortOfMemory);
    return false;
}

}  // namespace platform
