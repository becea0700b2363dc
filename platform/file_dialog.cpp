#include "file_dialog.h"

#include "prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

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

void FileDialog::accept() {
    auto* field = findChild<QLineEdit*>("fileNameEdit");
    if (!field) {
        // A dialog without Qt's widgets has nothing typed to read.
        QFileDialog::accept();
        chosen_ = selectedFiles();
        return;
    }
    const QString text = field->text();
    if (text.isEmpty()) return;
    const bool several = fileMode() == ExistingFiles;
    // Several picked at once whose names hold quotes: the list cannot be read back.
    const QStringList paths = several && writtenAsPicked(text, selectedFiles())
                                  ? selectedFiles()
                                  : TypedFilePaths(text, directory().absolutePath(), several);
    if (paths.size() == 1 && QFileInfo(paths.front()).isDir()) {
        setDirectory(QDir::cleanPath(paths.front()));
        field->clear();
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
