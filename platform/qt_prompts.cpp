/*
 * Implements the prompt seam with real Qt dialogs, each parented to the active window and run
 * modally with exec(). Message boxes, the numbers-only input box and file dialogs are built by
 * separate factory functions declared in the header, so their setup can be checked without showing
 * them. The QtPrompts methods only run what those build and turn the outcome back into the seam's
 * terms. Cancelling gives an empty string, an empty vector or no colour, and a box closed without
 * choosing gives the escape result of its buttons.
 */
#include "qt_prompts.h"

#include "NumberEntry.h"
#include "colour.h"
#include "file_dialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

namespace platform {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Maps the seam's icon to Qt's; the return after the switch covers a value outside the listed
// enumerators.
QMessageBox::Icon qtIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons qtButtons(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::OK: return QMessageBox::Ok;
    case MsgButtons::OKCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton qtButton(MsgResult r) {
    switch (r) {
    case MsgResult::OK: return QMessageBox::Ok;
    case MsgResult::Cancel: return QMessageBox::Cancel;
    case MsgResult::Yes: return QMessageBox::Yes;
    case MsgResult::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

}  // namespace

std::unique_ptr<QMessageBox> makeMessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon,
                                            const std::string& title, MsgResult defaultButton) {
    auto box = std::make_unique<QMessageBox>(qtIcon(icon), qs(title), qs(text), qtButtons(buttons),
                                             QApplication::activeWindow());
    // A default the box does not offer falls back to its first button, e.g. YesNo asked to default
    // to Cancel gets Yes.
    box->setDefaultButton(qtButton(offers(buttons, defaultButton) ? defaultButton : defaultResult(buttons)));
    // A Yes/No box cannot be closed without an answer.
    if (buttons != MsgButtons::YesNo) box->setEscapeButton(qtButton(escapeResult(buttons)));
    return box;
}

// Takes the int form of QMessageBox::StandardButton; any button other than Ok, Yes or No, Cancel
// included, reads as Cancel.
MsgResult resultOfButton(int standardButton) {
    switch (standardButton) {
    case QMessageBox::Ok: return MsgResult::OK;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    default: return MsgResult::Cancel;
    }
}

// Builds the dialog without running it: Save accepts any name, Open one existing file, OpenMany
// several existing files.
std::unique_ptr<FileDialog> makeFileDialog(const FileRequest& request, FileMode mode) {
    auto dialog = std::make_unique<FileDialog>(QApplication::activeWindow(), qs(request.title),
                                               qs(request.folder), qs(request.filter));
    if (mode == FileMode::Save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // The program asks its own overwrite question.
        dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(mode == FileMode::OpenMany ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    // An empty proposed name leaves the dialog's own selection as it is.
    if (!request.fileName.empty()) dialog->selectFile(qs(request.fileName));
    return dialog;
}

MsgResult QtPrompts::msgBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title,
                            MsgResult defaultButton) {
    auto box = makeMessageBox(text, buttons, icon, title, defaultButton);
    box->exec();
    // clickedButton is null when the box was shut by Escape or its close button; standardButton of
    // null is NoButton, which goes to escapeResult instead of resultOfButton.
    const auto clicked = box->standardButton(box->clickedButton());
    if (clicked == QMessageBox::NoButton) return escapeResult(buttons);
    return resultOfButton(clicked);
}

std::string QtPrompts::inputBox(const std::string& prompt, const std::string& title,
                                const std::string& defaultText) {
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), qs(title), qs(prompt),
                                               QLineEdit::Normal, qs(defaultText), &ok);
    // The ok flag tells Cancel from an accepted text, but both an accepted empty text and Cancel
    // come back as "".
    return ok ? text.toStdString() : std::string();
}

std::unique_ptr<QInputDialog> makeNumberInputDialog(const std::string& prompt, const std::string& title,
                                                    const std::string& defaultText) {
    auto dialog = std::make_unique<QInputDialog>(QApplication::activeWindow());
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setWindowTitle(qs(title));
    dialog->setLabelText(qs(prompt));
    dialog->setTextValue(qs(defaultText));
    // Only when the dialog's line edit is found is it limited to numbers; otherwise the box takes
    // any text.
    if (auto* field = dialog->findChild<QLineEdit*>()) AcceptNumbers(field);
    return dialog;
}

std::string QtPrompts::inputNumber(const std::string& prompt, const std::string& title,
                                   const std::string& defaultText) {
    auto dialog = makeNumberInputDialog(prompt, title, defaultText);
    // Any end other than Accepted, such as Cancel or closing the window, gives the empty string.
    if (dialog->exec() != QDialog::Accepted) return {};
    return dialog->textValue().toStdString();
}

namespace {

// What the user accepted in the dialog, run modally; empty when cancelled.
std::vector<std::string> chosenFiles(const FileRequest& request, FileMode mode) {
    auto dialog = makeFileDialog(request, mode);
    if (dialog->exec() != QDialog::Accepted) return {};
    std::vector<std::string> paths;
    for (const QString& file : dialog->chosenFiles()) paths.push_back(file.toStdString());
    return paths;
}

}  // namespace

std::string QtPrompts::openFileName(const FileRequest& request) {
    const auto paths = chosenFiles(request, FileMode::Open);
    // Only the first accepted path counts; none means the dialog was cancelled.
    return paths.empty() ? std::string() : paths.front();
}

std::string QtPrompts::saveFileName(const FileRequest& request) {
    const auto paths = chosenFiles(request, FileMode::Save);
    return paths.empty() ? std::string() : paths.front();
}

std::vector<std::string> QtPrompts::openFileNames(const FileRequest& request) {
    return chosenFiles(request, FileMode::OpenMany);
}

std::optional<int32_t> QtPrompts::chooseColour(int32_t initial) {
    // getColor returns an invalid colour on cancel; toQColor and fromQColor convert from and to
    // the 0x00BBGGRR integer.
    const QColor chosen = QColorDialog::getColor(toQColor(initial), QApplication::activeWindow());
    if (!chosen.isValid()) return std::nullopt;
    return fromQColor(chosen);
}

// The dialog's own exec result is passed through unchanged.
int QtPrompts::showModal(QDialog& dialog) { return dialog.exec(); }

// QMenu::exec returns the triggered action, or null when the menu is dismissed.
QAction* QtPrompts::popupMenu(QMenu& menu, const QPoint& globalPos) { return menu.exec(globalPos); }

}  // namespace platform
