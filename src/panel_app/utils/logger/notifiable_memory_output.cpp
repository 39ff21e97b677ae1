#include "panel_app/utils/logger/notifiable_memory_output.h"

#include <vector>

namespace panel {

namespace {

qsizetype bytesOf(const OutputEvent& event)
{
    qsizetype bytes = 0;
    for (const QString& line : event.lines)
        bytes += line.size() * qsizetype(sizeof(QChar));
    return bytes;
}

// An event that alone exceeds the bound is kept cut to it.
OutputEvent fitted(const OutputEvent& event, qsizetype maxBytes)
{
    OutputEvent cut{event.level, {}};
    qsizetype room = maxBytes / qsizetype(sizeof(QChar));
    for (const QString& line : event.lines) {
        if (room <= 0)
            break;
        cut.lines << line.left(room);
        room -= cut.lines.last().size();
    }
    return cut;
}

} // namespace

NotifiableMemoryOutput::NotifiableMemoryOutput(std::size_t bufferSize, qsizetype maxBytes)
    : m_bufferSize(bufferSize)
    , m_maxBytes(maxBytes)
{
}

void NotifiableMemoryOutput::output(const OutputEvent& event)
{
    const OutputEvent kept = bytesOf(event) > m_maxBytes ? fitted(event, m_maxBytes) : event;
    const qsizetype keptBytes = bytesOf(kept);
    while (!m_events.empty() && (m_events.size() >= m_bufferSize || m_bytes + keptBytes > m_maxBytes)) {
        m_bytes -= bytesOf(m_events.front());
        m_events.pop_front();
    }
    m_events.push_back(kept);
    m_bytes += keptBytes;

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
        subscriber(kept);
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
