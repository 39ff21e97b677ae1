#include "panel_app/platform/ui/focus_return.h"

#include "panel_app/platform/ui/overlay_host.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <chrono>

namespace panel::FocusReturn {

namespace {

// Qt's widgets take no note of the keyboard coming back to a window while a
// popup is up, as when a file dialog is closed by Enter under its completion
// list, and nothing makes up for it when the popup goes: the window then has
// the keyboard without being active, with no focus widget and no caret. This
// waits, for a while at most, until no popup is up and then does what
// QApplication does when the focus window changes.
class ActivationCatchUp : public QObject {
public:
    static void start(QWidget* window, QPointer<QWidget> focused)
    {
        auto* catchUp = new ActivationCatchUp(window, std::move(focused));
        catchUp->check();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_popup && event->type() == QEvent::Hide)
            QTimer::singleShot(0, this, &ActivationCatchUp::check);
        return false;
    }

private:
    ActivationCatchUp(QWidget* window, QPointer<QWidget> focused)
        : QObject(window)
        , m_window(window)
        , m_focused(std::move(focused))
    {
        // The popup may belong to something that never closes it; the
        // window system activates the window again on the user's next switch.
        QTimer::singleShot(std::chrono::seconds(5), this, &QObject::deleteLater);
    }

    void check()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            if (popup != m_popup) {
                if (m_popup)
                    m_popup->removeEventFilter(this);
                m_popup = popup;
                popup->installEventFilter(this);
                connect(popup, &QObject::destroyed, this, &ActivationCatchUp::check, Qt::QueuedConnection);
            }
            return;
        }
        const QWindow* handle = m_window->windowHandle();
        if (handle && handle == QGuiApplication::focusWindow() && QApplication::activeWindow() != m_window && m_window->isVisible()) {
            // QApplication's own step on a focus window change, which it
            // skipped while the popup was up. Deprecated from Qt 6.5 with
            // nothing public in its place: activating the window asks the
            // window system, which sees no change and reports none.
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            QApplication::setActiveWindow(m_window);
            QT_WARNING_POP
            if (OverlayHost* host = OverlayHost::ofWindow(m_window))
                host->restoreFocus(m_focused);
        }
        deleteLater();
    }

    QWidget* m_window;
    QPointer<QWidget> m_focused;
    QPointer<QWidget> m_popup;
};

} // namespace

std::function<void()> remember()
{
    // With no window active (the last dialog's window has just gone), the
    // dialog still belongs to the program's window.
    QPointer<QWidget> window = QApplication::activeWindow();
    if (!window) {
        if (OverlayHost* host = OverlayHost::main())
            window = host->window();
    }
    if (!window)
        return {};
    QPointer<QWidget> focused = window->focusWidget();
    return [window, focused] {
        if (!window || !window->isVisible())
            return;
        window->activateWindow();
        if (OverlayHost* host = OverlayHost::ofWindow(window))
            host->restoreFocus(focused);
        ActivationCatchUp::start(window, focused);
    };
}

} // namespace panel::FocusReturn
