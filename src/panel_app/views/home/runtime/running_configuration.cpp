#include "panel_app/views/home/runtime/running_configuration.h"

#include "panel_app/domain/button/i_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/trigger/trigger.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/utils/extensions/string_extension.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/utils/logger/outside_text.h"
#include "panel_app/views/home/runtime/button_log_text.h"
#include "panel_app/views/home/runtime/button_runtime.h"
#include "panel_app/views/home/runtime/links/device_links.h"
#include "panel_app/views/home/runtime/periodic_timer.h"
#include "panel_app/views/home/runtime/received_text.h"
#include "panel_app/views/home/runtime/runtime_state.h"

#include <QScopeGuard>
#include <QTimer>

namespace panel {

namespace {

// One step of a trigger's sequence, to a device of `config`, the open configuration.
QCoro::Task<CommandOutcome> sendTriggerStep(DeviceLinks& links, const TouchConfig& config, const TriggerDeviceCommand& step)
{
    const TouchDevice* device = config.devices.find(step.device);
    return links.send(device,
        {
            .tag = QStringLiteral("[#responseTriggerDevice | %1)]").arg(device ? device->name : QString()),
            .command = step.command,
            .waitResponse = true,
            .triggerStep = true,
            .delayBeforeSend = Timings::current().recordSecond * std::max(0, step.delayTime),
            .priority = SendPriority::background,
        });
}

// The sequences of one trigger's link that run now, and the receipts of its
// command that came meanwhile and started nothing.
struct TriggerSequences {
    // Two receipts of the command start two sequences side by side; a
    // controller that repeats its command while a device is slow needs a
    // few more. Past this many, each receipt would queue its steps on a
    // device's link behind the others: a flood of the command from the
    // network would keep the device busy for hours and the log growing.
    static constexpr int maxRunning = 4;

