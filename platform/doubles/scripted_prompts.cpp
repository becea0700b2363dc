/*
 * A test double for prompts: the builder calls queue Answers, and each prompt method records what
 * it showed and takes the front answer through take(). take() fails the test when the queue is
 * empty or the kinds differ. The method then returns its cancel value (escapeResult(buttons),
 * empty text, nullopt, Rejected or nullptr), so the code under test goes on. The constructor
 * installs the object, and the destructor puts the previous prompts back and fails the test for
 * answers never used.
 */
#include "scripted_prompts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

namespace platform::doubles {
namespace {

// Names a result for failure messages; "?" covers a value outside the listed cases.
const char* resultName(MsgResult r) {
    switch (r) {
    case MsgResult::OK: return "OK";
    case MsgResult::Cancel: return "Cancel";
    case MsgResult::Yes: return "Yes";
    case MsgResult::No: return "No";
    }
    return "?";
}

}  // namespace

const char* kindName(PromptKind kind) {
    switch (kind) {
    case PromptKind::Message: return "message box";
    case PromptKind::Input: return "input box";
    case PromptKind::OpenFile: return "open file dialog";
    case PromptKind::SaveFile: return "save file dialog";
    case PromptKind::Colour: return "colour dialog";
    case PromptKind::Window: return "modal window";
    case PromptKind::Menu: return "pop-up menu";
    }
    return "?";
}

// Called by the templated answerWindow when the dynamic_cast fails; expected is typeid's name,
// whose spelling depends on the compiler.
void reportWrongWindow(const QDialog& dialog, const char* expected) {
    ADD_FAILURE() << "The script expected a window of type " << expected << ", the program showed "
                  << dialog.metaObject()->className() << " \"" << dialog.windowTitle().toStdString()
                  << "\"";
}

// previous_ holds what installPrompts hands back on installing this object, and the destructor
// installs it again.
ScriptedPrompts::ScriptedPrompts() : previous_(installPrompts(this)) {}

// The old prompts are restored before any report, and the report names only the kind of the first
// unused answer.
ScriptedPrompts::~ScriptedPrompts() {
    installPrompts(previous_);
    if (!script_.empty())
        ADD_FAILURE() << script_.size() << " scripted answer(s) never asked for; the next was for a "
                      << kindName(script_.front().kind);
}

ScriptedPrompts& ScriptedPrompts::answer(MsgResult result) {
    // The braces follow Answer's field order (kind, result, text, colour, window, whileShown,
    // files), so keepInitial and key keep their defaults.
    script_.push_back({PromptKind::Message, result, {}, {}, {}, {}, {}});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::answer(MsgResult result, std::function<void()> whileShown) {
    script_.push_back({PromptKind::Message, result, {}, {}, {}, std::move(whileShown), {}});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::answerReturn() {
    // msgBox reads key before result, so OK here is only a filler.
    Answer a{PromptKind::Message, MsgResult::OK, {}, {}, {}, {}, {}};
    a.key = Answer::Key::Return;
    script_.push_back(std::move(a));
    return *this;
}

ScriptedPrompts& ScriptedPrompts::answerEscape() {
    Answer a{PromptKind::Message, MsgResult::OK, {}, {}, {}, {}, {}};
    a.key = Answer::Key::Escape;
    script_.push_back(std::move(a));
    return *this;
}

ScriptedPrompts& ScriptedPrompts::answerInput(std::string text) {
    script_.push_back({PromptKind::Input, MsgResult::OK, std::move(text), {}, {}, {}, {}});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::answerOpenFile(std::string path) {
    script_.push_back({PromptKind::OpenFile, MsgResult::OK, std::move(path), {}, {}, {}, {}});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::answerOpenFiles(std::vector<std::string> paths) {
    // An empty list leaves text empty too, and openFileNames then returns no file.
    Answer a{PromptKind::OpenFile, MsgResult::OK, {}, {}, {}, {}, std::move(paths)};
    script_.push_back(std::move(a));
    return *this;
}

ScriptedPrompts& ScriptedPrompts::answerSaveFile(std::string path) {
    script_.push_back({PromptKind::SaveFile, MsgResult::OK, std::move(path), {}, {}, {}, {}});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::answerColour(std::optional<int32_t> colour) {
    // chooseColour passes colour through as is, so an empty optional comes back empty.
    script_.push_back({PromptKind::Colour, MsgResult::OK, {}, colour, {}, {}, {}});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::answerColourUnchanged() {
    Answer a{PromptKind::Colour, MsgResult::OK, {}, {}, {}, {}, {}};
    // keepInitial makes chooseColour return its initial argument, whatever colour holds.
    a.keepInitial = true;
    script_.push_back(std::move(a));
    return *this;
}

ScriptedPrompts& ScriptedPrompts::answerMenu(std::string item) {
    script_.push_back({PromptKind::Menu, MsgResult::OK, std::move(item), {}, {}, {}, {}});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::answerWindow(std::function<void(QDialog&)> handler) {
    script_.push_back({PromptKind::Window, MsgResult::OK, {}, {}, std::move(handler), {}, {}});
    return *this;
}

std::optional<ScriptedPrompts::Answer> ScriptedPrompts::take(const ShownPrompt& prompt) {
    // Every prompt is recorded, failed ones too. A kind mismatch leaves the answer queued, so
    // later prompts are checked against it again.
    shown_.push_back(prompt);
    if (script_.empty()) {
        ADD_FAILURE() << "Unscripted " << kindName(prompt.kind) << ": [" << prompt.title << "] "
                      << prompt.text;
        return std::nullopt;
    }
    if (script_.front().kind != prompt.kind) {
        ADD_FAILURE() << "The script expected a " << kindName(script_.front().kind) << ", the program showed a "
                      << kindName(prompt.kind) << ": [" << prompt.title << "] " << prompt.text;
        return std::nullopt;
    }
    Answer a = std::move(script_.front());
    script_.pop_front();
    return a;
}

MsgResult ScriptedPrompts::msgBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title,
                                  MsgResult defaultButton) {
    ShownPrompt prompt{PromptKind::Message, title, text, buttons, icon};
    prompt.defaultButton = defaultButton;
    // The answer is spent before the checks below, even when the box is refused.
    const auto a = take(prompt);
    if (!a) return escapeResult(buttons);
    // The default must be among the box's buttons, which is checked for every answer. Example: a
    // Yes/No box with default OK fails here.
    if (!offers(buttons, defaultButton)) {
        ADD_FAILURE() << "The default button " << resultName(defaultButton) << " is not one of the box: [" << title
                      << "] " << text;
        return escapeResult(buttons);
    }
    // Key answers skip whileShown and the button check: Return gives the default, Escape gives
    // escapeResult(buttons).
    if (a->key == Answer::Key::Return) return defaultButton;
    if (a->key == Answer::Key::Escape) return escapeResult(buttons);
    if (!offers(buttons, a->result)) {
        ADD_FAILURE() << "The script answered " << resultName(a->result)
                      << " to a box without that button: [" << title << "] " << text;
        return escapeResult(buttons);
    }
    // whileShown runs only for an answer that passed every check, just before its result returns.
    if (a->whileShown) a->whileShown();
    return a->result;
}

std::string ScriptedPrompts::inputBox(const std::string& prompt, const std::string& title,
                                      const std::string&) {
    const auto a = take({PromptKind::Input, title, prompt});
    // The default text is ignored, and an empty scripted text stands for cancelling.
    return a ? a->text : std::string();
}

std::string ScriptedPrompts::openFileName(const FileRequest& request) {
    ShownPrompt prompt{PromptKind::OpenFile, request.title, request.fileName};
    prompt.filter = request.filter;
    const auto a = take(prompt);
    // An answerOpenFiles answer fails here but still returns its text, which is empty.
    if (a && !a->files.empty()) ADD_FAILURE() << "The script chose several files in a dialog that takes one";
    return a ? a->text : std::string();
}

std::vector<std::string> ScriptedPrompts::openFileNames(const FileRequest& request) {
    ShownPrompt prompt{PromptKind::OpenFile, request.title, request.fileName};
    prompt.filter = request.filter;
    prompt.manyFiles = true;
    const auto a = take(prompt);
    if (!a) return {};
    // One path scripted with answerOpenFile is one file chosen.
    if (a->files.empty() && !a->text.empty()) return {a->text};
    return a->files;
}

std::string ScriptedPrompts::saveFileName(const FileRequest& request) {
    ShownPrompt prompt{PromptKind::SaveFile, request.title, request.fileName};
    prompt.filter = request.filter;
    const auto a = take(prompt);
    return a ? a->text : std::string();
}

std::optional<int32_t> ScriptedPrompts::chooseColour(int32_t initial) {
    // A colour prompt has no title or text, and the test sees only initialColour.
    ShownPrompt prompt{PromptKind::Colour, "", ""};
    prompt.initialColour = initial;
    const auto a = take(prompt);
    if (!a) return std::nullopt;
    return a->keepInitial ? std::optional<int32_t>(initial) : a->colour;
}

// Windows are matched by kind only; the title and the objectName are recorded, the objectName in
// text.
int ScriptedPrompts::showModal(QDialog& dialog) {
    const auto a = take({PromptKind::Window, dialog.windowTitle().toStdString(),
                         dialog.objectName().toStdString()});
    if (!a) return QDialog::Rejected;
    // As exec() would: a fresh result, the window shown, closed when done.
    dialog.setResult(0);
    dialog.show();
    a->window(dialog);
    // A handler that leaves the window open has it closed here, and the result is whatever the
    // dialog then holds.
    if (dialog.isVisible()) dialog.close();
    return dialog.result();
}

namespace {

// The menu's visible items, submenus' included, depth first.
void visibleItems(const QMenu& menu, std::vector<QAction*>& out) {
    for (QAction* action : menu.actions()) {
        // Submenus of hidden items are skipped too, because recursion follows only visible
        // actions.
        if (!action->isVisible() || action->isSeparator()) continue;
        out.push_back(action);
        // A submenu's own action is listed just before its items.
        if (action->menu()) visibleItems(*action->menu(), out);
    }
}

}  // namespace

QAction* ScriptedPrompts::popupMenu(QMenu& menu, const QPoint&) {
    std::vector<QAction*> visible;
    visibleItems(menu, visible);
    // Items are recorded by objectName, so an item without one appears as an empty string. The
    // position is ignored.
    ShownPrompt prompt{PromptKind::Menu, menu.title().toStdString(), menu.objectName().toStdString()};
    for (QAction* action : visible) prompt.items.push_back(action->objectName().toStdString());
    const auto a = take(prompt);
    // With no answer or an empty name, the menu is dismissed and nothing is triggered.
    if (!a || a->text.empty()) return nullptr;
    for (QAction* action : visible)
        if (action->objectName().toStdString() == a->text && !action->menu()) {
            // A disabled match ends the search and is reported below as not offered.
            if (!action->isEnabled()) break;
            // trigger() emits the action's signals as a click would, and the action is returned as
            // the choice.
            action->trigger();
            return action;
        }
    ADD_FAILURE() << "The script chose \"" << a->text << "\", which the menu " << menu.objectName().toStdString()
                  << " does not offer";
    return nullptr;
}

}  // namespace platform::doubles
