#include "panel_app/views/home/runtime/links/device_links.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/trigger/trigger.h"
#include "panel_app/domain/value/enum_names.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/home/runtime/links/link_clients.h"
#include "panel_app/views/home/runtime/runtime_state.h"

#include <QCoroTimer>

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

// A trigger's link that its read budget closed opens again after a pause:
// a trigger sends nothing that would open it, and would stay deaf for good.
// Not once the triggers were stopped meanwhile, or the link was replaced.
QCoro::Task<> reopenTriggerLink(std::weak_ptr<const DeviceLinks> links, std::shared_ptr<TriggerClientPool> pool, ExceptionNotifier notify,
    QString uuid, LinkOpening opening, std::weak_ptr<IClient> closed, quint64 stops)
{
    co_await QCoro::sleepFor(Timings::current().triggerReopen);
    const std::shared_ptr<const DeviceLinks> alive = links.lock();
    const std::shared_ptr<IClient> client = closed.lock();
    if (!alive || !client || alive->triggerStops() != stops || client->isConnected())
        co_return;
    const std::optional<TriggerClientPool::Entry> entry = pool->find(uuid);
    if (!entry || entry->client != client)
        co_return;
    Log::info(QStringLiteral("%1 The link to %2 opens again after its pause.").arg(opening.tag, Log::quoted(opening.endpoint)));
    opening.notify = std::move(notify);
    opening.drop = [pool, uuid, raw = client.get()] { pool->removeIfSame(uuid, raw); };
    QCoro::Task<bool> connecting = LinkOpen::connect(client, opening);
    if (!co_await std::move(connecting))
        co_return;
    QCoro::Task<bool> login = LinkOpen::login(client, opening);
    co_await std::move(login);
}

QCoro::Task<> openTriggerLink(std::weak_ptr<const DeviceLinks> links, std::shared_ptr<TriggerClientPool> pool, ExceptionNotifier notify,
    std::shared_ptr<Trigger> trigger, std::function<void(const QString&)> onReceived)
{
    const QString tag = QStringLiteral("[#%1(%2 | %3)]").arg(enumText(trigger->protocol), trigger->address(), trigger->name);
    if (!trigger->isValidAddress()) {
        Log::error(QStringLiteral("%1 Invalid address: %2:%3.").arg(tag, trigger->ip).arg(trigger->port));
        notify(QStringLiteral("Can't send message to target device, the address is empty or invalid."));
        co_return;
    }
    const QString endpoint = LinkClients::endpointOf(trigger->ip, trigger->port).toString();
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
            if (links.expired())
                co_return;
        }
    }
    if (!client) {
        Log::info(QStringLiteral("%1 client is null %2").arg(tag, Log::quoted(endpoint)));
        client = LinkClients::forTrigger(*trigger);
        pool->put(trigger->uuid, settings, client);
        LinkEvents* events = &client->events();
        QObject::connect(events, &LinkEvents::readBudgetClosed, events,
            [links, pool, notify, uuid = trigger->uuid, opening = LinkOpening{.tag = tag, .endpoint = endpoint}, closed = std::weak_ptr(client)] {
                const std::shared_ptr<const DeviceLinks> alive = links.lock();
                if (!alive)
                    return;
                Log::warning(QStringLiteral("%1 The trigger's link to %2 opens again in %3 ms.")
                                 .arg(opening.tag, Log::quoted(opening.endpoint))
                                 .arg(Timings::current().triggerReopen.count()));
                detach(reopenTriggerLink(links, pool, notify, uuid, opening, closed, alive->triggerStops()));
            });
    }
    // The trigger's one handler on its client: a new one replaces the one
    // before, and the log and the sends hear the client beside it.
    LinkEvents* events = &client->events();
    pool->hear(trigger->uuid, QObject::connect(events, &LinkEvents::received, events, std::move(onReceived)));

    if (client->isConnected())
        co_return;
    const QString uuid = trigger->uuid;
    const LinkOpening opening{
        .tag = tag,
        .endpoint = endpoint,
        .notify = notify,
        .drop = [&] { pool->removeIfSame(uuid, client.get()); },
    };
    QCoro::Task<bool> connecting = LinkOpen::connect(client, opening);
    if (!co_await std::move(connecting))
        co_return;
    QCoro::Task<bool> login = LinkOpen::login(client, opening);
    co_await std::move(login);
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
    return openTriggerLink(weak_from_this(), m_triggers, m_notify, std::move(trigger), std::move(onReceived));
}

void DeviceLinks::dropTriggersExcept(const QStringList& uuids)
{
    for (const std::shared_ptr<IClient>& client : m_triggers->takeAllExcept(uuids))
        detach(disconnectOne(client));
}

void DeviceLinks::closeTriggers()
{
    ++m_triggerStops;
    for (const std::shared_ptr<IClient>& client : m_triggers->snapshot())
        detach(disconnectOne(client));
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
