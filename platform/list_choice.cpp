#include "list_choice.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>

#include <memory>

namespace platform {
namespace {

// Waits on the popup for its hide, then hands the work to the event loop: the
// popup finishes closing before anything else runs.
class HideWatch : public QObject {
public:
    HideWatch(QWidget& popup, QComboBox& combo, std::function<void()> work)
        : QObject(&popup), combo_(&combo), work_(std::move(work)) {
        popup.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Hide || !work_) return QObject::eventFilter(watched, event);
        watched->removeEventFilter(this);
        if (combo_) QMetaObject::invokeMethod(combo_.data(), std::move(work_), Qt::QueuedConnection);
        work_ = nullptr;
        deleteLater();
        return false;
    }

private:
    QPointer<QComboBox> combo_;
    std::function<void()> work_;
};

}  // namespace

void runOnceListClosed(QComboBox& combo, std::function<void()> work) {
    QWidget* popup = combo.view() ? combo.view()->window() : nullptr;
    if (!popup || popup == combo.window() || !popup->isVisible()) {
        work();
        return;
    }
    new HideWatch(*popup, combo, std::move(work));
}

}  // namespace platform
