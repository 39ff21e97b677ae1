#include "panel_app/utils/logger/notifiable_memory_output.h"

#include "panel_app/platform/console.h"

#include <vector>

namespace panel {

NotifiableMemoryOutput::NotifiableMemoryOutput(std::size_t bufferSize)
    : m_bufferSize(bufferSize)
{
}

void NotifiableMemoryOutput::output(const OutputEvent& event)
{
    if (m_events.size() >= m_bufferSize)
        m_events.pop_front();
    m_events.push_back(event);

    for (const QString& line : event.lines)
        Console::writeLine(line);

    // Subscribers may add or remove subscribers while being called: walk a
    // snapshot of the ids and skip those removed meanwhile.
    std::vector<SubscriptionId> ids;
    ids.reserve(m_subscribers.size());
    for (const auto& entry : m_subscribers)
        ids.push_back(entry.first);
    for (SubscriptionId id : ids) {
        const auto it = m_subscribers.find(id);
        if (it == m_subscribers.end())
            continue;
        Subscriber subscriber = it->second; // a copy: it may remove itself
        subscriber(event);
    }
}

NotifiableMemoryOutput::SubscriptionId NotifiableMemoryOutput::addSubscriber(Subscriber subscriber)
{
    const SubscriptionId id = m_nextId++;
    m_subscribers.emplace(id, std::move(subscriber));
    return id;
}

void NotifiableMemoryOutput::removeSubscriber(SubscriptionId id)
{
    m_subscribers.erase(id);
}

} // namespace panel
