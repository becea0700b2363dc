/*
 * A view widget that shows the buffer the engine renders into, with the transient layer over it. A
 * registry maps engine surface handles to views: allocate fills it, and the destructor or a
 * reattach removes the old entry. The engine's present callback finds the view through it and
 * calls Present, which only schedules a repaint. Resizes reallocate the buffer, mark it stale and
 * ask for one queued repaint per burst. Input and drag events go out through std::function
 * callbacks with button and shift codes, and a failed render is retried on a timer whose delay
 * doubles.
 */
#include "PicWindow.h"

#include "ombrel.h"
#include "ombrel_loader.h"
#include "platform/error_trap.h"
#include "platform/input_filter.h"
#include "platform/pointer_pictures.h"
#include "platform/virtual_keys.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <map>

namespace {

// A static local, so the map is built on first use.
std::map<int32_t, PicWindow*>& surfaces() {
    static std::map<int32_t, PicWindow*> registry;
    return registry;
}

// The engine's present call for whichever view it just finished.
void presentSurface(int32_t surface, void*) {
    // A surface that no view owns is ignored.
    if (PicWindow* view = PicWindow::FromSurface(surface)) view->Present();
}

}  // namespace

PicWindow::PicWindow(int index, QWidget* parent) : QWidget(parent), index_(index) {
    setObjectName(QString("picWindow%1").arg(index));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    // A single shot, so each failure schedules at most one retry.
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, [this] { RenderAgain(); });
    // The main loop zooms the active view by the notches made over a view.
    platform::queueWheelNotchesOver(*this);
    // The buffer is sized at construction.
    allocate();
}

PicWindow::~PicWindow() {
    // Only an attached buffer has an entry to remove.
    if (buffer_.Surface() != 0) surfaces().erase(buffer_.Surface());
}

PicWindow* PicWindow::FromSurface(int32_t surface) {
    const auto it = surfaces().find(surface);
    return it == surfaces().end() ? nullptr : it->second;
}

int PicWindow::Area() const { return isVisible() ? width() * height() : 0; }

void PicWindow::allocate() {
    // The buffer is in device pixels: a 400 by 300 widget at ratio 1.5 gets 600 by 450.
    const qreal ratio = devicePixelRatioF();
    // Area tells a collapsed view; the buffer keeps at least one pixel.
    buffer_.Resize(static_cast<int>(width() * ratio), static_cast<int>(height() * ratio), ratio);
    // The transient layer takes the buffer image's real size, not the widget's.
    transient_.resize(buffer_.Image().width(), buffer_.Image().height());
    stale_ = true;
    // Without the engine the buffer exists but has no surface or registry entry.
    if (!ombrel_loader::isLoaded()) return;
    // Set on every view: the engine may have been reopened since the last one.
    OMBREL_ext_set_present_callback(&presentSurface, nullptr);
    const int32_t previous = buffer_.Surface();
    const int32_t surface = buffer_.Attach();
    // The same surface is already registered to this view.
    if (surface == previous) return;
    if (previous != 0) surfaces().erase(previous);
    if (surface != 0) surfaces()[surface] = this;
}

void PicWindow::SetMousePointer(int kind) {
    mousePointer_ = kind;
    applyPointer();
}

void PicWindow::SetMouseIcon(const std::string& key) {
    // The name is checked before it is stored, so a failed call keeps the old picture.
    if (!platform::hasPointerPicture(key)) throw platform::EditorError("Element not found");
    mouseIcon_ = key;
    applyPointer();
}

void PicWindow::applyPointer() { platform::setWidgetPointer(*this, mousePointer_, mouseIcon_); }

void PicWindow::ClearPicture() {
    // Stopped first, so a pending retry cannot repaint the cleared picture.
    StopRetryingRender();
    buffer_.Clear();
    transient_.clear();
    update();
}

void PicWindow::RetryRenderLater() {
    // A retry already pending is neither restarted nor doubled.
    if (retry_.isActive()) return;
    retry_.start(retryDelay_);
    // The wait is taken before doubling: 250, 500, 1000, 2000, then 4000 ms each time.
    retryDelay_ = std::min(2 * retryDelay_, kLongestRetry);
}

void PicWindow::StopRetryingRender() {
    retry_.stop();
    retryDelay_ = kFirstRetry;
}

void PicWindow::RenderAgain() {
    // Stopped too when called directly, not from the timer.
    retry_.stop();
    if (PaintRequested) PaintRequested(index_);
}

void PicWindow::Present() { update(); }

// Only draws: the buffer image, then the transient layer over it; no render happens here.
void PicWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, buffer_.Image());
    transient_.paintOver(painter);
}

void PicWindow::resizeEvent(QResizeEvent*) {
    allocate();
    if (paintQueued_ || !PaintRequested) return;
    // Once per burst of resizes, after the layout has settled.
    paintQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            paintQueued_ = false;
            // A render that ran meanwhile has cleared stale_, so no second paint is asked for.
            if (stale_ && PaintRequested) PaintRequested(index_);
        },
        Qt::QueuedConnection);
}

void PicWindow::mousePressEvent(QMouseEvent* event) {
    // A press or release reports the button that changed; a move reports every button held.
    if (MouseDown)
        MouseDown(index_, platform::mouseButtonCode(event->button()), platform::shiftCode(event->modifiers().toInt()),
                  event->position().toPoint().x(), event->position().toPoint().y());
}

void PicWindow::mouseMoveEvent(QMouseEvent* event) {
    if (MouseMove)
        MouseMove(index_, platform::mouseButtonCode(event->buttons().toInt()),
                  platform::shiftCode(event->modifiers().toInt()), event->position().toPoint().x(),
                  event->position().toPoint().y());
}

void PicWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (MouseUp)
        MouseUp(index_, platform::mouseButtonCode(event->button()), platform::shiftCode(event->modifiers().toInt()),
                event->position().toPoint().x(), event->position().toPoint().y());
}

void PicWindow::keyPressEvent(QKeyEvent* event) {
    // The main window has run the shortcut already; a press passed on to the
    // parents would be counted as pressed again by the key state.
    event->accept();
}

void PicWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Entering is answered like any move over the view.
    dragMoveEvent(event);
}

void PicWindow::dragMoveEvent(QDragMoveEvent* event) {
    // With no DragOver handler the effect stays 0 and the drag is refused.
    int effect = 0;
    if (DragOver) DragOver(index_, event->mimeData(), effect);
    if (effect == 0) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void PicWindow::dropEvent(QDropEvent* event) {
    // With no DragDrop handler the effect stays 1 and the drop is taken as a copy.
    int effect = 1;
    const QPoint p = event->position().toPoint();
    if (DragDrop)
        DragDrop(index_, event->mimeData(), effect, platform::mouseButtonCode(event->buttons().toInt()),
                 platform::shiftCode(event->modifiers().toInt()), p.x(), p.y());
    if (effect == 0) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
