/*
 * Runs bodies through runTrapped, and slots through trapped, to check what happens when one
 * throws: the description left in LastErrDescription, the line traced to stderr and the trap log,
 * and the window or box shown. ScriptedPrompts records each prompt shown and answers it, and
 * setErrorWindow and setTrapLog swap the window and the log for lambdas that record calls. The
 * fixture empties both swaps after each test so that no test inherits another's. The tests cover
 * how each kind of exception is described, that the log comes before the window, failures inside
 * the log or the window, a trap raised while the window is open, and the once-only box for memory
 * that ran out.
 */
#include "platform/doubles/captured_stderr.h"
#include "platform/doubles/scripted_prompts.h"
#include "platform/doubles/test_application.h"
#include "platform/error_trap.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QWidget>

#include <new>
#include <string>
#include <vector>

using namespace platform;
using platform::doubles::ScriptedPrompts;

namespace {

class ErrorTrapTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::doubles::testApplication();
        // A body that succeeds leaves LastErrDescription as it was, so it is cleared here, and
        // each description check sees only this test's failure.
        LastErrDescription.clear();
    }
    void TearDown() override {
        // Empty functions undo a test's swaps, so a later test that expects the scripted "Error"
        // prompt meets no window or log left behind by an earlier one.
        setErrorWindow({});
        setTrapLog({});
    }
};

TEST_F(ErrorTrapTest, AFailureIsRecordedReportedAndLeavesTheHandlerWhereItStood) {
    const struct {
        const char* name;
        std::function<void()> fail;
        const char* description;
    } cases[] = {
        {"an editor error", [] { throw EditorError("Key not found: Group17"); }, "Key not found: Group17"},
        {"a library error", [] { throw std::out_of_range("vector index"); }, "vector index"},
        {"anything else", [] { throw 42; }, "Unknown error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts script;
        script.answer(MsgResult::OK);
        int steps = 0;
        // steps ends at 1, which shows the body stopped at the throw; runTrapped then returns
        // false.
        const bool completed = runTrapped(nullptr, [&] {
            ++steps;
            c.fail();
            ++steps;
        });
        EXPECT_FALSE(completed);
        EXPECT_EQ(steps, 1);
        // An EditorError and a library exception give their own message; a thrown int, which is
        // neither, gives "Unknown error".
        EXPECT_EQ(LastErrDescription, c.description);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].title, "Error");
        EXPECT_EQ(script.shown()[0].icon, MsgIcon::Critical);
        EXPECT_EQ(script.shown()[0].text, std::string("An unexpected error has occured.\n\n") + c.description);
    }
}

TEST_F(ErrorTrapTest, ATrappedErrorLeavesItsReasonAndHandlerOnStderrAndTheLogBeforeTheWindow) {
    ScriptedPrompts script;
    std::vector<std::string> logged;
    setTrapLog([&](const std::string& line) { logged.push_back(line); });
    std::string seenByWindow;
    // The window copies the last logged line when it opens, so seenByWindow equal to expected[1]
    // shows that the log line is written before the window.
    setErrorWindow([&](QWidget*) { seenByWindow = logged.empty() ? "" : logged.back(); });
    doubles::CapturedStderr err;
    // Straight, and through a connection: the handler is the line that sets the trap.
    const int straight = __LINE__ + 1;
    runTrapped(nullptr, [] { throw EditorError("Division by zero: cannot normalise a vector of zero length"); });
    QWidget window;
    auto* cmdOk = new QPushButton(&window);
    // For trapped, the handler line is where trapped(...) is written, not where click() later
    // fires it.
    const int connected = __LINE__ + 1;
    QObject::connect(cmdOk, &QPushButton::clicked, &window, trapped(&window, [] { throw 42; }));
    cmdOk->click();

    const std::string file = "tests/platform/error_trap_test.cpp:";
    const std::vector<std::string> expected = {
        "Error trapped in the handler at " + file + std::to_string(straight) +
            ": Division by zero: cannot normalise a vector of zero length",
        "Error trapped in the handler at " + file + std::to_string(connected) + ": Unknown error"};
    EXPECT_EQ(logged, expected);
    // stderr gets the same two lines, each ending in a newline.
    EXPECT_EQ(err.text(), expected[0] + "\n" + expected[1] + "\n");
    EXPECT_EQ(seenByWindow, expected[1]);
}

TEST_F(ErrorTrapTest, AFailingTrapLogStillShowsTheWindow) {
    ScriptedPrompts script;
    int shown = 0;
    setErrorWindow([&](QWidget*) { ++shown; });
    // Even though the log throws, runTrapped still returns false, the window opens once, and
    // stderr keeps the reason.
    setTrapLog([](const std::string&) { throw std::runtime_error("log gone"); });
    doubles::CapturedStderr err;
    EXPECT_FALSE(runTrapped(nullptr, [] { throw EditorError("first"); }));
    EXPECT_EQ(shown, 1);
    EXPECT_NE(err.text().find("first"), std::string::npos);
}

TEST_F(ErrorTrapTest, ABodyThatSucceedsShowsNothing) {
    ScriptedPrompts script;
    LastErrDescription = "earlier";
    doubles::CapturedStderr err;
    EXPECT_TRUE(runTrapped(nullptr, [] {}));
    EXPECT_EQ(LastErrDescription, "earlier");
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(err.text(), "");
}

