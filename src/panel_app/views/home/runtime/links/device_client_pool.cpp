/*
 * Keeps one entry per equal device, tying it to its client, endpoint text and log mark, and
 * searches the list in order. put replaces in place, so the joining order survives. Calls that
 * name a client also match its pointer, so late work for a replaced client leaves its successor
 * alone.
 */
#include "panel_app/views/home/runtime/links/device_client_pool.h"

#include <utility>

namespace panel {

std::shared_ptr<IClient> DeviceClientPool::find(const TouchDevice& device) const
{
    for (const Entry& entry : m_entries) {
        if (holds(entry, device))
            return entry.client;
    }
    return nullptr;
}

std::shared_ptr<const TouchDevice> DeviceClientPool::record(const TouchDevice& device) const
{
    for (const Entry& entry : m_entries) {
        if (holds(entry, device))
            return entry.device;
    }
    return std::make_shared<const TouchDevice>(device);
}

// Points into the list entry: copy the text before the pool changes.
const QString* DeviceClientPool::endpointOf(const TouchDevice& device) const
{
    for (const Entry& entry : m_entries) {
        if (holds(entry, device))
            return &entry.endpoint;
    }
    return nullptr;
}

void DeviceClientPool::put(const TouchDevice& device, std::shared_ptr<IClient> client, QString endpoint)
{
    for (auto& entry : m_entries) {
        if (holds(entry, device)) {
            // The record is kept, so commands holding it still match by address; logged starts
            // false again for the new client.
            entry = Entry{.device = std::move(entry.device), .client = std::move(client), .endpoint = std::move(endpoint)};
            return;
        }
    }
    m_entries.append(Entry{.device = std::make_shared<const TouchDevice>(device), .client = std::move(client), .endpoint = std::move(endpoint)});
}

bool DeviceClientPool::removeIfSame(const TouchDevice& device, const IClient* client)
{
    return m_entries.removeIf([&](const Entry& entry) { return entry.client.get() == client && holds(entry, device); }) > 0;
}

bool DeviceClientPool::firstLogTurn(const TouchDevice& device, const IClient* client)
{
    for (Entry& entry : m_entries) {
        if (entry.client.get() == client && holds(entry, device))
            return !std::exchange(entry.logged, true);
    }
    return false;
}

QList<std::shared_ptr<IClient>> DeviceClientPool::snapshot() const
{
    QList<std::shared_ptr<IClient>> clients;
    clients.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        clients << entry.client;
    return clients;
}

QList<std::shared_ptr<IClient>> DeviceClientPool::takeAll()
{
    // Copied before the clear, so the clients outlive their entries.
    QList<std::shared_ptr<IClient>> clients = snapshot();
    m_entries.clear();
    // Counted even when the pool was empty: background work waiting to open a first link must see
    // it.
    letGo();
    return clients;
}

} // namespace panel
