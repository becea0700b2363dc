/*
 * Holds the program-wide Prompts service in a ServiceSlot whose default comes from makeDefault: Qt
 * dialogs, or, when TALVORA_PROMPTS is exactly "log", LoggingPrompts, which answers without asking
 * anyone. installPrompts puts another Prompts in the slot. The Prompts base class gives fallbacks:
 * inputNumber asks through inputBox, and openFileNames turns one openFileName into a list. Free
 * helpers tell, for each MsgButtons set, which result is the default, which one Escape gives, and
 * which results it offers.
 */
#include "prompts.h"

#include "NumericField.h"

#include "qt_prompts.h"
#include "service_slot.h"

#include <QDialog>
#include <QMenu>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// Under TALVORA_PROMPTS=log nothing waits for a user: each prompt takes its
// default button and leaves its title and text on stderr for the test that
// started the program.
class LoggingPrompts : public Prompts {
public:
    MsgResult msgBox(const std::string& text, MsgButtons, MsgIcon, const std::string& title,
                     MsgResult defaultButton) override {
        log("message", title, text);
        return defaultButton;
    }
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText) override {
        log("input", title, prompt);
        return defaultText;
    }
    // The file prompts give an empty name or an empty list, which the base openFileNames also
    // treats as no choice.
    std::string openFileName(const FileRequest& request) override {
        log("open file", request.title, request.fileName);
        return {};
    }
    std::string saveFileName(const FileRequest& request) override {
        log("save file", request.title, request.fileName);
        return {};
    }
    std::vector<std::string> openFileNames(const FileRequest& request) override {
        log("open files", request.title, request.fileName);
        return {};
    }
    // The current colour passed in is ignored. The log line has an empty title and text, and no
    // colour is chosen.
    std::optional<int32_t> chooseColour(int32_t) override {
        log("colour", "", "");
        return std::nullopt;
    }
    // The dialog is never shown. Its title and object name are logged, and it counts as rejected.
    int showModal(QDialog& dialog) override {
        log("window", dialog.windowTitle().toStdString(), dialog.objectName().toStdString());
        return QDialog::Rejected;
    }
    QAction* popupMenu(QMenu& menu, const QPoint&) override {
        log("menu", menu.title().toStdString(), menu.objectName().toStdString());
        return nullptr;
    }

private:
    // Flushing after each line makes every prompt reach stderr before the program moves on.
    static void log(const char* kind, const std::string& title, const std::string& text) {
        std::fprintf(stderr, "prompt %s [%s] %s\n", kind, title.c_str(), text.c_str());
        std::fflush(stderr);
    }
};

std::unique_ptr<Prompts> makeDefault() {
    const char* mode = std::getenv("TALVORA_PROMPTS");
    // Any value other than exactly "log", or no variable at all, gives the Qt dialogs.
    if (mode && std::strcmp(mode, "log") == 0) return makeLoggingPrompts();
    return std::make_unique<QtPrompts>();
}

// prompts() and installPrompts both go through this one slot.
ServiceSlot<Prompts> g_prompts(&makeDefault);

}  // namespace

std::unique_ptr<Prompts> makeLoggingPrompts() { return std::make_unique<LoggingPrompts>(); }

// The base version reads a number as plain text through inputBox and does no numeric check here.
std::string Prompts::inputNumber(const std::string& prompt, const std::string& title,
                                 const std::string& defaultText) {
    return inputBox(prompt, title, defaultText);
}

std::vector<std::string> Prompts::openFileNames(const FileRequest& request) {
    std::string path = openFileName(request);
    // An empty name from the single-file prompt becomes an empty list; any other name becomes a
    // list of one.
    if (path.empty()) return {};
    return {std::move(path)};
}

// Whoever asks for the prompts is about to open a modal window, which takes the
// mouse: an arrow held down would never see its release and would go on stepping.
Prompts& prompts() {
    EndHeldSpinnerGesture();
    return g_prompts.get();
}
Prompts* installPrompts(Prompts* p) { return g_prompts.install(p); }

MsgResult defaultResult(MsgButtons buttons) {
    // YesNoCancel gives Yes. A value outside the four listed sets reaches the final return and
    // gives OK.
    switch (buttons) {
    case MsgButtons::OK:
    case MsgButtons::OKCancel: return MsgResult::OK;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgResult::Yes;
    }
    return MsgResult::OK;
}

MsgResult escapeResult(MsgButtons buttons) {
    // YesNo gives No, and both sets with Cancel give Cancel. OK alone can only give OK.
    switch (buttons) {
    case MsgButtons::OK: return MsgResult::OK;
    case MsgButtons::YesNo: return MsgResult::No;
    case MsgButtons::OKCancel:
    case MsgButtons::YesNoCancel: return MsgResult::Cancel;
    }
    return MsgResult::Cancel;
}

bool offers(MsgButtons buttons, MsgResult result) {
    // For example, offers(YesNo, Cancel) is false, and any unlisted set offers nothing.
    switch (buttons) {
    case MsgButtons::OK: return result == MsgResult::OK;
    case MsgButtons::OKCancel: return result == MsgResult::OK || result == MsgResult::Cancel;
    case MsgButtons::YesNo: return result == MsgResult::Yes || result == MsgResult::No;
    case MsgButtons::YesNoCancel:
        return result == MsgResult::Yes || result == MsgResult::No || result == MsgResult::Cancel;
    }
    return false;
}

}  // namespace platform