    int running = 0;
    qint64 dropped = 0;
};

// The steps of one receipt of a trigger's command, one after the other, while
// the configuration it came in stays open.
QCoro::Task<> runTriggerSteps(std::weak_ptr<DeviceLinks> links, std::shared_ptr<Trigger> trigger, std::shared_ptr<TouchConfig> config,
    std::shared_ptr<TriggerSequences> sequences)
{
    // The receipts left out while this one ran are told once, when it ends.
    const auto ended = qScopeGuard([&sequences, &trigger] {
        --sequences->running;
        if (const qint64 dropped = std::exchange(sequences->dropped, 0); dropped > 0) {
            Log::warning(QStringLiteral("The trigger %1 received its command %2 more times while %3 of its sequences ran: those started nothing.")
                             .arg(trigger->name)
                             .arg(dropped)
                             .arg(TriggerSequences::maxRunning));
        }
    });
    const QList<TriggerDeviceCommand> steps = trigger->deviceCommandList;
    for (const TriggerDeviceCommand& step : steps) {
        QCoro::Task<CommandOutcome> sending;
        {
            // Held only while the step starts: the links end with their owner.
            const std::shared_ptr<DeviceLinks> live = links.lock();
            if (!live || live->openConfig() != config)
                co_return;
            sending = sendTriggerStep(*live, *config, step);
        }
        co_await std::move(sending);
    }
}

// What a trigger does with a text its link receives. It reads the trigger by
// its UUID in the configuration open when the text arrives, so a trigger
// that left it does nothing.
std::function<void(const QString&)> triggerHandler(std::weak_ptr<DeviceLinks> links, QString uuid)
{
    auto sequences = std::make_shared<TriggerSequences>();
    return [links = std::move(links), uuid = std::move(uuid), sequences](const QString& text) {
        const std::shared_ptr<DeviceLinks> live = links.lock();
        const std::shared_ptr<TouchConfig> config = live ? live->openConfig() : nullptr;
        const std::shared_ptr<Trigger>* current = config ? config->triggers.find(uuid) : nullptr;
        // Compared as a device's reply is: a sender that ends its command
        // with CR LF (a room scheduler, a control system) is heard too.
        const bool command = live && current && *current && ReceivedText::matches(text, (*current)->command);
        // A receipt past the bound is counted, not logged: a flood writes
        // one line per sequence that ends.
        if (command && sequences->running >= TriggerSequences::maxRunning) {
            ++sequences->dropped;
            return;
        }
        Log::info(QStringLiteral("responseTrigger onReceived----: ") + Log::quoted(StringExtension::escape(OutsideText::capped(text))));
        if (!command)
            return;
        ++sequences->running;
        detach(runTriggerSteps(links, *current, config, sequences));
    };
}

// The keep-alive is an exchange of its own on the device's link: it waits
// for its reply (or the reply limit), so a late answer is never taken for
// the reply of the next command. `pending` is the timer's: it stays set
// until this exchange has ended.
QCoro::Task<> keepAliveTick(QCoro::Task<CommandOutcome> exchange, std::shared_ptr<bool> pending)
{
    // Cleared however the exchange ends, the matrix rule's error included.
    const std::unique_ptr<bool, void (*)(bool*)> clearing(pending.get(), [](bool* flag) { *flag = false; });
    co_await std::move(exchange);
}

// One button's refresh query; the button stays pending until it has ended.
QCoro::Task<> awaitRefresh(std::shared_ptr<RunningConfiguration::PendingRefreshes> pending, std::shared_ptr<ITouchButton> button, QCoro::Task<> query)
{
    // Cleared however the query ends, the matrix rule's error included.
    const auto clearing = qScopeGuard([&pending, &button] { pending->erase(button); });
    co_await std::move(query);
}

} // namespace

RunningConfiguration::RunningConfiguration(QObject& context, std::shared_ptr<const RuntimeState> state, std::shared_ptr<DeviceLinks> links,
    std::shared_ptr<ButtonRuntime> buttons)
    : m_context(context)
    , m_state(std::move(state))
    , m_links(std::move(links))
    , m_buttons(std::move(buttons))
{
}

RunningConfiguration::~RunningConfiguration() = default;

bool RunningConfiguration::editable() const
{
    return m_state->editable;
}

QCoro::Task<> RunningConfiguration::releaseAll()
{
    stopConfigurationWork();
    return m_links->releaseAll();
}

void RunningConfiguration::startOrStopRefreshTimer()
{
    const std::shared_ptr<TouchConfig> config = m_state->openConfig;
    if (!config || editable()) {
        m_refreshTimer.reset();
        return;
    }
    if (m_refreshTimer)
        return;
    int seconds = config->stateRefreshInterval.value_or(TouchConfig::defaultStateRefreshInterval);
    if (seconds <= 0) {
        Log::warning(QStringLiteral("The state refresh interval %1 is not above 0: refreshing every %2 s.")
                         .arg(seconds)
                         .arg(TouchConfig::defaultStateRefreshInterval));
        seconds = TouchConfig::defaultStateRefreshInterval;
    }
    m_runningConfig = config;
    m_refreshTimer = periodicTimer(Timings::current().recordSecond * seconds, &m_context, [this] {
        if (!m_state->openConfig || editable()) {
            // Deleted after this handler has returned.
            m_refreshTimer.release()->deleteLater();
            return;
        }
        detach(refreshState());
    });
}

QCoro::Task<> RunningConfiguration::refreshState()
{
    if (editable())
        co_return;
    Log::info(QStringLiteral("Refreshing status for all SetAndGetTouchButton and SinkTouchButton..."));
    const std::shared_ptr<TouchPage> page = m_state->shownPage;
    if (!page || !page->layout)
        co_return;
    const QList<std::shared_ptr<TouchLayoutElement>> elements = page->layout->elements;
    for (const std::shared_ptr<TouchLayoutElement>& element : elements) {
        const std::shared_ptr<ITouchButton> button = element ? element->button : nullptr;
        auto setAndGet = std::dynamic_pointer_cast<SetAndGetTouchButton>(button);
        auto sink = setAndGet ? nullptr : std::dynamic_pointer_cast<SinkTouchButton>(button);
        if (!setAndGet && !sink)
            continue;
        // The refresh never waits for its queries; but while a button's last
        // query still waits for its reply (a device that does not answer),
        // queueing another behind it would only grow, and a press on that
        // device would wait behind them all.
        // A device that refused its link is left alone while it pauses:
        // not even the query's lines are written.
        if (m_links->leavesAlone(setAndGet ? setAndGet->device : sink->device))
            continue;
        if (m_pendingRefreshes->contains(button)) {
            Log::debug(QStringLiteral("The button %1 still waits for its last refresh, this one is left out.").arg(ButtonLogText::describe(*button)));
            continue;
        }
        m_pendingRefreshes->insert(button);
        QCoro::Task<> query
            = setAndGet ? m_buttons->refreshSetAndGetButton(std::move(setAndGet)) : m_buttons->refreshSinkButton(std::move(sink), page);
        detach(awaitRefresh(m_pendingRefreshes, button, std::move(query)));
    }
}

void RunningConfiguration::startKeepAlive()
{
    stopKeepAlive();
    subscribeBroadcast();
    Log::info(QStringLiteral("start KeepAlive"));
    const std::shared_ptr<TouchConfig> config = m_state->openConfig;
    if (!config)
        return;
    m_runningConfig = config;
    for (const auto& [uuid, device] : config->devices) {
        if (StringExtension::strip(device.activateCommands).isEmpty())
            continue;
        if (device.survivalInterval <= 0) {
            Log::warning(QStringLiteral("The keep-alive interval %1 of the device %2 is not above 0: no keep-alive for it.")
                             .arg(device.survivalInterval)
                             .arg(device.name));
            continue;
        }
        // The device as the keep-alive started: shared, so a tick copies nothing.
        const auto kept = std::make_shared<const TouchDevice>(device);
        auto pending = std::make_shared<bool>(false);
        // The tick's line never changes while the timer runs. A default
        // set-only button of the timer's own and the device's name make the
        // log tag of its commands.
        const QString tickLine = QStringLiteral("device-%1:cmd:%2----time:%3").arg(kept->name, kept->activateCommands).arg(kept->survivalInterval);
        const auto tagButton = std::make_shared<const SetOnlyTouchButton>();
        const QString tag = ButtonLogText::commandTag(*tagButton, kept->name);
        m_keepAliveTimers.push_back(
            periodicTimer(Timings::current().recordSecond * device.survivalInterval, &m_context, [this, kept, pending, tickLine, tagButton, tag] {
                // A device that refused its link is left alone while it
                // pauses, its tick counted, not logged: hundreds of such
                // ticks a second would fill the log.
                if (m_links->leavesAlone(kept.get()))
                    return;
                Log::info(tickLine);
                // The tick never waits for its command; but while the previous
                // one still waits for its reply (an interval shorter than the
                // reply limit), queueing another behind it would only grow.
                if (*pending) {
                    Log::debug(QStringLiteral("device-%1: the previous keep-alive still waits for its reply, this one is left out.").arg(kept->name));
                    return;
                }
                *pending = true;
                QCoro::Task<CommandOutcome> exchange
                    = m_links->send(kept.get(), {.tag = tag, .command = kept->activateCommands, .priority = SendPriority::background});
                detach(keepAliveTick(std::move(exchange), pending));
            }));
    }
}

void RunningConfiguration::stopKeepAlive()
{
    Log::info(QStringLiteral("stop KeepAlive"));
    unSubscribeBroadcast();
    m_keepAliveTimers.clear();
}

void RunningConfiguration::endWorkOfReplacedConfiguration()
{
    if (!m_runningConfig)
        return;
    const std::shared_ptr<TouchConfig> open = m_state->openConfig;
    // Compared by ownership: a configuration that is gone never equals the
    // next one, even when that is none.
    if (m_runningConfig->owner_before(open) || open.owner_before(*m_runningConfig))
        stopConfigurationWork();
}

void RunningConfiguration::stopConfigurationWork()
{
    if (!m_runningConfig)
        return;
    m_runningConfig.reset();
    stopKeepAlive();
    if (m_refreshTimer) {
        // This may run inside the timer's own tick: deleted once it has returned.
        m_refreshTimer->stop();
        m_refreshTimer.release()->deleteLater();
    }
}

void RunningConfiguration::subscribeBroadcast()
{
    unSubscribeBroadcast();
    const std::shared_ptr<TouchConfig> config = m_state->openConfig;
    QStringList uuids;
    if (config) {
        for (const auto& [uuid, trigger] : config->triggers) {
            if (trigger)
                uuids << trigger->uuid;
        }
    }
    // Clients of triggers that left the configuration are closed and dropped.
    m_links->dropTriggersExcept(uuids);
    if (!config)
        return;
    for (const auto& [uuid, trigger] : config->triggers) {
        if (trigger)
            detach(m_links->listen(trigger, triggerHandler(m_links, trigger->uuid)));
    }
}

void RunningConfiguration::unSubscribeBroadcast()
{
    m_links->closeTriggers();
}

} // namespace panel
