#include "closed_popup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

namespace platform {
namespace {

// Long enough for a choice's work to start after its pop-up closed; past it
// the event loop has long drawn the place.
constexpr qint64 kMomentMs = 1000;

QElapsedTimer& sinceClose() {
    static QElapsedTimer timer;
    return timer;
}

}  // namespace

void notePopupClosed() { sinceClose().start(); }

void drawWhereAPopupClosed() {
    QElapsedTimer& since = sinceClose();
    if (!since.isValid() || since.elapsed() > kMomentMs) return;
    since.invalidate();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace platform
