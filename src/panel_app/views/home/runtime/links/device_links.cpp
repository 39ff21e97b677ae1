#include "panel_app/views/home/runtime/links/device_links.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/trigger/trigger.h"
#include "panel_app/domain/value/enum_names.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/home/runtime/links/link_clients.h"
#include "panel_app/views/home/runtime/links/trigger_receipts.h"
#include "panel_app/views/home/runtime/runtime_state.h"

#include <QTimer>

namespace panel {

namespace {

QCoro::Task<> disconnectOne(std::shared_ptr<IClient> client)
{
    QCoro::Task<> disconnecting = client->disconnect();
    co_await std::move(disconnecting);
}

QCoro::Task<> disconnectAll(QList<std::shared_ptr<IClient>> clients)
{
    for (const std::shared_ptr<IClient>& client : clients) {
        QCoro::Task<> disconnecting = client->disconnect();
        co_await std::move(disconnecting);
    }
}

QCoro::Task<bool> noLoginToWaitFor()
{
    co_return true;
}

// Holds the client while its login is waited for.
QCoro::Task<bool> waitLoginOf(std::shared_ptr<IClient> client, std::chrono::milliseconds limit)
{
    QCoro::Task<bool> login = client->waitLogin(limit);
    co_return co_await std::move(login);
}

// What opening a trigger's link needs besides the client, for its first
// attempt and for every one after it. The link's own handlers keep it: it
// holds the links and their pool weakly, as the pool holds the link.
struct TriggerLinkOpening {
    std::weak_ptr<const DeviceLinks> links;
    std::shared_ptr<RepeatedFailures> failures;
    ExceptionNotifier notify;
    QString uuid;
    QString tag;
    QString endpoint;
};

// One attempt to open a trigger's link. A failure to connect is logged in
// full once, then counted, shown once an outage, and the next attempt comes
// 10 s later; a refused login drops the link instead, as a wrong password
// tried every 10 s would lock the account. An attempt that the triggers'
// close or the link's replacement overtook ends without a word.
QCoro::Task<> openTriggerLinkOnce(TriggerLinkOpening how, std::shared_ptr<IClient> client, quint64 stops)
{
    std::weak_ptr<TriggerClientPool> pool;
    std::shared_ptr<TriggerLinkKeeping> keeping;
    {
        // Not held while the attempt waits.
        const std::shared_ptr<const DeviceLinks> alive = how.links.lock();
        const std::optional<TriggerClientPool::Entry> entry = alive ? alive->triggerClients()->find(how.uuid) : std::nullopt;
        if (!entry || entry->client != client)
            co_return;
        pool = alive->triggerClients();
        keeping = entry->keeping;
    }
    LinkOpening opening{
        .tag = how.tag,
        .endpoint = how.endpoint,
        .notify =
            [notify = how.notify, keeping](const QString& message) {
                if (!std::exchange(keeping->failureShown, true))
                    notify(message);
            },
        .drop = [keeping] { keeping->reopen.start(Timings::current().triggerReopen); },
        .letGo =
            [links = how.links, uuid = how.uuid, raw = client.get(), stops] {
                const std::shared_ptr<const DeviceLinks> alive = links.lock();
                if (!alive || alive->triggerStops() != stops)
                    return true;
                const std::optional<TriggerClientPool::Entry> current = alive->triggerClients()->find(uuid);
                return !current || current->client.get() != raw;
            },
        .failures = how.failures.get(),
    };
    QCoro::Task<bool> connecting = LinkOpen::connect(client, opening);
    if (!co_await std::move(connecting))
        co_return;
    keeping->failureShown = false;
    opening.drop = [pool, uuid = how.uuid, raw = client.get()] {
        if (const std::shared_ptr<TriggerClientPool> held = pool.lock())
            held->removeIfSame(uuid, raw);
    };
    QCoro::Task<bool> login = LinkOpen::login(client, opening);
    if (co_await std::move(login))
        keeping->open = true;
}

// The reopening timer's tick (the triggers' close stops it): the link opens
// again, unless it is open already.
void reopenTriggerLink(const TriggerLinkOpening& how, const std::weak_ptr<IClient>& closed)
{
    const std::shared_ptr<const DeviceLinks> alive = how.links.lock();
    const std::shared_ptr<IClient> client = closed.lock();
    if (!alive || !client || client->isConnected())
        return;
    detach(openTriggerLinkOnce(how, client, alive->triggerStops()));
}

// The link closed by itself (its peer, a broken network, its read budget):
// it opens again after the pause. The program's own closes come after the
// link's keeping was told, and are not followed.
void followTriggerLinkClose(const TriggerLinkOpening& how, const std::weak_ptr<IClient>& closed)
{
    const std::shared_ptr<const DeviceLinks> alive = how.links.lock();
    const std::shared_ptr<IClient> client = closed.lock();
    if (!alive || !client)
        return;
    const std::optional<TriggerClientPool::Entry> entry = alive->triggerClients()->find(how.uuid);
    if (!entry || entry->client != client || !std::exchange(entry->keeping->open, false))
        return;
    Log::warning(QStringLiteral("%1 The link to %2 closed: it opens again in %3 ms.")
                     .arg(how.tag, Log::quoted(how.endpoint))
                     .arg(Timings::current().triggerReopen.count()));
    entry->keeping->reopen.start(Timings::current().triggerReopen);
}

// What the trigger hears of its link: over TCP and Telnet a stream, cut
// into receipts; a UDP datagram is one receipt as it is.
std::function<void(const QString&)> receiptsOf(Protocol protocol, std::function<void(const QString&)> onReceived)
{
    if (protocol == Protocol::udp)
        return onReceived;
    const Timings& timings = Timings::current();
    auto receipts = std::make_shared<TriggerReceipts>(protocol == Protocol::telnet ? timings.replyQuietTelnet : timings.replyQuietTcpUdp,
        std::move(onReceived));
    return [receipts](const QString& chunk) { receipts->take(chunk); };
}

QCoro::Task<> openTriggerLink(TriggerLinkOpening how, std::shared_ptr<TriggerClientPool> pool, std::shared_ptr<Trigger> trigger,
    std::function<void(const QString&)> onReceived)
{
    how.tag = QStringLiteral("[#%1(%2 | %3)]").arg(enumText(trigger->protocol), trigger->address(), trigger->name);
    how.uuid = trigger->uuid;
    if (!trigger->isValidAddress()) {
        Log::error(QStringLiteral("%1 Invalid address: %2:%3.").arg(how.tag, trigger->ip).arg(trigger->port));
        how.notify(QStringLiteral("Can't send message to target device, the address is empty or invalid."));
        co_return;
    }
    how.endpoint = LinkClients::endpointOf(trigger->ip, trigger->port).toString();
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
            if (how.links.expired())
                co_return;
        }
    }
    if (!client) {
        Log::info(QStringLiteral("%1 client is null %2").arg(how.tag, Log::quoted(how.endpoint)));
        client = LinkClients::forTrigger(*trigger);
        pool->put(trigger->uuid, settings, client);
        // Held weakly by the link's own handlers: the pool holds the link.
        const std::weak_ptr<IClient> weak = client;
        QTimer* reopen = &pool->find(trigger->uuid)->keeping->reopen;
        QObject::connect(reopen, &QTimer::timeout, reopen, [how, weak] { reopenTriggerLink(how, weak); });
        LinkEvents* events = &client->events();
        QObject::connect(events, &LinkEvents::disconnected, events, [how, weak] { followTriggerLinkClose(how, weak); });
    }
    // The trigger's one handler on its client: a new one replaces the one
    // before, and the log and the sends hear the client beside it.
    LinkEvents* events = &client->events();
    pool->hear(trigger->uuid, QObject::connect(events, &LinkEvents::received, events, receiptsOf(trigger->protocol, std::move(onReceived))));

