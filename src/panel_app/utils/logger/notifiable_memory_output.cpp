#include "panel_app/utils/logger/notifiable_memory_output.h"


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
    const SubscriptionId end = m_nextId;
    for (auto it = m_subscribers.begin(); it != m_subscribers.end() && it->first < end;) {
        const SubscriptionId id = it->first;
        const std::shared_ptr<const Subscriber> subscriber = it->second; // it may remove itself
        (*subscriber)(delivered);
        it = m_subscribers.upper_bound(id);
    }
}

NotifiableMemoryOutput::SubscriptionId NotifiableMemoryOutput::addSubscriber(Subscriber subscriber)
{
    const SubscriptionId id = m_nextId++;
    m_subscribers.emplace(id, std::make_shared<const Subscriber>(std::move(subscriber)));
    return id;
}

void NotifiableMemoryOutput::removeSubscriber(SubscriptionId id)
{
    m_subscribers.erase(id);
}

} // namespace panel
