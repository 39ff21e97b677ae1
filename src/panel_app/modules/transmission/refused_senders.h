#pragma once

#include "panel_app/modules/transmission/endpoint.h"

#include <QHostAddress>
#include <QString>

#include <chrono>
#include <optional>

namespace panel::detail {

// What a UDP link says of the datagrams it refuses because they come from
// another address than its own remote one. A trigger given the wrong
// address would never fire without a word: the first refused datagram of a
// link is told in full, with its sender; the ones after it are counted, and
// the count is told at most once a minute (at the next refused datagram
// once the minute is over), with the latest sender, so that a flood of
// others' datagrams costs a line a minute.
class RefusedSenders {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::seconds reportEvery{60};

    // A datagram of `size` bytes from `sender` was refused by the link to
    // `link`: the line to log, or none while the minute runs.
    std::optional<QString> refuse(const Endpoint& link, const QHostAddress& sender, quint16 senderPort, qint64 size,
        Clock::time_point now = Clock::now());

private:
    bool m_told = false;
    qint64 m_unreported = 0;
    Clock::time_point m_reportDue;
};

} // namespace panel::detail
