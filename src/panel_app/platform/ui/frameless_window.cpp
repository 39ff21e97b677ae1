/*
 * Implements a top-level widget without a system frame, whose margin-free layout has one slot for
 * the view. Minimising, maximising and restoring just change window state flags; the state change
 * event that follows updates the stored maximised flag and emits the signal, so changes made by
 * the system take the same path. Showing the window installs a filter on its native handle, which
 * asks for activation when an inactive window is pressed.
 */
#include "panel_app/platform/ui/frameless_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace panel {

FramelessWindow::FramelessWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void FramelessWindow::setContent(QWidget* content)
{
    auto* box = static_cast<QVBoxLayout*>(layout());
    // takeAt detaches the layout item without freeing it, so it is deleted here. The widget goes
    // through deleteLater, so a replacement asked for from inside the old view does not destroy it
    // in mid-call.
    if (QLayoutItem* old = box->takeAt(0)) {
        if (old->widget())
            old->widget()->deleteLater();
        delete old;
    }
    if (content)
        box->addWidget(content);
}

QWidget* FramelessWindow::content() const
{
    QLayoutItem* item = layout()->itemAt(0);
    return item ? item->widget() : nullptr;
}

void FramelessWindow::minimize()
{
    setWindowState((windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
}

void FramelessWindow::maximize()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void FramelessWindow::restore()
{
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
}

void FramelessWindow::toggleMaximized()
{
    if (windowState() & Qt::WindowMaximized)
        restore();
    else
        maximize();
}

void FramelessWindow::centerOnScreen()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(available.center());
    move(frame.topLeft());
}

FramelessWindow* FramelessWindow::of(const QWidget* widget)
{
    return widget ? qobject_cast<FramelessWindow*>(widget->window()) : nullptr;
}

void FramelessWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Minimising sends this event too; comparing with the stored flag keeps the signal to real
    // changes of the maximised state.
    const bool now = windowState() & Qt::WindowMaximized;
    if (now == m_maximized)
        return;
    m_maximized = now;
    Q_EMIT maximizedChanged(now);
}

void FramelessWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Without a window manager nobody else activates a new window, and
    // another window's leaving hands the keyboard to none: a click in a
    // field would then set the focus of a window that gets no keys.
    if (QWindow* handle = windowHandle()) {
        // showEvent runs again after a hide; Qt moves a filter that is already installed instead
        // of calling it twice.
        handle->installEventFilter(this);
        handle->requestActivate();
    }
}

bool FramelessWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == windowHandle() && !windowHandle()->isActive())
        windowHandle()->requestActivate();
    return QWidget::eventFilter(watched, event);
}

} // namespace panel
