// The file dialog takes the name typed in its field as typed: quotes, spaces
// and letters of any script stay in the name, and nothing else is chosen
// instead. The dialogs here are the real ones, typed into key by key.
#include "platform/doubles/scripted_prompts.h"
#include "platform/doubles/test_application.h"
#include "platform/file_dialog.h"
#include "platform/qt_prompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Failures show paths as text.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

using namespace platform;
using platform::doubles::ScriptedPrompts;

namespace {

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        doubles::testApplication();
        ASSERT_TRUE(dir_.isValid());
        base_ = dir_.path();
        shown_ = base_ + "/shown";
        for (const QString& folder : {shown_ + "/sub", base_ + "/dir \"quoted\""}) QDir().mkpath(folder);
        for (const char* name : {"exists.wld", "a.bmp", "b.bmp", "ride \"quote\".bmp"}) touch(shown_ + "/" + name);
    }

    static void touch(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    }

    QTemporaryDir dir_;
    QString base_, shown_;
};

TEST_F(FileDialogTest, TheTypedTextIsOneNameUnlessSeveralAreQuotedWhereSeveralMayBeChosen) {
    struct Case {
        QString text;
        bool several;
        QStringList paths;  // relative ones inside the folder shown
    };
    const QString home = QDir::homePath();
    const Case cases[] = {
        {base_ + "/dir \"quoted\"/ride \"quote\".wld", false, {base_ + "/dir \"quoted\"/ride \"quote\".wld"}},
        {"ride \"quote.wld", false, {"ride \"quote.wld"}},
        {"plain name.wld", false, {"plain name.wld"}},
        {"née «ça».wld", false, {"née «ça».wld"}},
        {"sub/x.wld", false, {"sub/x.wld"}},
        {"$HOME/x.wld", false, {"$HOME/x.wld"}},
        {"~/x.wld", false, {home + "/x.wld"}},
        {"~", false, {home}},
        {"~x.wld", false, {"~x.wld"}},
        {"\"a.bmp\" \"b.bmp\"", false, {"\"a.bmp\" \"b.bmp\""}},
        {"\"a.bmp\" \"b.bmp\"", true, {"a.bmp", "b.bmp"}},
        {"  \"a.bmp\"   \"sub/c.bmp\" ", true, {"a.bmp", "sub/c.bmp"}},
        {"\"a.bmp\"", true, {"a.bmp"}},
        {"ride \"quote\".bmp", true, {"ride \"quote\".bmp"}},
        {"\"a.bmp\" \"b.bmp", true, {"\"a.bmp\" \"b.bmp"}},
        {"\"a.bmp\"b.bmp", true, {"\"a.bmp\"b.bmp"}},
        {"\"a.bmp\"\"b.bmp\"", true, {"\"a.bmp\"\"b.bmp\""}},
        {"\"\"", true, {"\"\""}},
    };
    for (const Case& c : cases) {
        QStringList expected;
        for (const QString& p : c.paths) expected << (p.startsWith('/') ? p : shown_ + "/" + p);
        EXPECT_EQ(TypedFilePaths(c.text, shown_, c.several), expected) << c.text.toStdString() << " " << c.several;
    }
    // A folder that holds an entry "~" keeps the name in it.
    QDir().mkpath(shown_ + "/~");
    EXPECT_EQ(TypedFilePaths("~/x.wld", shown_, false), QStringList{shown_ + "/~/x.wld"});
    EXPECT_EQ(TypedFilePaths("x.wld", "/", false), QStringList{"/x.wld"});
}

// Key by key, as a user types: letters beyond ASCII come as text.
void typeInto(QLineEdit& field, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(&field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(&field, &release);
    }
}

