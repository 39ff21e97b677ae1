#include "panel_app/app/root/main_window.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/app/root/app_view.h"
#include "panel_app/app/root/window_set_up.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/ui/frameless_window.h"
#include "panel_app/views/home/close_guard.h"

#include <QScreen>

namespace panel {

MainWindow MainWindow::create()
{
    MainWindow main;
    main.window = std::make_unique<FramelessWindow>();
    main.window->setObjectName(QStringLiteral("main-window"));
    // Built inside the window: moving a finished tree into it would restyle
    // every widget of the tree once more (the view's style sheet reaches them all).
    main.view = new AppView(main.window.get());
    main.window->setContent(main.view);
    main.closeGuard = new CloseGuard(main.window.get());
    return main;
}

void MainWindow::show(bool fullScreen) const
{
    const QString title = hasApp() ? app().appInfo().appName : QStringLiteral("Velmora Touch");
    if (Platform::isPanel()) {
        window->setWindowTitle(title);
        window->resize(1280, 800);
        if (fullScreen) {
            // Also without a window manager to honour the full-screen state
            // (an X server of its own), the window covers its screen.
            if (const QScreen* screen = window->screen())
                window->setGeometry(screen->geometry());
            window->showFullScreen();
        } else
            window->show();
        return;
    }
    WindowSetUp::run(window.get(), title);
}

} // namespace panel
