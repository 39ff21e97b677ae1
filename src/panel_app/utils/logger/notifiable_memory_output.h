#pragma once

#include "panel_app/utils/logger/log_level.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>

namespace panel {

// The last events of the log, for the debug tool's live view, with
// subscribers called synchronously for every new event. Each event also
// goes to the console from here (the only console path of the log).
class NotifiableMemoryOutput {
public:
    using Subscriber = std::function<void(const OutputEvent&)>;
    using SubscriptionId = std::uint64_t;

    explicit NotifiableMemoryOutput(std::size_t bufferSize = 200);

    void output(const OutputEvent& event);

    // The buffered events, oldest first.
    const std::deque<OutputEvent>& events() const { return m_events; }

    SubscriptionId addSubscriber(Subscriber subscriber);
    // Safe at any time, also from inside a subscriber during delivery.
    void removeSubscriber(SubscriptionId id);

private:
    std::size_t m_bufferSize;
    std::deque<OutputEvent> m_events;
    std::map<SubscriptionId, Subscriber> m_subscribers; // ordered by id: the order they were added
    SubscriptionId m_nextId = 1;
};

} // namespace panel
