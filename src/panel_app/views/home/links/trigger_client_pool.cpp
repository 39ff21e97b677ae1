/*
 * Keeps one client per trigger uuid, together with the settings it was stored with and the signal
 * connection that listens to it. A client is stored with `put` first and its connection handed
 * over with `hear` afterwards. Lookups walk the list and return copies, so callers share ownership
 * of the clients.
 */
#include "panel_app/views/home/links/trigger_client_pool.h"

#include "panel_app/domain/trigger/trigger.h"

namespace panel {

TriggerLinkSettings TriggerLinkSettings::of(const Trigger& trigger)
{
    return {trigger.ip, trigger.port, trigger.protocol, trigger.username, trigger.password};
}

std::optional<TriggerClientPool::Entry> TriggerClientPool::find(const QString& uuid) const
{
    for (const auto& [key, entry] : m_entries) {
        if (key == uuid)
            return entry;
    }
    return std::nullopt;
}

void TriggerClientPool::put(const QString& uuid, TriggerLinkSettings settings, std::shared_ptr<IClient> client)
{
    for (auto& [key, entry] : m_entries) {
        if (key == uuid) {
            // The old client may live on elsewhere, so its connection is cut before the entry is
            // overwritten. The new entry starts without one.
            QObject::disconnect(entry.handler);
            entry = {std::move(settings), std::move(client), {}};
            return;
        }
    }
    m_entries.emplace_back(uuid, Entry{std::move(settings), std::move(client), {}});
}

void TriggerClientPool::hear(const QString& uuid, QMetaObject::Connection handler)
{
    for (auto& [key, entry] : m_entries) {
        if (key == uuid) {
            QObject::disconnect(entry.handler);
            entry.handler = std::move(handler);
            return;
        }
    }
    // With no entry to own it, the connection is cut at once instead of staying live untracked.
    QObject::disconnect(handler);
}

bool TriggerClientPool::removeIfSame(const QString& uuid, const IClient* client)
{
    // Both uuid and client must match, so a late call about a replaced client leaves its successor
    // in place.
    return m_entries.removeIf([&](const auto& entry) { return entry.first == uuid && entry.second.client.get() == client; }) > 0;
}

QList<std::shared_ptr<IClient>> TriggerClientPool::takeAllExcept(const QStringList& uuids)
{
    QList<std::shared_ptr<IClient>> dropped;
    m_entries.removeIf([&](const auto& entry) {
        if (uuids.contains(entry.first))
            return false;
        // The client is saved before its entry goes: with entries A, B, C and `uuids` holding B,
        // the result is A and C.
        dropped << entry.second.client;
        return true;
    });
    return dropped;
}

QList<std::shared_ptr<IClient>> TriggerClientPool::snapshot() const
{
    QList<std::shared_ptr<IClient>> clients;
    for (const auto& entry : m_entries)
        clients << entry.second.client;
    return clients;
}

} // namespace panel
