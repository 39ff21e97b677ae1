#pragma once

#include "panel_app/app/app_logic.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/touch_color.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/views/home/runtime/held_source.h"
#include "panel_app/views/home/runtime/panel_runtime.h"

#include "app/app_test_helpers.h"
#include "views/home/logging_test_fixture.h"
#include "views/home/touch_config_builders.h"

#include <memory>

namespace panel::test {

// The running panel alone, in preview mode, its side light and failure
// notice recorded: no application state, no home controller, no window.
// The log in memory.
class RuntimeTest : public LoggingTest, protected TouchConfigBuilders {
protected:
    void SetUp() override
    {
        LoggingTest::SetUp();
        Timings timings = Timings::current();
        timings.recordSecond = std::chrono::milliseconds(50);
        timings.settleRequery = std::chrono::milliseconds(50);
        timings.replyLimit = std::chrono::milliseconds(1500);
        timings.telnetSendPause = std::chrono::milliseconds(1);
        timings.releaseSendPause = std::chrono::milliseconds(1);
        Timings::set(timings);
        // Unexpected errors are written as the program writes them.
        setErrorHandler(&AppLogic::reportError);
        runtime = std::make_unique<PanelRuntime>(PanelRuntime::Ports{
            .sideLight = {.turnOn = [lights = m_lights](const TouchColor& color) { *lights << color.name; },
                .turnOff = [lights = m_lights] { *lights << QStringLiteral("off"); }},
            .failureNotice = [notices = m_notices](const QString& message) { *notices << message; },
        });
    }

    void TearDown() override
    {
        runTask(runtime->releaseAll());
        runtime.reset();
        setErrorHandler({});
        LoggingTest::TearDown();
    }

    // The side light's colours as it lit up, "off" as it went off.
    const QStringList& lights() const { return *m_lights; }
    void clearLights() { m_lights->clear(); }
    // The failures told, oldest first, and their count.
    QStringList noticeTexts() const { return *m_notices; }
    qsizetype noticeCount() const { return m_notices->size(); }
    void clearNotices() { m_notices->clear(); }

    // Opens a configuration of these devices and pages in the runtime; the
    // first page is shown and refreshed.
    std::shared_ptr<TouchConfig> open(QList<TouchDevice> devices, QList<std::shared_ptr<TouchPage>> pages = {})
    {
        auto config = std::make_shared<TouchConfig>();
        for (TouchDevice& each : devices)
            config->devices.insert(each.uuid, each);
        config->pages = std::move(pages);
        runtime->setOpenConfig(config);
        if (!config->pages.isEmpty())
            show(config->pages.first());
        return config;
    }
    // Shows the page, as the home controller does.
    void show(std::shared_ptr<TouchPage> shown)
    {
        runtime->showPage(std::move(shown));
        runtime->refreshShownPage();
    }
    void press(const std::shared_ptr<TouchLayoutElement>& cell) { runtime->press(cell->button); }
    void release(const std::shared_ptr<TouchLayoutElement>& cell) { runtime->release(cell->button); }

    static bool logged(const QString& message, std::optional<LogLevel> level = std::nullopt) { return findLogged(message, level).has_value(); }
    static bool loggedContaining(const QString& part, std::optional<LogLevel> level = std::nullopt) { return test::loggedContaining(part, level); }

    std::unique_ptr<PanelRuntime> runtime;

private:
    std::shared_ptr<QStringList> m_lights = std::make_shared<QStringList>();
    std::shared_ptr<QStringList> m_notices = std::make_shared<QStringList>();
};

} // namespace panel::test
