#pragma once

#include "panel_app/utils/logger/log_level.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>

namespace panel {

// The last events of the log, for the debug tool's live view, with
// subscribers called for every new event. Bounded by a number of events and
// by the memory their text takes, whichever is reached first. Lives on the
// UI thread: the logger hands it every event there, in the order of the log
// file.
class NotifiableMemoryOutput {
public:
    using Callback = std::function<void(const OutputEvent&)>;
    // A subscriber is known by its handle, as a callback object is by its
    // identity: the same handle is added once and removes what it added.
    using Subscriber = std::shared_ptr<const Callback>;

    static Subscriber subscriber(Callback callback) { return std::make_shared<const Callback>(std::move(callback)); }

    static constexpr qsizetype defaultMaxBytes = 2 * 1024 * 1024;

    explicit NotifiableMemoryOutput(std::size_t bufferSize = 200, qsizetype maxBytes = defaultMaxBytes);

    // Taken by value: an event the caller lets go is moved in, not copied.
    void output(OutputEvent event);

    // The buffered events, oldest first.
    const std::deque<OutputEvent>& events() const { return m_events; }
    // The memory the buffered events' text takes.
    qsizetype bufferedBytes() const { return m_bytes; }

    // Called with every later event, after those added before it; a
    // subscriber that is already there (or none) is not added again.
    void addSubscriber(const Subscriber& subscriber);
    // Safe at any time, also from inside a subscriber during delivery.
    void removeSubscriber(const Subscriber& subscriber);

private:
    std::size_t m_bufferSize;
    qsizetype m_maxBytes;
    std::deque<OutputEvent> m_events;
    qsizetype m_bytes = 0;
    // Keyed by the order they were added, which delivery follows.
    std::map<std::uint64_t, Subscriber> m_subscribers;
    std::uint64_t m_nextOrder = 1;
};

} // namespace panel