    if (client->isConnected())
        co_return;
    // A new start shows a failure again.
    pool->find(trigger->uuid)->keeping->failureShown = false;
    quint64 stops = 0;
    if (const std::shared_ptr<const DeviceLinks> alive = how.links.lock())
        stops = alive->triggerStops();
    else
        co_return;
    QCoro::Task<> opening = openTriggerLinkOnce(how, client, stops);
    co_await std::move(opening);
}

} // namespace

DeviceLinks::DeviceLinks(std::shared_ptr<const RuntimeState> state, ExceptionNotifier notify)
    : m_state(std::move(state))
    , m_notify(std::move(notify))
{
}

const std::shared_ptr<TouchConfig>& DeviceLinks::openConfig() const
{
    return m_state->openConfig;
}

QCoro::Task<CommandOutcome> DeviceLinks::send(const std::optional<QString>& deviceUuid, DeviceCommandRequest request)
{
    const std::shared_ptr<TouchConfig>& config = openConfig();
    return send(config && deviceUuid ? config->devices.find(*deviceUuid) : nullptr, std::move(request));
}

QCoro::Task<CommandOutcome> DeviceLinks::send(const TouchDevice* device, DeviceCommandRequest request)
{
    // Not a coroutine: the device is the pool's record before anything waits.
    request.device = device ? m_devices->record(*device) : nullptr;
    return DeviceCommandPath::send(m_devices, std::move(request), m_notify);
}

