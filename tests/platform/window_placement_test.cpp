// Where a window opens: on the screen, beside the main window where there is
// room, else over its views and not over the panel at their left.
#include "platform/window_placement.h"
#include "platform/doubles/test_application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include <optional>
#include <string>

namespace {

// Renders a rectangle as "x,y wxh" so a failed comparison prints a readable frame.
std::string text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// Worked cases: centred over views at 260,60 1010x940, a 780x680 frame sits at
// 260+(1010-780)/2=375, 60+(940-680)/2=190. With no main window, 400x300 on 1280x1024 sits at
// (1280-400)/2=440, (1024-300)/2=362.
TEST(WindowPlacementTest, TheFrameGoesBesideTheMainWindowElseOverItsViewsAndAlwaysOnTheScreen) {
    const QRect big(0, 0, 1280, 1024);
    const QRect small(0, 0, 800, 600);
    // A main window filling each screen, its views right of a 260 pixel panel.
    const QRect bigViews(260, 60, 1010, 940);
    const QRect smallViews(260, 60, 530, 520);
    const struct {
        const char* name;
        QSize wanted, least;
        platform::WindowRoom room;
        std::optional<QRect> remembered;
        QRect frame;
    } cases[] = {
        {"room right of a small main window", {400, 300}, {100, 100}, {big, {0, 0, 800, 600}, {260, 60, 530, 520}},
         std::nullopt, {800, 60, 400, 300}},
        {"room only left of it", {400, 300}, {100, 100}, {big, {600, 100, 680, 600}, {860, 160, 410, 520}},
         std::nullopt, {200, 160, 400, 300}},
        {"a full screen: centred over the views", {780, 680}, {100, 100}, {big, big, bigViews}, std::nullopt,
         {375, 190, 780, 680}},
        {"a small screen: cut to the room right of the panel", {780, 680}, {300, 200}, {small, small, smallViews},
         std::nullopt, {260, 0, 540, 600}},
        {"wider than the views: past the main window's right edge", {700, 400}, {100, 100},
         {big, {140, 150, 1000, 750}, {480, 220, 650, 640}}, std::nullopt, {480, 340, 700, 400}},
        {"at its least still wider than that room: at the screen's right edge", {780, 400}, {600, 200},
         {small, small, smallViews}, std::nullopt, {200, 120, 600, 400}},
        {"larger than the screen at its least: its top left on the screen", {900, 700}, {850, 650},
         {small, small, smallViews}, std::nullopt, {0, 0, 850, 650}},
        {"a second screen right of the first", {400, 300}, {100, 100},
         {{1280, 0, 800, 600}, {1280, 0, 800, 600}, {1540, 60, 530, 520}}, std::nullopt, {1605, 170, 400, 300}},
        {"no main window: centred on the screen", {400, 300}, {100, 100}, {big, {}, {}}, std::nullopt,
         {440, 362, 400, 300}},
        {"a remembered frame on the screen is kept", {400, 300}, {100, 100}, {big, big, bigViews},
         QRect(10, 10, 400, 300), {10, 10, 400, 300}},
        {"a remembered frame past the bottom edge is not", {400, 300}, {100, 100}, {big, big, bigViews},
         QRect(10, 900, 400, 300), {565, 380, 400, 300}},
        {"nor one on a screen that is gone", {400, 300}, {100, 100}, {small, small, smallViews},
         QRect(1300, 10, 400, 300), {325, 170, 400, 300}},
    };
    // A remembered frame is passed by pointer, and nullptr stands for none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect frame = platform::PlaceFrame(c.wanted, c.least, c.room, c.remembered ? &*c.remembered : nullptr);
        EXPECT_EQ(frame, c.frame) << text(frame);
        // Containment on the screen is only checked when the least size fits it; the 850x650 case
        // cannot fit an 800x600 screen and is pinned at its top left instead.
        if (c.least.width() <= c.room.screen.width() && c.least.height() <= c.room.screen.height()) {
            EXPECT_TRUE(c.room.screen.contains(frame)) << text(frame);
        }
    }
}

// Two parts need 300 pixels each at least, so 700 pixels of views hold them side by side and 450
// do not, which makes StackWhereNarrow put one above the other.
TEST(WindowPlacementTest, PartsStandSideBySideWhereTheViewsHoldThemElseOneAboveTheOther) {
    platform::doubles::testApplication();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* name;
        int room;  // the views' width, right of the panel
        bool stacked;
    } cases[] = {{"room for both", 700, false}, {"room for one", 450, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget main;
        QWidget views(&main);
        main.setGeometry(screen.adjusted(0, 40, 0, 0));
        views.setGeometry(main.width() - c.room, 0, c.room, main.height());
        // The main window is shown and its events processed before placement, so mapToGlobal and
        // its geometry give real screen positions.
        main.show();
        QApplication::processEvents();
        platform::PlaceWindowsOnShow(main, views);

        QDialog dialog(&main);
        auto* parts = new QHBoxLayout(&dialog);
        QWidget first, second;
        for (QWidget* part : {&first, &second}) {
            part->setMinimumSize(300, 120);
            parts->addWidget(part);
        }
        // Called before show, so the layout's direction is chosen before the dialog takes its
        // first size.
        platform::StackWhereNarrow(dialog, *parts);
        dialog.show();
        QApplication::processEvents();
        const QRect frame = dialog.frameGeometry();
        const QRect room(views.mapToGlobal(QPoint(0, 0)), views.size());
        // The dialog's whole frame, not only its client area, must fall inside the views.
        EXPECT_TRUE(room.contains(frame)) << text(frame) << " in " << text(room);
        EXPECT_EQ(second.y() > first.y(), c.stacked);
        EXPECT_EQ(second.x() > first.x(), !c.stacked);
        dialog.close();
    }
}

}  // namespace

// The frame margins are added to the wanted size and compared with the free area, an equal size
// still fitting: 1000+12+12=1024 and 733+30+5=768 fit 1024x768 exactly, while 1000+12+13=1025 is
// one too wide and maximises.
TEST(WindowPlacementTest, TheMainWindowOpensMaximisedWhereItAndItsFrameDoNotFitTheFreeArea) {
    const QSize wanted(1000, 733);
    const struct {
        const char* name;
        QRect available;
        QMargins frame;
        bool maximised;
    } cases[] = {
        {"1280 x 1024", {0, 0, 1280, 1024}, {1, 20, 1, 5}, false},
        {"1024 x 768 with a thin frame: 1002 x 758", {0, 0, 1024, 768}, {1, 20, 1, 5}, false},
        {"1024 x 768 with a frame one pixel too tall", {0, 0, 1024, 768}, {4, 31, 4, 5}, true},
        {"1024 x 768 with a thick frame: 1016 x 772", {0, 0, 1024, 768}, {8, 31, 8, 8}, true},
        {"1024 x 768 less a 30 pixel panel", {0, 30, 1024, 738}, {1, 20, 1, 5}, true},
        {"a frame that just fits both ways", {0, 0, 1024, 768}, {12, 30, 12, 5}, false},
        {"a frame one pixel too wide", {0, 0, 1024, 768}, {12, 20, 13, 5}, true},
        {"no frame on a screen of the window's size", {0, 0, 1000, 733}, {}, false},
        {"800 x 600", {0, 0, 800, 600}, {}, true},
        {"a second screen right of the first, large enough", {1280, 0, 1280, 1024}, {1, 20, 1, 5}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::StartsMaximised(wanted, c.frame, c.available), c.maximised);
    }
}
