// The program's file dialog: Qt's own (never the desktop's), taking the name
// typed in its name field as typed. Qt reads quoted parts of that field as a
// list of names, so `dir "a"/b.wld` would name "a" in the folder shown.
#pragma once

#include <QFileDialog>
#include <QStringList>

namespace platform {

// The paths a file dialog's name field names. The whole text is one name,
// quotes, spaces and all, relative to folder ("~/..." in the home folder, unless
// folder holds an entry "~"). Only where several files may be chosen, and the
// whole text names nothing, is a list of quoted names ("a.bmp" "b.bmp", as the
// dialog writes a choice of several) read as those names.
QStringList TypedFilePaths(const QString& text, const QString& folder, bool several);

class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);

    // The files accepted, as typed or picked.
    const QStringList& chosenFiles() const { return chosen_; }

    // Takes the name field's text through TypedFilePaths: a folder is shown, a
    // file to open that is not there or a folder to save in that is not there is
    // refused with a message naming it, and the dialog stays.
    void accept() override;

private:
    // The Open or Save button is on when the field names what accept() takes:
    // Qt judges it by its own reading of the field.
    void updateAcceptButton();
    QStringList typedPaths() const;

    QStringList chosen_;
};

}  // namespace platform
