/*
 * Prepares and shows the window: it is sized first, then the screen's facts go through fitWindow,
 * and the result sets the place and whether the delayed warning is started.
 */
#include "panel_app/app/root/window_set_up.h"

#include "panel_app/platform/core/timings.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/icon/ui_icon.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace panel {

WindowFitInput WindowSetUp::screenFacts(const QWidget* window)
{
    QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    WindowFitInput facts;
    facts.size = size;
    facts.os = Platform::os();
    if (screen) {
        facts.available = screen->availableGeometry();
        facts.logicalDpi = screen->logicalDotsPerInch();
        facts.devicePixelRatio = screen->devicePixelRatio();
    }
    // The window's own ratio goes before the screen's, but its handle exists only once the native
    // window has been created.
    if (window && window->windowHandle())
        facts.devicePixelRatio = window->windowHandle()->devicePixelRatio();
    return facts;
}

WindowFitResult WindowSetUp::run(QWidget* window, const QString& title, std::optional<WindowFitInput> screen)
{
    window->setWindowTitle(title);
    window->setMinimumSize(size);
    window->resize(size);
    WindowFitInput facts = screen ? *screen : screenFacts(window);
    // Replaces the size in given facts too, so the fit is judged by the size the window really
    // took.
    facts.size = window->size();
    const WindowFitResult result = fitWindow(facts);
    // Placed before show, so that it doesn't appear elsewhere first.
    window->move(result.topLeft);
    if (result.warn) {
        // Shown once per start: both reasons lead to this one alert.
        QTimer::singleShot(Timings::current().windowWarningDelay, window, [] { showWarning(); });
    }
    window->show();
    return result;
}

void WindowSetUp::showWarning()
{
    UiDialog::alert(warningText,
        {.height = 270,
            .icon = UiIcon::svg(QStringLiteral("icon-warning"), {.color = QColor(0xFF, 0xC1, 0x07), .width = 50, .height = 50}),
            .width = 350});
}

} // namespace panel