TEST_F(FileDialogTest, TheRealDialogTakesTheTypedNameOrRefusesItNamingIt) {
    struct Case {
        FileMode mode;
        QString typed;
        bool buttonOn;         // the Open or Save button, once typed
        QStringList chosen;    // empty: the dialog stays
        std::string refusal{};  // "" = none
        QString showsAfter{};   // the folder shown afterwards; "" = the one it opened in
    };
    const std::vector<Case> cases = {
        {FileMode::Save, base_ + "/dir \"quoted\"/ride \"quote\".wld", true,
         {base_ + "/dir \"quoted\"/ride \"quote\".wld"}},
        {FileMode::Save, "ride \"quote.wld", true, {shown_ + "/ride \"quote.wld"}},
        {FileMode::Save, "née «ça».wld", true, {shown_ + "/née «ça».wld"}},
        {FileMode::Save, "exists.wld", true, {shown_ + "/exists.wld"}},
        {FileMode::Save, "no folder/x.wld", true, {}, "Folder not found.\n" + (shown_ + "/no folder").toStdString()},
        {FileMode::Save, "sub", true, {}, "", shown_ + "/sub"},
        {FileMode::Open, "ride \"quote\".bmp", true, {shown_ + "/ride \"quote\".bmp"}},
        {FileMode::Open, base_ + "/shown/ride \"quote\".bmp", true, {shown_ + "/ride \"quote\".bmp"}},
        {FileMode::Open, "\"exists.wld\"", false, {}, "File not found.\n" + (shown_ + "/\"exists.wld\"").toStdString()},
        {FileMode::Open, "sub", true, {}, "", shown_ + "/sub"},
        {FileMode::OpenMany, "\"a.bmp\" \"b.bmp\"", true, {shown_ + "/a.bmp", shown_ + "/b.bmp"}},
        {FileMode::OpenMany, "\"a.bmp\" \"c.bmp\"", false, {}, "File not found.\n" + (shown_ + "/c.bmp").toStdString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ScriptedPrompts script;
        if (!c.refusal.empty()) script.answer(MsgResult::OK);
        const auto dialog = makeFileDialog({"Title", shown_.toStdString(), "", "All files (*)"}, c.mode);
        dialog->show();
        // The field has the focus, as when typed into: the dialog writes no
        // name picked from its list over it.
        QApplication::setActiveWindow(dialog.get());
        auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(field, nullptr);
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        field->clear();
        typeInto(*field, c.typed);
        ASSERT_EQ(field->text(), c.typed);
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(buttons, nullptr);
        const QPushButton* button =
            buttons->button(c.mode == FileMode::Save ? QDialogButtonBox::Save : QDialogButtonBox::Open);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isEnabled(), c.buttonOn);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(dialog->result() == QDialog::Accepted, !c.chosen.isEmpty());
        EXPECT_EQ(dialog->chosenFiles(), c.chosen);
        EXPECT_EQ(dialog->isVisible(), c.chosen.isEmpty());
        if (!c.refusal.empty()) {
            ASSERT_EQ(script.shown().size(), 1u);
            EXPECT_EQ(script.shown()[0].text, c.refusal);
        }
        EXPECT_EQ(dialog->directory().absolutePath(), c.showsAfter.isEmpty() ? shown_ : c.showsAfter);
    }
}

// Several files picked at once are written into the field quoted; a name that
// holds a quote itself cannot be read back from there, so the files picked
// are taken.
TEST_F(FileDialogTest, SeveralFilesPickedAreTakenEvenWhenTheirNamesHoldQuotes) {
    ScriptedPrompts script;  // no message expected
    const auto dialog = makeFileDialog({"Open", shown_.toStdString(), "", "All files (*)"}, FileMode::OpenMany);
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    auto* list = dialog->findChild<QListView*>("listView");
    ASSERT_NE(list, nullptr);
    const auto row = [&](const QString& name) {
        const auto rows = list->model()->match(list->model()->index(0, 0, list->rootIndex()), Qt::DisplayRole, name, 1,
                                               Qt::MatchExactly);
        return rows.isEmpty() ? QModelIndex() : rows.front();
    };
    // The folder is listed by a thread of the dialog's model.
    for (int wait = 0; wait < 500 && !(row("ride \"quote\".bmp").isValid() && row("a.bmp").isValid()); ++wait)
        QTest::qWait(20);
    ASSERT_TRUE(row("ride \"quote\".bmp").isValid() && row("a.bmp").isValid());
    // Picked in the view shown (the list or the details), which has the focus then.
    auto* view = list->isVisible() ? static_cast<QAbstractItemView*>(list) : dialog->findChild<QAbstractItemView*>("treeView");
    ASSERT_NE(view, nullptr);
    view->setFocus();
    ASSERT_TRUE(view->hasFocus());
    for (const char* name : {"a.bmp", "ride \"quote\".bmp"})
        list->selectionModel()->select(row(name), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_EQ(field->text(), "\"a.bmp\" \"ride \"quote\".bmp\"");
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->chosenFiles(), (QStringList{shown_ + "/a.bmp", shown_ + "/ride \"quote\".bmp"}));
}

}  // namespace
