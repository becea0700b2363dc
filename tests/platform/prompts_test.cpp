/*
 * Tests the prompt layer two ways. The first is a scripted double that, while a ScriptedPrompts
 * object lives, answers msgBox, prompts(), popupMenu and showModal from a queue in the order they
 * are asked, records every prompt shown, and raises non-fatal test failures for unexpected prompts
 * and for answers never used. The second is the on-screen builders, whose message boxes, number
 * input box and file dialogs are checked for their Qt buttons, icons, keys, validator and options.
 * Each test starts from the shared test application.
 */
#include "platform/doubles/scripted_prompts.h"
#include "platform/doubles/test_application.h"
#include "platform/colour.h"
#include "platform/file_dialog.h"
#include "platform/qt_prompts.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QVBoxLayout>

using namespace platform;
using platform::doubles::PromptKind;
using platform::doubles::ScriptedPrompts;

namespace {

// A small window of the program's own kind: a field and an OK button.
class formName : public QDialog {
public:
    // A dialog built like the program's own forms, so the window tests have a QDialog subclass
    // with a named class, title and object name to script, match by type and report.
    formName() {
        setObjectName("formName");
        setWindowTitle("Name");
        txtName = new QLineEdit(this);
        cmdOk = new QPushButton("OK", this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(txtName);
        layout->addWidget(cmdOk);
        connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    }
    // Copies the field's text into chosen before accept(), so the test can read it after showModal
    // returns; scripted handlers call this directly instead of clicking the button.
    void cmdOk_Click() {
        chosen = txtName->text().toStdString();
        accept();
    }
    QLineEdit* txtName;
    QPushButton* cmdOk;
    std::string chosen;
};

class PromptsTest : public ::testing::Test {
protected:
    // Runs before each test so the test application is in place before any widget is built.
    void SetUp() override { platform::doubles::testApplication(); }
};

TEST_F(PromptsTest, ScriptedAnswersComeInOrderAndEveryPromptIsRecorded) {
    ScriptedPrompts script;
    // Answers are queued in the order the prompts will ask for them, and each must match the kind
    // of prompt that takes it; a mismatch fails, as the "another kind scripted" case below shows.
    script.answer(MsgResult::No).answerInput("Box01").answerSaveFile("/tmp/a.wld").answerColour(rgb(1, 2, 3));

    // No title is passed here, so the box takes the program's default title, which the record
    // checks below.
    EXPECT_EQ(msgBox("Save changes?", MsgButtons::YesNoCancel, MsgIcon::Question), MsgResult::No);
    EXPECT_EQ(prompts().inputBox("Name?", "Rename", "old"), "Box01");
    // The four request fields are title, folder, file name and filter, as the save-dialog test
    // spells them out; only the title is given here.
    EXPECT_EQ(prompts().saveFileName({"Save As", "", "", ""}), "/tmp/a.wld");
    EXPECT_EQ(prompts().chooseColour(0), rgb(1, 2, 3));

    ASSERT_EQ(script.shown().size(), 4u);
    const auto& box = script.shown()[0];
    EXPECT_EQ(box.kind, PromptKind::Message);
    EXPECT_EQ(box.title, "TALVORA");
    EXPECT_EQ(box.text, "Save changes?");
    EXPECT_EQ(box.buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(box.icon, MsgIcon::Question);
    EXPECT_EQ(script.shown()[1].title, "Rename");
    EXPECT_EQ(script.shown()[2].kind, PromptKind::SaveFile);
    // Zero pending answers means every queued answer was taken, so the script's end has nothing
    // left over to report.
    EXPECT_EQ(script.pendingAnswers(), 0u);
}

TEST_F(PromptsTest, CancelledDialogsGiveEmptyAnswers) {
    ScriptedPrompts script;
    // Cancelling is scripted as an empty path, an empty input and no colour, the same values a
    // cancelled real dialog gives.
    script.answerOpenFile("").answerInput("").answerColour(std::nullopt);
    EXPECT_EQ(prompts().openFileName({"Open", "", "", ""}), "");
    EXPECT_EQ(prompts().inputBox("Name?", "Rename", "old"), "");
    EXPECT_EQ(prompts().chooseColour(rgb(9, 9, 9)), std::nullopt);
}

// Each case scripts, raises a prompt and names part of the failure message; the prompt must still
// return the box's escape answer (Cancel, else No) or Rejected for a window, so the code under
// test goes on without waiting for input.
TEST_F(PromptsTest, AnUnexpectedPromptFailsTheTestWithoutBlocking) {
    struct Case {
        const char* name;
        std::function<void(ScriptedPrompts&)> script;
        std::function<void()> prompt;
        const char* failure;
    };
    const Case cases[] = {
        {"nothing scripted", [](ScriptedPrompts&) {},
         [] { EXPECT_EQ(msgBox("Delete?", MsgButtons::YesNoCancel), MsgResult::Cancel); },
         "Unscripted message box: [TALVORA] Delete?"},
        {"another kind scripted", [](ScriptedPrompts& s) { s.answerInput("x"); },
         [] { EXPECT_EQ(msgBox("Delete?", MsgButtons::YesNo), MsgResult::No); },
         "expected a input box"},
        {"an answer the box does not offer", [](ScriptedPrompts& s) { s.answer(MsgResult::Yes); },
         [] { EXPECT_EQ(msgBox("Done", MsgButtons::OKCancel), MsgResult::Cancel); },
         "without that button"},
        {"an unscripted window", [](ScriptedPrompts&) {},
         [] {
             formName w;
             EXPECT_EQ(showModal(w), QDialog::Rejected);
             EXPECT_FALSE(w.isVisible());
         },
         "Unscripted modal window: [Name] formName"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // EXPECT_NONFATAL_FAILURE wants exactly one failure. Draining any answer the prompt left
        // unused keeps the script's end-of-life leftover check from adding a second failure.
        EXPECT_NONFATAL_FAILURE(
            {
                ScriptedPrompts script;
                c.script(script);
                c.prompt();
                while (script.pendingAnswers() > 0) script.inputBox("", "", "");  // drain quietly
            },
            c.failure);
    }
}

// Each action's triggered signal appends its name, so the test can see that a scripted choice
// fires only the chosen item, and fires it once.
TEST_F(PromptsTest, AScriptedMenuTriggersTheChosenItemAndRecordsWhatWasOffered) {
    QMenu menu;
    menu.setObjectName("mnuGroupMenu");
    std::vector<std::string> triggered;
    for (const char* name : {"mnuHide", "mnuUnhide", "mnuDelete"}) {
        QAction* a = menu.addAction(name);
        a->setObjectName(name);
        QObject::connect(a, &QAction::triggered, [&triggered, name] { triggered.push_back(name); });
    }
    // Hides mnuUnhide, so the recorded items skip it and a scripted choice of it is refused
    // further down.
    menu.actions()[1]->setVisible(false);

    ScriptedPrompts script;
    // The empty name scripts a dismissed menu, which returns nullptr and triggers nothing.
    script.answerMenu("mnuDelete").answerMenu("");
    QAction* chosen = popupMenu(menu, QPoint(10, 10));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->objectName(), "mnuDelete");
    EXPECT_EQ(popupMenu(menu, QPoint(10, 10)), nullptr);
    EXPECT_EQ(triggered, std::vector<std::string>{"mnuDelete"});
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[0].kind, PromptKind::Menu);
    EXPECT_EQ(script.shown()[0].text, "mnuGroupMenu");
    EXPECT_EQ(script.shown()[0].items, (std::vector<std::string>{"mnuHide", "mnuDelete"}));

    // An unscripted menu, or a choice the menu does not show, fails the test.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(popupMenu(menu, QPoint()), nullptr), "Unscripted pop-up menu");
    // mnuUnhide is hidden, so the choice is refused, nothing is returned and the trigger count
    // stays at one.
    EXPECT_NONFATAL_FAILURE(
        {
            script.answerMenu("mnuUnhide");
            EXPECT_EQ(popupMenu(menu, QPoint()), nullptr);
        },
        "does not offer");
    EXPECT_EQ(triggered.size(), 1u);
}

// The record keeps the colour passed to chooseColour, so tests can check which colour a dialog
// would have opened with.
TEST_F(PromptsTest, TheColourDialogIsToldItsInitialColour) {
    ScriptedPrompts script;
    script.answerColour(std::nullopt);
    EXPECT_EQ(prompts().chooseColour(rgb(4, 5, 6)), std::nullopt);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].initialColour, rgb(4, 5, 6));
}

