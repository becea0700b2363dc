// The status bar's polygon counts and the busy pointer.
#include "Form1.h"

#include "core/Globals.h"
#include "core/MultipleSelection.h"
#include "ombrel.h"
#include "platform/closed_popup.h"
#include "views/PicWindow.h"

#include <QEvent>
#include <QLabel>

namespace {

constexpr int kHourglass = 11;

}  // namespace

void Form1::UpdateStatusBar() {
    using namespace Globals;
    statusPanels_[0]->setText(QString::number(OMBREL_group_get_number_of_polygons(RootGrp)));
    QString selected;
    if (CurrSelEntityType == SelGroup) {
        selected = QString::number(OMBREL_group_get_number_of_polygons(CurrSelEntityHandle));
    } else if (CurrSelEntityType == SelMultiple && CurrMultiSel) {
        int64_t sum = 0;
        for (int32_t i = 1; i <= CurrMultiSel->NumOfGrps(); ++i)
            sum += OMBREL_group_get_number_of_polygons(CurrMultiSel->GetGrp(i));
        selected = QString::number(sum);
    }
    statusPanels_[1]->setText(selected);
}

void Form1::SetMousePtrToHourGlass(bool Reset) {
    waiting_ = !Reset;
    // A wait that starts while a prompt is up runs from that prompt (a
    // dialog's OK): it shows.
    waitPausedByPrompt_ = false;
    ShowWaitState(waiting_);
}

bool Form1::event(QEvent* event) {
    if (event->type() == QEvent::WindowBlocked && waiting_ && !waitPausedByPrompt_) {
        waitPausedByPrompt_ = true;
        ShowWaitState(false);
    } else if (event->type() == QEvent::WindowUnblocked && waitPausedByPrompt_) {
        waitPausedByPrompt_ = false;
        ShowWaitState(waiting_);
    }
    return QMainWindow::event(event);
}

void Form1::ShowWaitState(bool show) {
    if (show) {
        statusPanels_[2]->setText("Please wait!");
        // Nested calls keep the pointer the first one found.
        if (!viewPointerSaved_) {
            savedViewPointer_ = picWindow[0]->MousePointer();
            viewPointerSaved_ = true;
        }
        for (PicWindow* view : picWindow) view->SetMousePointer(kHourglass);
        setCursor(Qt::WaitCursor);
        // What follows blocks the event loop, which would paint only once the
        // wait is over: what a list or menu just closed covered is drawn again,
        // and the text painted, now.
        platform::drawWhereAPopupClosed();
        statusPanels_[2]->repaint();
        return;
    }
    statusPanels_[2]->setText("");
    for (PicWindow* view : picWindow) view->SetMousePointer(savedViewPointer_);
    viewPointerSaved_ = false;
    unsetCursor();
}
