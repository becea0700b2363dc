#include "platform/closed_popup.h"
#include "platform/doubles/test_application.h"
#include "platform/input_filter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

namespace {

// Whether drawWhereAPopupClosed let the event loop turn: an event posted
// before it is delivered only then.
bool turnsTheLoop() {
    bool delivered = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&delivered] { delivered = true; }, Qt::QueuedConnection);
    platform::drawWhereAPopupClosed();
    const bool turned = delivered;
    QCoreApplication::processEvents();
    return turned;
}

TEST(ClosedPopupTest, OnlyAPopupThatJustClosedLetsTheWindowsDrawFirstAndOnlyOnce) {
    platform::installInputFilter(platform::doubles::testApplication());
    QCoreApplication::processEvents();
    // A pop-up an earlier test closed (a file name's completion list) is not this test's.
    platform::drawWhereAPopupClosed();
    struct Case {
        const char* name;
        Qt::WindowType type;
        bool closed;  // shown, then hidden, just before
        bool turns;
    };
    // In this order: each case starts from what the one before left.
    const Case cases[] = {
        {"nothing closed", Qt::Popup, false, false},
        {"a list or menu closed", Qt::Popup, true, true},
        {"the same close a second time", Qt::Popup, false, false},
        {"a window closed", Qt::Window, true, false},
        {"a tool window closed", Qt::Tool, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window(nullptr, c.type);
        if (c.closed) {
            window.show();
            QCoreApplication::processEvents();
            window.hide();
        }
        EXPECT_EQ(turnsTheLoop(), c.turns);
    }
}

}  // namespace