// The leftover check runs when the script goes out of scope and reports how many answers were
// never asked for.
TEST_F(PromptsTest, AnswersLeftOverFailTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompts script;
            script.answer(MsgResult::OK);
        },
        "1 scripted answer(s) never asked for");
}

// The handler runs while the window is shown modally, which is why it sees it visible; its click
// on OK accepts, so showModal returns Accepted.
TEST_F(PromptsTest, AScriptedWindowIsDrivenLiveAndItsResultReturned) {
    ScriptedPrompts script;
    bool wasVisible = false;
    script.answerWindow<formName>([&](formName& f) {
        wasVisible = f.isVisible();
        f.txtName->setText("Tower");
        f.cmdOk_Click();
    });
    formName w;
    EXPECT_EQ(showModal(w), QDialog::Accepted);
    EXPECT_TRUE(wasVisible);
    EXPECT_EQ(w.chosen, "Tower");
    EXPECT_FALSE(w.isVisible());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].kind, PromptKind::Window);
    EXPECT_EQ(script.shown()[0].text, "formName");
}

// The handler neither accepts nor rejects, so the window is closed as if by the user and returns
// Rejected even though an Accepted result is preset. The msgBox inside the handler takes the next
// queued answer and is recorded after the window.
TEST_F(PromptsTest, AWindowLeftOpenByItsHandlerIsClosedAsByTheUserAndPromptsInsideItAreScripted) {
    ScriptedPrompts script;
    script.answerWindow([](QDialog&) { EXPECT_EQ(msgBox("Really?", MsgButtons::YesNo), MsgResult::Yes); })
        .answer(MsgResult::Yes);
    formName w;
    w.setResult(QDialog::Accepted);  // left from an earlier showing
    EXPECT_EQ(showModal(w), QDialog::Rejected);
    EXPECT_FALSE(w.isVisible());
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[1].text, "Really?");
}

