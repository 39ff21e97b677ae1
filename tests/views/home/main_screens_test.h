/*
 * Brings up the whole main window for a test and gives it the means to look inside and act on it.
 * SetUp prepares timings, log, error handler, scripted dialogs and application state, but no
 * window: the test makes that itself, mostly through start() or startLoaded(). The lookups go
 * through `main`, so they need the window to exist first. TearDown then releases the window before
 * the state it was built over.
 */
#pragma once

#include "panel_app/app/app_logic.h"
#include "panel_app/app/app_shutdown.h"
#include "panel_app/app/root/app_view.h"
#include "panel_app/app/root/home_registration.h"
#include "panel_app/app/root/main_window.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/core/file_dialogs.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/frameless_window.h"
#include "panel_app/platform/ui/overlay_host.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/views/home/home_logic.h"
#include "panel_app/views/home/home_page.h"
#include "panel_app/views/home/window_view.h"

#include "app/app_test_helpers.h"
#include "support/app_test.h"
#include "support/scripted_file_dialogs.h"
#include "support/wait.h"

#include <QLabel>
#include <QTest>

namespace panel::test {

// The whole program's window over a fresh application state, offscreen on
// the 1920 x 1080 screen, with short waits; the log in memory, file
// dialogs scripted.
class MainScreensTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Timings timings;
        timings.animationScale = 0;
        timings.loadingEnd = std::chrono::milliseconds(50);
        timings.windowWarningDelay = std::chrono::milliseconds(50);
        timings.dialogPollStep = std::chrono::milliseconds(10);
        timings.dialogPollStepFast = std::chrono::milliseconds(10);
        // A toast stays up for a minute, so a test can still find and count it after waiting for
        // something else.
        timings.toastShowTime = std::chrono::milliseconds(60000);
        timings.themeNotifyDelay = std::chrono::milliseconds(1);
        Timings::set(timings);
        LogFactory::init(tempPath());
        setErrorHandler(&AppLogic::reportError);
        dialogs = ScriptedFileDialogs::install();
        state = &StateContainer::instance().put(std::make_unique<AppLogic>());
        home = &registerHome();
    }

    void start()
    {
        main = MainWindow::create();
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.window.get()));
    }

    void startLoaded()
    {
        start();
        // windowView() is checked for null before its visibility, so the wait can poll while the
        // page has not built that view yet.
        ASSERT_TRUE(waitUntil([this] { return !state->loading() && windowView() && windowView()->isVisible(); }));
    }

    void TearDown() override
    {
        // The window goes first so that no view outlives the state container; the log closes after
        // both and can still take their last messages.
        main.window.reset();
        waitUntil([] { return AppShutdown::instance().isDone(); }, std::chrono::milliseconds(2000));
        FileDialogs::install(nullptr);
        StateContainer::instance().reset();
        runTask(LogFactory::destroy());
        setErrorHandler({});
        AppTest::TearDown();
    }

    OverlayHost* host() const { return main.view->overlayHost(); }
    HomePage* homePage() const { return main.view->homePage(); }
    WindowView* windowView() const { return homePage()->windowView(); }

    template<typename T = QWidget>
    T* find(const QString& key) const
    {
        return main.window->findChild<T*>(key);
    }

    // The widget of that key in the dialog on top.
    template<typename T = QWidget>
    T* inDialog(const QString& key) const
    {
        // The last entry is the topmost dialog. With no entry, or one whose widget is gone, the
        // result is null, which dialogMessage() turns into an empty string.
        const QList<OverlayHandle> entries = host()->entries();
        if (entries.isEmpty() || !entries.last().widget())
            return nullptr;
        return entries.last().widget()->findChild<T*>(key);
    }

    QString dialogMessage() const
    {
        auto* label = inDialog<QLabel>(QStringLiteral("dialog-message"));
        return label ? label->text() : QString();
    }

    void click(QWidget* widget)
    {
        // A null widget fails the test and ends this helper before the click, but the calling test
        // runs on.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    static bool logged(const QString& message) { return findLogged(message).has_value(); }

    std::shared_ptr<ScriptedFileDialogs> dialogs;
    // Borrowed: the StateContainer owns the object, so the pointer is valid only until the reset()
    // in TearDown.
    AppLogic* state = nullptr;
    HomeLogic* home = nullptr;
    MainWindow main;
};

} // namespace panel::test
