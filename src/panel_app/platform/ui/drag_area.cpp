/*
 * Tells clicks, window drags and double clicks apart with one gesture state. A left press sets it
 * to pressed, passing the drag distance turns it into a system move or a pointer move, and the
 * release resets it, emitting clicked only if it was still pressed.
 */
#include "panel_app/platform/ui/drag_area.h"

#include "panel_app/platform/ui/frameless_window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

namespace panel {

DragArea::DragArea(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("drag-area"));
}

void DragArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_gesture = Gesture::pressed;
    m_pressGlobal = m_lastGlobal = event->globalPosition().toPoint();
    event->accept();
    Q_EMIT pressed();
}

void DragArea::mouseMoveEvent(QMouseEvent* event)
{
    if (m_gesture == Gesture::none || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    if (m_gesture == Gesture::pressed) {
        if ((global - m_pressGlobal).manhattanLength() < QApplication::startDragDistance())
            return;
        // The handle is null while the window has no native window; the pointer then moves it too.
        QWindow* handle = window()->windowHandle();
        // The system move takes the rest of the gesture when the platform has one.
        m_gesture = handle && handle->startSystemMove() ? Gesture::systemMove : Gesture::pointerMove;
    }
    // m_lastGlobal still holds the press point on the first step, so the distance covered before
    // the threshold is made up and the window stays under the pointer.
    if (m_gesture == Gesture::pointerMove && !window()->isMaximized())
        window()->move(window()->pos() + (global - m_lastGlobal));
    m_lastGlobal = global;
    event->accept();
}

void DragArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_gesture == Gesture::none) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool click = m_gesture == Gesture::pressed;
    m_gesture = Gesture::none;
    event->accept();
    if (click)
        Q_EMIT clicked();
}

void DragArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // Qt sends this event in place of the second press, so the release that follows finds no
    // gesture and emits no second clicked.
    m_gesture = Gesture::none;
    event->accept();
    if (auto* frameless = FramelessWindow::of(this))
        frameless->toggleMaximized();
    else if (window()->isMaximized())
        window()->showNormal();
    else
        window()->showMaximized();
}

} // namespace panel