// The handler is scripted for QFileDialog, but a formName is shown, so the type check fails the
// test.
TEST_F(PromptsTest, AWindowOfAnotherClassThanScriptedFails) {
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompts script;
            script.answerWindow<QFileDialog>([](QFileDialog&) {});
            formName w;
            showModal(w);
        },
        "expected a window of type");
}

// The default comes from defaultResult, which in these cases is the first button: OK, OK, Yes,
// Yes. Only YesNo has no escape button.
TEST_F(PromptsTest, MessageBoxesHaveTheClassicButtonsIconsAndTitle) {
    struct Case {
        MsgButtons buttons;
        MsgIcon icon;
        QMessageBox::StandardButtons qtButtons;
        QMessageBox::Icon qtIcon;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::StandardButton escapeButton;  // NoButton: cannot be escaped
    };
    const Case cases[] = {
        {MsgButtons::OK, MsgIcon::None, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok},
        {MsgButtons::OKCancel, MsgIcon::Information, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Information, QMessageBox::Ok, QMessageBox::Cancel},
        {MsgButtons::YesNo, MsgIcon::Critical, QMessageBox::Yes | QMessageBox::No, QMessageBox::Critical,
         QMessageBox::Yes, QMessageBox::NoButton},
        {MsgButtons::YesNoCancel, MsgIcon::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::Question, QMessageBox::Yes, QMessageBox::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        const auto box = makeMessageBox("text", c.buttons, c.icon, "Error", defaultResult(c.buttons));
        EXPECT_EQ(box->standardButtons(), c.qtButtons);
        EXPECT_EQ(box->icon(), c.qtIcon);
        EXPECT_EQ(box->windowTitle(), "Error");
        EXPECT_EQ(box->text(), "text");
        EXPECT_EQ(box->standardButton(box->defaultButton()), c.defaultButton);
        // escapeButton() is null when the box has none, so it is mapped to NoButton before the
        // comparison.
        EXPECT_EQ(box->escapeButton() ? box->standardButton(box->escapeButton()) : QMessageBox::NoButton,
                  c.escapeButton);
    }
    EXPECT_EQ(resultOfButton(QMessageBox::Yes), MsgResult::Yes);
    EXPECT_EQ(resultOfButton(QMessageBox::No), MsgResult::No);
    EXPECT_EQ(resultOfButton(QMessageBox::Ok), MsgResult::OK);
    EXPECT_EQ(resultOfButton(QMessageBox::Cancel), MsgResult::Cancel);
}

// Return gives the button the caller named default, on screen, in the scripted
// double and in the child-process mode alike; Escape gives the box's own answer.
TEST_F(PromptsTest, ReturnGivesTheNamedDefaultButtonAndEscapeTheEscapeAnswer) {
    // Return gives the named default. Escape gives Cancel where the box offers it and No for
    // YesNo.
    struct Case {
        MsgButtons buttons;
        MsgResult defaultButton;
        Qt::Key key;
        MsgResult expected;
    };
    const Case cases[] = {
        {MsgButtons::YesNo, MsgResult::Yes, Qt::Key_Return, MsgResult::Yes},
        {MsgButtons::YesNo, MsgResult::No, Qt::Key_Return, MsgResult::No},
        {MsgButtons::YesNo, MsgResult::No, Qt::Key_Escape, MsgResult::No},
        {MsgButtons::YesNoCancel, MsgResult::No, Qt::Key_Return, MsgResult::No},
        {MsgButtons::YesNoCancel, MsgResult::Cancel, Qt::Key_Return, MsgResult::Cancel},
        {MsgButtons::YesNoCancel, MsgResult::No, Qt::Key_Escape, MsgResult::Cancel},
        {MsgButtons::OKCancel, MsgResult::Cancel, Qt::Key_Return, MsgResult::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.buttons)) + " key " + std::to_string(c.key));
        const auto box = makeMessageBox("Replace?", c.buttons, MsgIcon::Question, "T", c.defaultButton);
        EXPECT_EQ(resultOfButton(box->standardButton(box->defaultButton())), c.defaultButton);

        QtPrompts onScreen;
        bool pressed = false;
        // The zero-delay timer fires once msgBox's modal loop is running and presses the key on
        // the box shown then; pressed proves the box really appeared.
        QTimer::singleShot(0, [&] {
            QWidget* shown = QApplication::activeModalWidget();
            if (!shown) return;
            pressed = true;
            QTest::keyClick(shown, c.key);
        });
        EXPECT_EQ(onScreen.msgBox("Replace?", c.buttons, MsgIcon::Question, "T", c.defaultButton), c.expected);
        EXPECT_TRUE(pressed);

        // The scripted double must give the same result for the same key as the real box.
        ScriptedPrompts script;
        if (c.key == Qt::Key_Return)
            script.answerReturn();
        else
            script.answerEscape();
        EXPECT_EQ(msgBoxDefault("Replace?", c.buttons, MsgIcon::Question, c.defaultButton), c.expected);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].defaultButton, c.defaultButton);
        if (c.key == Qt::Key_Return) {
            EXPECT_EQ(makeLoggingPrompts()->msgBox("Replace?", c.buttons, MsgIcon::Question, "T", c.defaultButton),
                      c.expected);
        }
    }
}

