/*
 * Keeps the shared clients in a flat list of device and client pairs, searched from the front.
 * Replacing a client leaves its entry in place, so the order of joining is kept.
 */
#include "panel_app/views/home/device_client_pool.h"

namespace panel {

std::shared_ptr<IClient> DeviceClientPool::find(const TouchDevice& device) const
{
    for (const Entry& entry : m_entries) {
        if (holds(entry, device))
            return entry.second;
    }
    return nullptr;
}

std::shared_ptr<const TouchDevice> DeviceClientPool::record(const TouchDevice& device) const
{
    for (const Entry& entry : m_entries) {
        if (holds(entry, device))
            return entry.first;
    }
    // The copy made for an unknown device is not added to the pool.
    return std::make_shared<const TouchDevice>(device);
}

void DeviceClientPool::put(const TouchDevice& device, std::shared_ptr<IClient> client)
{
    for (auto& entry : m_entries) {
        if (holds(entry, device)) {
            entry.second = std::move(client);
            return;
        }
    }
    m_entries.emplace_back(std::make_shared<const TouchDevice>(device), std::move(client));
}

bool DeviceClientPool::removeIfSame(const TouchDevice& device, const IClient* client)
{
    // Both the client's identity and the device must match, so an entry whose client has been
    // replaced since is left alone.
    return m_entries.removeIf([&](const Entry& entry) { return entry.second.get() == client && holds(entry, device); }) > 0;
}

QList<std::shared_ptr<IClient>> DeviceClientPool::snapshot() const
{
    QList<std::shared_ptr<IClient>> clients;
    clients.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        clients << entry.second;
    return clients;
}

QList<std::shared_ptr<IClient>> DeviceClientPool::takeAll()
{
    // The clients are copied out before the list is cleared, so clearing cannot destroy them; the
    // caller decides when they go.
    QList<std::shared_ptr<IClient>> clients = snapshot();
    m_entries.clear();
    return clients;
}

} // namespace panel