TEST_F(ErrorTrapTest, TheErrorWindowIsReplaceableAndGetsTheOwner) {
    ScriptedPrompts script;
    QWidget owner;
    QWidget* shownOver = nullptr;
    std::string seen;
    setErrorWindow([&](QWidget* o) {
        shownOver = o;
        seen = LastErrDescription;
    });
    // The swapped window receives the owner and finds LastErrDescription already set; the scripted
    // prompts stay empty because the swap replaces the default prompt.
    runTrapped(&owner, [] { throw EditorError("boom"); });
    EXPECT_EQ(shownOver, &owner);
    EXPECT_EQ(seen, "boom");
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(ErrorTrapTest, AFailingErrorWindowDoesNotEscapeEither) {
    ScriptedPrompts script;
    // The window's own throw is caught as well, and LastErrDescription keeps "first" rather than
    // "the window broke".
    setErrorWindow([](QWidget*) { throw EditorError("the window broke"); });
    EXPECT_FALSE(runTrapped(nullptr, [] { throw EditorError("first"); }));
    EXPECT_EQ(LastErrDescription, "first");
}

// The window's own event loop runs the program on: a handler trapped meanwhile
// (a repaint short of memory) is traced, but the open window is not shown again.
TEST_F(ErrorTrapTest, AnErrorTrappedWhileTheWindowIsOpenIsTracedWithoutASecondWindow) {
    ScriptedPrompts script;
    std::vector<std::string> logged;
    setTrapLog([&](const std::string& line) { logged.push_back(line); });
    int shown = 0;
    setErrorWindow([&](QWidget*) {
        ++shown;
        // The nested trap runs while the window is open: it is logged as the second line but opens
        // no second window, so shown stays 1.
        EXPECT_FALSE(runTrapped(nullptr, [] { throw std::bad_alloc(); }));
    });
    doubles::CapturedStderr err;
    EXPECT_FALSE(runTrapped(nullptr, [] { throw EditorError("first"); }));
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[1].find(std::bad_alloc().what()), std::string::npos);
    // Closed, the window shows for the next error again.
    EXPECT_FALSE(runTrapped(nullptr, [] { throw EditorError("later"); }));
    EXPECT_EQ(shown, 2);
}

// Memory that ran out where no command met it is no fault to report: a plain
// box whose only button goes on, never the error window, traced all the same;
// told once until a handler runs through, then again.
TEST_F(ErrorTrapTest, MemoryThatRanOutIsToldInPlainWordsOnceUntilAHandlerRunsThrough) {
    ScriptedPrompts script;
    int errorWindows = 0;
    setErrorWindow([&](QWidget*) { ++errorWindows; });
    std::vector<std::string> logged;
    setTrapLog([&](const std::string& line) { logged.push_back(line); });
    EXPECT_TRUE(runTrapped(nullptr, [] {}));
    doubles::CapturedStderr err;
    // An EditorError that reports not enough memory is treated like std::bad_alloc: the plain box
    // with one OK button opens, not the error window.
    const std::function<void()> shortages[] = {
        [] { throw std::bad_alloc(); },
        [] { throw EditorError("The view could not be shown: OMBREL_ext_copy_dc_to_screen: not enough memory"); },
    };
    for (const auto& shortage : shortages) {
        const std::size_t shown = script.shown().size();
        script.answer(MsgResult::OK);
        EXPECT_FALSE(runTrapped(nullptr, shortage));
        // The second trap of the same shortage adds only a log line, so each shortage gives 2 of
        // the 4 lines counted below.
        EXPECT_FALSE(runTrapped(nullptr, shortage));  // the same shortage again: traced only
        ASSERT_EQ(script.shown().size(), shown + 1);
        const auto& box = script.shown().back();
        EXPECT_EQ(box.title, "TALVORA");
        EXPECT_EQ(box.text,
                  "There is not enough memory to finish the last command: it may be done in part. Close other "
                  "programs or windows to free some, then save your work under a new name.");
        EXPECT_EQ(box.buttons, MsgButtons::OK);
        EXPECT_EQ(errorWindows, 0);
        // A body that runs through resets the once-only rule, so the next shortage shows its box
        // again; without this step the next pass's size check would fail.
        EXPECT_TRUE(runTrapped(nullptr, [] {}));
    }
    EXPECT_EQ(logged.size(), 4u);
    EXPECT_NE(err.text().find(std::bad_alloc().what()), std::string::npos);
    EXPECT_NE(err.text().find("copy_dc_to_screen: not enough memory"), std::string::npos);
    // Any other failure still opens the error window.
    EXPECT_FALSE(runTrapped(nullptr, [] { throw EditorError("unexpected"); }));
    EXPECT_EQ(errorWindows, 1);
}

TEST_F(ErrorTrapTest, ATrappedSlotKeepsTheExceptionOutOfQtsDispatch) {
    ScriptedPrompts script;
    script.answer(MsgResult::OK);
    QWidget window;
    auto* cmdOk = new QPushButton(&window);
    // trapped wraps the lambda as the slot, so the throw during click() is caught there and never
    // passes through Qt's signal dispatch.
    QObject::connect(cmdOk, &QPushButton::clicked, &window,
                     trapped(&window, [] { throw EditorError("in a click"); }));
    cmdOk->click();
    EXPECT_EQ(LastErrDescription, "in a click");
    EXPECT_EQ(script.shown().size(), 1u);
}

}  // namespace
