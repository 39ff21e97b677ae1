/*
 * Keeps the triggers' clients in two tables that must change together: one gives a UUID its
 * arrival number, the other holds the entries by that number. Numbers only grow, so walking the
 * entries gives the order of arrival. put() stores a client without a handler, and hear() adds the
 * handler afterwards. Clients taken out by takeAllExcept() are handed back as they are, for the
 * caller to deal with.
 */
#include "panel_app/views/home/runtime/links/trigger_client_pool.h"

#include "panel_app/domain/trigger/trigger.h"

#include <QSet>

namespace panel {

TriggerLinkSettings TriggerLinkSettings::of(const Trigger& trigger)
{
    return {trigger.ip, trigger.port, trigger.protocol, trigger.username, trigger.password};
}

std::optional<TriggerClientPool::Entry> TriggerClientPool::find(const QString& uuid) const
{
    const auto arrival = m_arrivals.constFind(uuid);
    if (arrival == m_arrivals.constEnd())
        return std::nullopt;
    // A copy: it shares the client and the keeping with the pool, but does not see a handler set
    // or a client replaced later.
    return m_entries.at(*arrival).second;
}

void TriggerClientPool::put(const QString& uuid, TriggerLinkSettings settings, std::shared_ptr<IClient> client)
{
    const auto arrival = m_arrivals.constFind(uuid);
    if (arrival != m_arrivals.constEnd()) {
        Entry& entry = m_entries.at(*arrival).second;
        QObject::disconnect(entry.handler);
        // The trigger keeps its arrival number and so its place in the order. The keeping is a new
        // one, so the flags and the reopen timer of the former client do not carry over to this
        // one.
        entry = {std::move(settings), std::move(client), {}, std::make_shared<TriggerLinkKeeping>()};
        return;
    }
    const quint64 next = m_nextArrival++;
    m_arrivals.insert(uuid, next);
    m_entries.emplace(next, std::pair{uuid, Entry{std::move(settings), std::move(client), {}, std::make_shared<TriggerLinkKeeping>()}});
}

void TriggerClientPool::hear(const QString& uuid, QMetaObject::Connection handler)
{
    const auto arrival = m_arrivals.constFind(uuid);
    if (arrival == m_arrivals.constEnd()) {
        // Without an entry to hold it, nothing here could disconnect this handler later, so it is
        // ended at once.
        QObject::disconnect(handler);
        return;
    }
    Entry& entry = m_entries.at(*arrival).second;
    QObject::disconnect(entry.handler);
    entry.handler = std::move(handler);
}

bool TriggerClientPool::removeIfSame(const QString& uuid, const IClient* client)
{
    const auto arrival = m_arrivals.find(uuid);
    if (arrival == m_arrivals.end())
        return false;
    const auto entry = m_entries.find(*arrival);
    // Only the addresses are compared. A caller still holding a client that put() has since
    // replaced gets false, and the newer client stays.
    if (entry->second.second.client.get() != client)
        return false;
    m_entries.erase(entry);
    m_arrivals.erase(arrival);
    return true;
}

QList<std::shared_ptr<IClient>> TriggerClientPool::takeAllExcept(const QStringList& uuids)
{
    const QSet<QString> kept(uuids.begin(), uuids.end());
    QList<std::shared_ptr<IClient>> dropped;
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        const auto& [uuid, held] = entry->second;
        if (kept.contains(uuid)) {
            ++entry;
            continue;
        }
        dropped << held.client;
        // `uuid` and `held` refer into the entry, so both must be used before the erase below.
        m_arrivals.remove(uuid);
        entry = m_entries.erase(entry);
    }
    return dropped;
}

QList<std::shared_ptr<IClient>> TriggerClientPool::snapshot() const
{
    QList<std::shared_ptr<IClient>> clients;
    clients.reserve(size());
    for (const auto& [arrival, entry] : m_entries)
        clients << entry.second.client;
    return clients;
}

QList<TriggerClientPool::Entry> TriggerClientPool::entries() const
{
    QList<Entry> held;
    held.reserve(size());
    for (const auto& [arrival, entry] : m_entries)
        held << entry.second;
    return held;
}

} // namespace panel
