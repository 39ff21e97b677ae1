/*
 * Gives tests of the home controller a fresh application state, a registered controller and a log,
 * and takes them down after each test. A test loads devices and pages with open, which also
 * selects the first page, then taps cells directly on the controller and reads the outcome from
 * the toasts or the log. The log and the error handler are set up before the state, and the state
 * before the controller that works on it.
 */
#pragma once

#include "panel_app/app/app_logic.h"
#include "panel_app/app/root/home_registration.h"
#include "panel_app/domain/button/i_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/domain/device/touch_device.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/views/home/home_logic.h"

#include "app/app_test_helpers.h"
#include "platform/ui/ui_test.h"
#include "support/wait.h"
#include "views/home/touch_config_builders.h"

#include <QLabel>

#include <memory>

namespace panel::test {

// The application state and the home controller in preview mode over a
// window whose overlay shows the toasts; the log in memory.
class HomeTest : public UiTest, protected TouchConfigBuilders {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Timings timings = Timings::current();
        timings.recordSecond = std::chrono::milliseconds(50);
        timings.settleRequery = std::chrono::milliseconds(50);
        timings.replyLimit = std::chrono::milliseconds(1500);
        timings.telnetSendPause = std::chrono::milliseconds(1);
        timings.releaseSendPause = std::chrono::milliseconds(1);
        // A toast stays for a minute, far longer than a test should take, so its text can still be
        // read when the checks run.
        timings.toastShowTime = std::chrono::milliseconds(60000);
        timings.themeNotifyDelay = std::chrono::milliseconds(1);
        Timings::set(timings);
        LogFactory::init(tempPath());
        setErrorHandler(&AppLogic::reportError);
        // The container takes ownership and hands back a reference, so the plain pointer kept here
        // is valid only until TearDown resets the container.
        state = &StateContainer::instance().put(std::make_unique<AppLogic>());
        state->setEditable(false);
        home = &registerHome();
    }

    void TearDown() override
    {
        // The state goes first, while the log and the error handler are still there for anything
        // its destruction reports.
        StateContainer::instance().reset();
        runTask(LogFactory::destroy());
        setErrorHandler({});
        UiTest::TearDown();
    }

    // The messages of the toasts shown, oldest first.
    QStringList toastTexts() const
    {
        QStringList texts;
        const QList<QLabel*> labels = host->findChildren<QLabel*>(QStringLiteral("toast-message"));
        for (auto it = labels.rbegin(); it != labels.rend(); ++it)
            texts << (*it)->text();
        // The result is ordered by text, so an expected list has to be written in that order too.
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    qsizetype toastCount() const { return host->findChildren<QLabel*>(QStringLiteral("toast-message")).size(); }

    // Opens a configuration of these devices and pages; the first page is shown.
    std::shared_ptr<TouchConfig> open(QList<TouchDevice> devices, QList<std::shared_ptr<TouchPage>> pages = {})
    {
        auto config = std::make_shared<TouchConfig>();
        for (TouchDevice& each : devices)
            config->devices.insert(each.uuid, each);
        config->pages = std::move(pages);
        runTask(state->setConfig(config));
        // Without pages nothing is selected, and a test that needs only devices can leave the
        // pages out.
        if (!config->pages.isEmpty())
            home->onPageSelected(config->pages.first());
        return config;
    }

    void tap(const std::shared_ptr<TouchLayoutElement>& cell, LayoutElementTapType type = LayoutElementTapType::action)
    {
        // Goes straight to the controller without a widget, so the cell need not be visible or
        // even drawn.
        home->onLayoutElementTapEvent(type, cell);
    }

    static bool logged(const QString& message, std::optional<LogLevel> level = std::nullopt) { return findLogged(message, level).has_value(); }
    // Whether a logged event (message, error and stack) holds `part`.
    static bool loggedContaining(const QString& part, std::optional<LogLevel> level = std::nullopt) { return test::loggedContaining(part, level); }

    AppLogic* state = nullptr;
    HomeLogic* home = nullptr;
};

} // namespace panel::test
