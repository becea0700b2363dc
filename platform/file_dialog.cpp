#include "file_dialog.h"

#include "prompts.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace platform {
namespace {

// "a" "b" as the dialog writes several names picked at once; nothing for any
// other text (an unpaired quote, a quote inside a name, text between names).
std::optional<QStringList> quotedList(const QString& text) {
    QStringList names;
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (;;) {
        while (i < n && text[i].isSpace()) ++i;
        if (i == n) break;
        if (text[i] != u'"') return std::nullopt;
        const qsizetype close = text.indexOf(u'"', i + 1);
        if (close < 0 || close == i + 1) return std::nullopt;
        names << text.mid(i + 1, close - i - 1);
        i = close + 1;
        if (i < n && !text[i].isSpace()) return std::nullopt;
    }
    if (names.isEmpty()) return std::nullopt;
    return names;
}

QString inFolder(const QString& name, const QString& folder) {
    if (name.startsWith(u'/')) return name;
    const QString inside = folder.endsWith(u'/') ? folder : folder + u'/';
    // The home folder's shorthand, as the dialog's own completion offers it.
    if ((name == u"~" || name.startsWith(u"~/")) && !QFileInfo::exists(inside + u'~'))
        return QDir::homePath() + name.mid(1);
    return inside + name;
}

// The field as Qt writes a choice of several files: each name quoted.
bool writtenAsPicked(const QString& text, const QStringList& picked) {
    if (picked.size() < 2) return false;
    QStringList quoted;
    for (const QString& path : picked) quoted << u'"' + QFileInfo(path).fileName() + u'"';
    return quoted.join(u' ') == text;
}

void refuse(const char* what, const QString& path) {
    msgBox(std::string(what) + "\n" + path.toStdString(), MsgButtons::OK, MsgIcon::Information);
}

}  // namespace

QStringList TypedFilePaths(const QString& text, const QString& folder, bool several) {
    const QString whole = inFolder(text, folder);
    if (several && !QFileInfo::exists(whole))
        if (const auto names = quotedList(text)) {
            QStringList paths;
            for (const QString& name : *names) paths << inFolder(name, folder);
            return paths;
        }
    return {whole};
}

FileDialog::FileDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
    : QFileDialog(parent, caption, folder, filter) {
    setOption(DontUseNativeDialog, true);
    // Connected after the dialog's own handlers, so this one has the last word.
    if (auto* field = findChild<QLineEdit*>("fileNameEdit"))
        connect(field, &QLineEdit::textChanged, this, [this] { updateAcceptButton(); });
}

QStringList FileDialog::typedPaths() const {
    const auto* field = findChild<QLineEdit*>("fileNameEdit");
    const QString text = field ? field->text() : QString();
    if (text.isEmpty()) return {};
    const bool several = fileMode() == ExistingFiles;
    // Several picked at once whose names hold quotes: the list cannot be read back.
    if (several && writtenAsPicked(text, selectedFiles())) return selectedFiles();
    return TypedFilePaths(text, directory().absolutePath(), several);
}

void FileDialog::updateAcceptButton() {
    auto* buttons = findChild<QDialogButtonBox*>("buttonBox");
    QPushButton* button =
        buttons ? buttons->button(acceptMode() == AcceptOpen ? QDialogButtonBox::Open : QDialogButtonBox::Save) : nullptr;
    if (!button) return;
    const QStringList paths = typedPaths();
    bool on = !paths.isEmpty();
    // What is not there can only be saved; a folder is shown.
    if (acceptMode() == AcceptOpen)
        for (const QString& path : paths) on = on && QFileInfo::exists(path);
    button->setEnabled(on);
}

void FileDialog::accept() {
    if (!findChild<QLineEdit*>("fileNameEdit")) {
        // A dialog without Qt's widgets has nothing typed to read.
        QFileDialog::accept();
        chosen_ = selectedFiles();
        return;
    }
    const QStringList paths = typedPaths();
    if (paths.isEmpty()) return;
    if (paths.size() == 1 && QFileInfo(paths.front()).isDir()) {
        setDirectory(QDir::cleanPath(paths.front()));
        findChild<QLineEdit*>("fileNameEdit")->clear();
        return;
    }
    for (const QString& path : paths) {
        const QFileInfo file(path);
        if (acceptMode() == AcceptOpen && !file.isFile()) {
            refuse("File not found.", path);
            return;
        }
        if (acceptMode() == AcceptSave && !QFileInfo(file.path()).isDir()) {
            refuse("Folder not found.", file.path());
            return;
        }
    }
    chosen_ = paths;
    QDialog::accept();
}

}  // namespace platform
