// The prompts on screen: real Qt dialogs run with exec().
#pragma once

#include "prompts.h"

#include <memory>

// Only declared, so that users of the factories below need not include the Qt widget headers.
class QInputDialog;
class QMessageBox;

namespace platform {

class FileDialog;

// Each override runs a real Qt dialog modally over the active window; inputNumber and
// openFileNames replace the base class's fallbacks with a numbers-only box and a multi-file
// dialog.
class QtPrompts : public Prompts {
public:
    MsgResult msgBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title,
                     MsgResult defaultButton) override;
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText) override;
    std::string inputNumber(const std::string& prompt, const std::string& title,
                            const std::string& defaultText) override;
    std::string openFileName(const FileRequest& request) override;
    std::string saveFileName(const FileRequest& request) override;
    std::vector<std::string> openFileNames(const FileRequest& request) override;
    std::optional<int32_t> chooseColour(int32_t initial) override;
    int showModal(QDialog& dialog) override;
    QAction* popupMenu(QMenu& menu, const QPoint& globalPos) override;
};

// The dialogs as QtPrompts builds them, apart so they can be checked unshown.
std::unique_ptr<QMessageBox> makeMessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon,
                                            const std::string& title, MsgResult defaultButton);
MsgResult resultOfButton(int standardButton);
std::unique_ptr<QInputDialog> makeNumberInputDialog(const std::string& prompt, const std::string& title,
                                                    const std::string& defaultText);
// Open picks one existing file, OpenMany several existing ones, Save any name without an overwrite
// question.
enum class FileMode { Open, Save, OpenMany };
// Returns the dialog set up but not run; a non-empty fileName in the request is preselected.
std::unique_ptr<FileDialog> makeFileDialog(const FileRequest& request, FileMode mode);

}  // namespace platform