bool DeviceLinks::leavesAlone(const TouchDevice* device)
{
    LinkPauses& pauses = m_devices->pauses();
    if (!device || pauses.isEmpty())
        return false;
    return pauses.leavesAlone(LinkPauses::keyOf(device->uuid, LinkClients::endpointOf(device->ip, device->port).toString()));
}

bool DeviceLinks::leavesAlone(const std::optional<QString>& deviceUuid)
{
    const std::shared_ptr<TouchConfig>& config = openConfig();
    if (!config || !deviceUuid || m_devices->pauses().isEmpty())
        return false;
    return leavesAlone(config->devices.find(*deviceUuid));
}

QCoro::Task<bool> DeviceLinks::waitLogin(const TouchDevice& device, std::chrono::milliseconds limit)
{
    // Not a coroutine: the device is read before anything waits.
    const std::shared_ptr<IClient> client = m_devices->find(device);
    if (device.protocol != Protocol::telnet || !client || !client->isConnected())
        return noLoginToWaitFor();
    return waitLoginOf(client, limit);
}

QCoro::Task<> DeviceLinks::listen(std::shared_ptr<Trigger> trigger, std::function<void(const QString&)> onReceived)
{
    return openTriggerLink({.links = weak_from_this(), .failures = m_triggerFailures, .notify = m_notify}, m_triggers, std::move(trigger),
        std::move(onReceived));
}

void DeviceLinks::dropTriggersExcept(const QStringList& uuids)
{
    for (const std::shared_ptr<IClient>& client : m_triggers->takeAllExcept(uuids))
        detach(disconnectOne(client));
}

void DeviceLinks::closeTriggers()
{
    ++m_triggerStops;
    for (const TriggerClientPool::Entry& entry : m_triggers->entries()) {
        // Told first: the close that follows is the program's own.
        entry.keeping->open = false;
        entry.keeping->reopen.stop();
        detach(disconnectOne(entry.client));
    }
}

void DeviceLinks::disconnectDevices()
{
    m_devices->letGo();
    for (const std::shared_ptr<IClient>& client : m_devices->snapshot())
        detach(disconnectOne(client));
}

QCoro::Task<> DeviceLinks::releaseAll()
{
    ++m_releases;
    // The pool lets go at once: a command that comes meanwhile builds a new
    // client instead of using one that is being closed.
    QList<std::shared_ptr<IClient>> devices = m_devices->takeAll();
    closeTriggers();
    return disconnectAll(std::move(devices));
}

} // namespace panel
