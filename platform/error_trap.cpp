#include "error_trap.h"

#include "prompts.h"

#include <cstdio>
#include <string_view>

std::string LastErrDescription;

namespace platform {
namespace {

void plainErrorWindow(QWidget*) {
    prompts().msgBox("An unexpected error has occured.\n\n" + LastErrDescription, MsgButtons::OK,
                     MsgIcon::Critical, "Error", MsgResult::OK);
}

ErrorWindow g_window;
TrapLog g_log;

void showErrorWindow(QWidget* owner) {
    // The report itself must not fail the handler a second time.
    try {
        if (g_window)
            g_window(owner);
        else
            plainErrorWindow(owner);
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

// The handler's place and the description, on one line.
void trace(TrapSite site, const std::string& description) {
    const std::string line = "Error trapped in the handler at " + std::string(sourcePath(site.file ? site.file : "")) +
                             ":" + std::to_string(site.line) + ": " + description;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    if (!g_log) return;
    try {
        g_log(line);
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
    std::string description;
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        description = e.what();
    } catch (...) {
        description = "Unknown error";
    }
    LastErrDescription = description;
    // The window's texts name no cause: the trace is what tells what failed, and
    // it is written before the window can end the program.
    trace(site, description);
    showErrorWindow(owner);
    return false;
}

}  // namespace platform
