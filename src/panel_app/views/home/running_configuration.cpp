#include "panel_app/views/home/running_configuration.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/domain/button/i_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/trigger/trigger.h"
#include "panel_app/modules/transmission/tcp_client.h"
#include "panel_app/modules/transmission/telnet_client.h"
#include "panel_app/modules/transmission/udp_client.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/utils/extensions/string_extension.h"
#include "panel_app/utils/helper/ipv4_address.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/utils/logger/outside_text.h"
#include "panel_app/views/home/button_log_text.h"
#include "panel_app/views/home/button_runtime.h"
#include "panel_app/views/home/home_logic.h"
#include "panel_app/views/home/periodic_timer.h"

#include <QScopeGuard>
#include <QTimer>

namespace panel {

namespace {

QCoro::Task<> disconnectAll(QList<std::shared_ptr<IClient>> clients)
{
    for (const std::shared_ptr<IClient>& client : clients) {
        QCoro::Task<> disconnecting = client->disconnect();
        co_await std::move(disconnecting);
    }
}

QCoro::Task<> disconnectOne(std::shared_ptr<IClient> client)
{
    QCoro::Task<> disconnecting = client->disconnect();
    co_await std::move(disconnecting);
}

// The endpoint of a trigger's own link, from the plain form of its address.
Endpoint triggerEndpoint(const Trigger& trigger)
{
    return Endpoint(Ipv4Address::plainForm(trigger.ip).value_or(trigger.ip), trigger.port);
}

std::shared_ptr<IClient> makeTriggerClient(const Trigger& trigger)
{
    const Endpoint endpoint = triggerEndpoint(trigger);
    switch (trigger.protocol) {
    case Protocol::telnet:
        return std::make_shared<TelnetClient>(endpoint, trigger.password, trigger.username);
    case Protocol::tcp:
        return std::make_shared<TcpClient>(endpoint);
    case Protocol::udp:
        // Listens on the trigger's own port.
        return std::make_shared<UdpClient>(endpoint, trigger.port);
    }
    return nullptr;
}

QCoro::Task<CommandOutcome> responseTriggerDevice(QPointer<HomeLogic> home, QString deviceUuid, QString command, int delaySeconds)
{
    const std::shared_ptr<TouchConfig> config = home->openConfig();
    const TouchDevice* device = config ? config->devices.find(deviceUuid) : nullptr;
    DeviceCommandRequest request{
        .tag = QStringLiteral("[#responseTriggerDevice | %1)]").arg(device ? device->name : QString()),
        .device = device ? home->running().deviceClients()->record(*device) : nullptr,
        .command = std::move(command),
        .waitResponse = true,
        .triggerStep = true,
        .delayBeforeSend = Timings::current().recordSecond * std::max(0, delaySeconds),
        .priority = SendPriority::background,
    };
    QCoro::Task<CommandOutcome> sending = DeviceCommandPath::send(home->running().deviceClients(), std::move(request), &HomeLogic::notifyException);
    co_return co_await std::move(sending);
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

// The steps of one receipt of a trigger's command, one after the other.
QCoro::Task<> runTriggerSteps(QPointer<HomeLogic> home, std::shared_ptr<Trigger> trigger, std::shared_ptr<TouchConfig> config,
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
        if (!home || home->openConfig() != config)
            co_return;
        QCoro::Task<CommandOutcome> sending = responseTriggerDevice(home, step.device, step.command, step.delayTime);
        co_await std::move(sending);
    }
}

QCoro::Task<> responseTrigger(QPointer<HomeLogic> home, std::shared_ptr<Trigger> trigger)
{
    const QString tag = QStringLiteral("[#%1(%2 | %3)]").arg(enumText(trigger->protocol), trigger->address(), trigger->name);
    if (!trigger->isValidAddress()) {
        Log::error(QStringLiteral("%1 Invalid address: %2:%3.").arg(tag, trigger->ip).arg(trigger->port));
        HomeLogic::notifyException(QStringLiteral("Can't send message to target device, the address is empty or invalid."));
        co_return;
    }
    const std::shared_ptr<TriggerClientPool> pool = home->running().triggerClients();
    const QString endpoint = triggerEndpoint(*trigger).toString();
    const TriggerLinkSettings settings = TriggerLinkSettings::of(*trigger);

    std::shared_ptr<IClient> client;
    if (const std::optional<TriggerClientPool::Entry> entry = pool->find(trigger->uuid)) {
        client = entry->client;
        if (entry->settings != settings) {
            // The trigger was edited: its old link goes first, so a UDP port
            // is free again before the new client binds it.
            pool->removeIfSame(trigger->uuid, client.get());
            QCoro::Task<> closing = disconnectOne(client);
            co_await std::move(closing);
            client.reset();
            if (!home)
                co_return;
        }
    }
    if (!client) {
        Log::info(QStringLiteral("%1 client is null %2").arg(tag, Log::quoted(endpoint)));
        client = makeTriggerClient(*trigger);
        pool->put(trigger->uuid, settings, client);
    }

    // The handler reads the trigger by its UUID in the configuration open
    // when the text arrives, so a trigger that left it does nothing.
    const QString uuid = trigger->uuid;
    auto sequences = std::make_shared<TriggerSequences>();
    // The trigger's one handler on its client: a new one replaces the one
    // before, and the log and the sends hear the client beside it.
    LinkEvents* events = &client->events();
    pool->hear(uuid, QObject::connect(events, &LinkEvents::received, events, [home, uuid, sequences](const QString& text) {
        const std::shared_ptr<TouchConfig> config = home ? home->openConfig() : nullptr;
        const std::shared_ptr<Trigger>* current = config ? config->triggers.find(uuid) : nullptr;
        const bool command = home && current && *current && text == (*current)->command;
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
        detach(runTriggerSteps(home, *current, config, sequences));
    }));

    if (client->isConnected())
        co_return;
    Log::info(QStringLiteral("%1 Connecting to %2...").arg(tag, Log::quoted(endpoint)));
    QCoro::Task<ConnectionResult> connecting = client->connect();
    const ConnectionResult connection = co_await std::move(connecting);
    if (!connection.isOk()) {
        pool->removeIfSame(uuid, client.get());
        Log::error(QStringLiteral("%1 Failed to connect to %2.").arg(tag, Log::quoted(endpoint)),
            {.error = connection.message.value_or(connection.toString()), .stackTrace = connection.stackTrace});
        HomeLogic::notifyException(QStringLiteral("Failed to connect to ") + endpoint);
        co_return;
    }
    Log::info(QStringLiteral("%1 Connected to %2.").arg(tag, Log::quoted(endpoint)));
    QCoro::Task<bool> login = client->waitLogin();
    if (!co_await std::move(login)) {
        pool->removeIfSame(uuid, client.get());
        Log::error(QStringLiteral("%1 Failed to log in to %2.").arg(tag, Log::quoted(endpoint)));
        HomeLogic::notifyException(QStringLiteral("Failed to log in to ") + endpoint);
        QCoro::Task<> closing = disconnectOne(client);
        co_await std::move(closing);
    }
}

// The keep-alive is an exchange of its own on the device's link: it waits
// for its reply (or the reply limit), so a late answer is never taken for
// the reply of the next command. `pending` is the timer's: it stays set
// until this exchange has ended.
QCoro::Task<> keepAliveTick(std::shared_ptr<DeviceClientPool> pool, std::shared_ptr<const TouchDevice> device, QString tag,
    std::shared_ptr<bool> pending)
{
    // Cleared however the exchange ends, the matrix rule's error included.
    const std::unique_ptr<bool, void (*)(bool*)> clearing(pending.get(), [](bool* flag) { *flag = false; });
    DeviceCommandRequest request{.tag = tag,
        .device = pool->record(*device),
        .command = device->activateCommands,
        .priority = SendPriority::background};
    QCoro::Task<CommandOutcome> sending = DeviceCommandPath::send(std::move(pool), std::move(request), &HomeLogic::notifyException);
    co_await std::move(sending);
}

// One button's refresh query; the button stays pending until it has ended.
QCoro::Task<> awaitRefresh(std::shared_ptr<RunningConfiguration::PendingRefreshes> pending, std::shared_ptr<ITouchButton> button, QCoro::Task<> query)
{
    // Cleared however the query ends, the matrix rule's error included.
    const auto clearing = qScopeGuard([&pending, &button] { pending->erase(button); });
    co_await std::move(query);
}

} // namespace

RunningConfiguration::RunningConfiguration(HomeLogic& home)
    : m_home(home)
{
}

RunningConfiguration::~RunningConfiguration() = default;

bool RunningConfiguration::editable() const
{
    const AppLogic* state = m_home.state();
    return state && state->editable();
}

QCoro::Task<> RunningConfiguration::releaseAll()
{
    ++m_releases;
    stopConfigurationWork();
    // The pool lets go at once: a command that comes meanwhile builds a new
    // client instead of using one that is being closed.
    QList<std::shared_ptr<IClient>> devices = m_deviceClients->takeAll();
    const QList<std::shared_ptr<IClient>> triggers = m_triggerClients->snapshot();
    for (const std::shared_ptr<IClient>& client : triggers)
        detach(disconnectOne(client));
    QCoro::Task<> disconnecting = disconnectAll(std::move(devices));
    co_await std::move(disconnecting);
}

void RunningConfiguration::disconnectDevices()
{
    for (const std::shared_ptr<IClient>& client : m_deviceClients->snapshot())
        detach(disconnectOne(client));
}

QCoro::Task<CommandOutcome> RunningConfiguration::response(const ITouchButton& button, const std::optional<QString>& deviceUuid, const QString& name,
    const QString& command, bool waitResponse, SendPriority priority)
{
    const std::shared_ptr<TouchConfig> config = m_home.openConfig();
    const TouchDevice* device = config && deviceUuid ? config->devices.find(*deviceUuid) : nullptr;
    DeviceCommandRequest request{
        .tag = ButtonLogText::commandTag(button, name),
        .device = device ? m_deviceClients->record(*device) : nullptr,
        .command = command,
        .waitResponse = waitResponse,
        .priority = priority,
    };
    return DeviceCommandPath::send(m_deviceClients, std::move(request), &HomeLogic::notifyException);
}

quint64 RunningConfiguration::nextQueryGeneration()
{
    return ++m_queryCounter;
}

bool RunningConfiguration::acceptQueryReply(const std::shared_ptr<SetAndGetTouchButton>& button, quint64 generation)
{
    std::erase_if(m_queryGenerations, [](const auto& entry) { return entry.first.expired(); });
    quint64& applied = m_queryGenerations[button];
    if (generation <= applied)
        return false;
    applied = generation;
    return true;
}

void RunningConfiguration::startOrStopRefreshTimer()
{
    const std::shared_ptr<TouchConfig> config = m_home.openConfig();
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
    m_refreshTimer = periodicTimer(Timings::current().recordSecond * seconds, &m_home, [this] {
        if (!m_home.openConfig() || editable()) {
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
    const std::shared_ptr<TouchPage> page = m_home.currentPage();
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
        if (m_pendingRefreshes->contains(button)) {
            Log::debug(QStringLiteral("The button %1 still waits for its last refresh, this one is left out.").arg(ButtonLogText::describe(*button)));
            continue;
        }
        m_pendingRefreshes->insert(button);
        QCoro::Task<> query = setAndGet ? ButtonRuntime::refreshSetAndGetButton(m_home, std::move(setAndGet))
                                        : ButtonRuntime::updateSinkButtonStatus(&m_home, std::move(sink), true);
        detach(awaitRefresh(m_pendingRefreshes, button, std::move(query)));
    }
}

void RunningConfiguration::startKeepAlive()
{
    stopKeepAlive();
    subscribeBroadcast();
    Log::info(QStringLiteral("start KeepAlive"));
    const std::shared_ptr<TouchConfig> config = m_home.openConfig();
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
            periodicTimer(Timings::current().recordSecond * device.survivalInterval, &m_home, [this, kept, pending, tickLine, tagButton, tag] {
                Log::info(tickLine);
                // The tick never waits for its command; but while the previous
                // one still waits for its reply (an interval shorter than the
                // reply limit), queueing another behind it would only grow.
                if (*pending) {
                    Log::debug(QStringLiteral("device-%1: the previous keep-alive still waits for its reply, this one is left out.").arg(kept->name));
                    return;
                }
                *pending = true;
                detach(keepAliveTick(m_deviceClients, kept, tag, pending));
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
    const std::shared_ptr<TouchConfig> open = m_home.openConfig();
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
    const std::shared_ptr<TouchConfig> config = m_home.openConfig();
    QStringList uuids;
    if (config) {
        for (const auto& [uuid, trigger] : config->triggers) {
            if (trigger)
                uuids << trigger->uuid;
        }
    }
    // Clients of triggers that left the configuration are closed and dropped.
    for (const std::shared_ptr<IClient>& client : m_triggerClients->takeAllExcept(uuids))
        detach(disconnectOne(client));
    if (!config)
        return;
    for (const auto& [uuid, trigger] : config->triggers) {
        if (trigger)
            detach(responseTrigger(&m_home, trigger));
    }
}

void RunningConfiguration::unSubscribeBroadcast()
{
    for (const std::shared_ptr<IClient>& client : m_triggerClients->snapshot())
        detach(disconnectOne(client));
}

} // namespace panel