// The validator refuses any key that leaves no number in the field yet keeps a partial number such
// as a trailing "e": from "-1x.5e" the x is dropped, giving "-1.5e", and a following "2" completes
// it to "-1.5e2".
TEST_F(PromptsTest, TheNumberInputBoxRefusesKeysThatLeaveNoNumber) {
    const auto box = makeNumberInputDialog("Optimization Level", "Reduce Polygon Count", "");
    EXPECT_EQ(box->windowTitle(), "Reduce Polygon Count");
    EXPECT_EQ(box->labelText(), "Optimization Level");
    QLineEdit* field = box->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "-1x.5e");
    EXPECT_EQ(field->text(), "-1.5e");
    QTest::keyClicks(field, "2");
    EXPECT_EQ(box->textValue(), "-1.5e2");
}

// The filter string is split at ";;" into one name filter for each part.
TEST_F(PromptsTest, SaveDialogLeavesTheOverwriteQuestionToTheProgram) {
    const FileRequest request{"Save World", "/tmp", "world.wld", "World files (*.wld);;All files (*)"};
    const auto save = makeFileDialog(request, FileMode::Save);
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(save->testOption(QFileDialog::DontConfirmOverwrite));
    // Qt's own dialog, whose typed name the program reads.
    EXPECT_TRUE(save->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(save->windowTitle(), "Save World");
    EXPECT_EQ(save->nameFilters(), QStringList({"World files (*.wld)", "All files (*)"}));

    const auto open = makeFileDialog(request, FileMode::Open);
    EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);

    const auto many = makeFileDialog(request, FileMode::OpenMany);
    EXPECT_EQ(many->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(many->fileMode(), QFileDialog::ExistingFiles);
}

// Order follows the scripted list (b before a), not name order. A single scripted path comes back
// as a one-element list, and an empty list stands for a cancelled dialog.
TEST_F(PromptsTest, SeveralFilesAreChosenInTheDialogsOrderAndOneScriptedPathIsOneFile) {
    ScriptedPrompts script;
    script.answerOpenFiles({"/p/b.bmp", "/p/a.bmp"}).answerOpenFile("/p/c.bmp").answerOpenFiles({});
    const FileRequest request{"Open", "", "", "Bitmaps (*.bmp)"};
    EXPECT_EQ(prompts().openFileNames(request), (std::vector<std::string>{"/p/b.bmp", "/p/a.bmp"}));
    EXPECT_EQ(prompts().openFileNames(request), std::vector<std::string>{"/p/c.bmp"});
    EXPECT_TRUE(prompts().openFileNames(request).empty());
    ASSERT_EQ(script.shown().size(), 3u);
    // manyFiles records that the prompt asked for several files, which sets it apart from a
    // single-file open.
    EXPECT_TRUE(script.shown()[0].manyFiles);
    EXPECT_EQ(script.shown()[0].filter, "Bitmaps (*.bmp)");
}

}  // namespace
