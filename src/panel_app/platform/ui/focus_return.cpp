#include "panel_app/platform/ui/focus_return.h"

#include "panel_app/platform/ui/overlay_host.h"

#include <QApplication>
#include <QPointer>

namespace panel::FocusReturn {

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
    };
}

} // namespace panel::FocusReturn
