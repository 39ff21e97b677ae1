#include "panel_app/utils/logger/notifiable_memory_output.h"

#include <algorithm>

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

void NotifiableMemoryOutput::output(OutputEvent event)
{
    if (bytesOf(event) > m_maxBytes)
        event = fitted(event, m_maxBytes);
    const qsizetype keptBytes = bytesOf(event);
    while (!m_events.empty() && (m_events.size() >= m_bufferSize || m_bytes + keptBytes > m_maxBytes)) {
        m_bytes -= bytesOf(m_events.front());
        m_events.pop_front();
    }
    m_events.push_back(std::move(event));
    m_bytes += keptBytes;
    if (m_subscribers.empty())
        return;
    // The subscribers get their own reference: one of them may change the buffer.
    const OutputEvent delivered = m_events.back();

    // Subscribers may add or remove subscribers while being called: those
    // there when the event came are called in the order they were added,
    // those removed meanwhile are skipped, those added meanwhile wait for the
    // next event. Every line comes here, so nothing is copied but a pointer.
    const std::uint64_t end = m_nextOrder;
    for (auto it = m_subscribers.begin(); it != m_subscribers.end() && it->first < end;) {
        const std::uint64_t order = it->first;
        const Subscriber subscriber = it->second; // it may remove itself
        (*subscriber)(delivered);
        it = m_subscribers.upper_bound(order);
    }
}

void NotifiableMemoryOutput::addSubscriber(const Subscriber& subscriber)
{
    const auto holds = [&subscriber](const auto& entry) { return entry.second == subscriber; };
    if (!subscriber || std::ranges::any_of(m_subscribers, holds))
        return;
    m_subscribers.emplace(m_nextOrder++, subscriber);
}

void NotifiableMemoryOutput::removeSubscriber(const Subscriber& subscriber)
{
    std::erase_if(m_subscribers, [&subscriber](const auto& entry) { return entry.second == subscriber; });
}

} // namespace panel
