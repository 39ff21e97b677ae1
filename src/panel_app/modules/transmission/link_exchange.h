#pragma once

#include "panel_app/modules/transmission/i_client.h"
#include "panel_app/modules/transmission/link_wakeup.h"

#include <QCoroTask>
#include <QScopeGuard>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <list>
#include <memory>
#include <optional>

namespace panel::detail {

// Upper bound of one collected reply: a peer that sends without end gets an
// error instead of the program's memory. A device's reply is a line or a
// screen of text; 64 KiB is a few hundred screens.
inline constexpr qsizetype maxReplySize = 64 * 1024;

// The reply collected for one send, bytes (TCP, UDP) or text (Telnet). The
// link drops it when the link ends; the send still holds it and learns so
// from `ended`.
template<typename Buffer>
struct Exchange {
    Buffer buffer;
    std::optional<std::chrono::steady_clock::time_point> lastChunk;
    bool overflow = false;
    // What came past maxReplySize: dropped, counted.
    qsizetype dropped = 0;
    bool ended = false;
    bool endedByPeer = false;

    void append(const Buffer& chunk)
    {
        lastChunk = std::chrono::steady_clock::now();
        const qsizetype room = maxReplySize - buffer.size();
        if (chunk.size() <= room) {
            buffer += chunk;
            return;
        }
        overflow = true;
        buffer += chunk.left(room);
        dropped += chunk.size() - room;
    }
};

// The sends of one link waiting for their turn. Interactive sends go before
// background ones, and within each kind first come first served: a press
// waits behind no more than the exchange under way, however many queries
// are queued. Each waiter sleeps on a wakeup of its own, notified only
// when it may be next or the link ended, so that thousands of waiting
// sends cost nothing while they wait.
class TurnQueue {
public:
    struct Place {
        SendPriority priority;
        std::list<LinkWakeup*>::iterator at;
    };

    Place join(LinkWakeup& wakeup, SendPriority priority)
    {
        std::list<LinkWakeup*>& line = lineOf(priority);
        return Place{priority, line.insert(line.end(), &wakeup)};
    }
    // The next in line looks at once.
    void leave(const Place& place)
    {
        lineOf(place.priority).erase(place.at);
        wakeFirst();
    }
    bool isFirst(const Place& place) const { return first() == *place.at; }
    bool empty() const { return m_interactive.empty() && m_background.empty(); }
    // The exchange under way has ended: the first in line takes its turn.
    void wakeFirst() const
    {
        if (LinkWakeup* next = first())
            next->notify();
    }
    // The link has ended: every waiter learns so.
    void wakeAll() const
    {
        for (const std::list<LinkWakeup*>* line : {&m_interactive, &m_background}) {
            for (LinkWakeup* waiter : *line)
                waiter->notify();
        }
    }

private:
    std::list<LinkWakeup*>& lineOf(SendPriority priority) { return priority == SendPriority::interactive ? m_interactive : m_background; }
    LinkWakeup* first() const
    {
        if (!m_interactive.empty())
            return m_interactive.front();
        return m_background.empty() ? nullptr : m_background.front();
    }

    std::list<LinkWakeup*> m_interactive;
    std::list<LinkWakeup*> m_background;
};

// One send at a time per link: a send that finds another waiting for its
// reply, or others before it in line, sleeps until its turn comes. False
// when the link ended meanwhile. The caller sets its own exchange before
// it awaits anything else, so that a send testing meanwhile finds this one
// under way; whoever ends an exchange calls `turns.wakeFirst()`, whoever
// ends the link `turns.wakeAll()`.
template<typename Link>
QCoro::Task<bool> awaitTurn(std::shared_ptr<Link> link, SendPriority priority)
{
    const quint64 generation = link->generation;
    // Declared before the place, so that it outlives the place in the line.
    LinkWakeup wakeup;
    const TurnQueue::Place place = link->turns.join(wakeup, priority);
    // Leaves the line however the wait ends.
    const auto leave = qScopeGuard([&link, &place] { link->turns.leave(place); });
    while (link->exchange || !link->turns.isFirst(place)) {
        co_await wakeup.untilNotified();
        if (!link->connected || link->generation != generation)
            co_return false;
    }
    co_return true;
}

enum class ReplyEnd {
    complete, // ended by `endsReply`, by a quiet pause after a chunk, or by the peer's close after answering
    closed,   // the link ended without an answer
    overflow, // past maxReplySize
    timedOut,
};

// Any output may end at a quiet pause.
struct AnyOutputEndsQuietly {
    template<typename Buffer>
    bool operator()(const Buffer&) const
    {
        return true;
    }
};

// Where the reply of a send started at `start` stands: its end, or none and
// in `step` how long to sleep (or less, woken by a chunk) before looking again.
// A quiet pause ends only a buffer that `endsQuietly` lets end so.
template<typename Buffer, typename EndsReply, typename EndsQuietly = AnyOutputEndsQuietly>
std::optional<ReplyEnd> replyEnd(const Exchange<Buffer>& exchange, std::chrono::steady_clock::time_point start, std::chrono::milliseconds timeout,
    std::chrono::milliseconds quiet, const EndsReply& endsReply, std::chrono::milliseconds& step, const EndsQuietly& endsQuietly = {})
{
    using std::chrono::duration_cast;
    using std::chrono::microseconds;
    using std::chrono::milliseconds;
    if (exchange.overflow)
        return ReplyEnd::overflow;
    if (exchange.ended)
        return exchange.endedByPeer && !exchange.buffer.isEmpty() ? ReplyEnd::complete : ReplyEnd::closed;
    const auto now = std::chrono::steady_clock::now();
    const microseconds elapsed = duration_cast<microseconds>(now - start);
    if (elapsed >= timeout)
        return ReplyEnd::timedOut;
    // Woken by every chunk and by the link's end: no step shorter than the limit.
    step = duration_cast<milliseconds>(timeout - elapsed) + milliseconds(1);
    if (exchange.lastChunk) {
        if (endsReply(exchange.buffer))
            return ReplyEnd::complete;
        if (!endsQuietly(exchange.buffer))
            return std::nullopt;
        const auto silent = now - *exchange.lastChunk;
        if (silent > quiet)
            return ReplyEnd::complete;
        step = std::min(step, duration_cast<milliseconds>(quiet - silent) + milliseconds(1));
    }
    return std::nullopt;
}

// Waits for the reply of a send started at `start`, waking on every chunk.
template<typename Buffer, typename EndsReply, typename EndsQuietly = AnyOutputEndsQuietly>
QCoro::Task<ReplyEnd> awaitReply(LinkWakeup& wakeup, std::shared_ptr<Exchange<Buffer>> exchange, std::chrono::steady_clock::time_point start,
    std::chrono::milliseconds timeout, std::chrono::milliseconds quiet, EndsReply endsReply, EndsQuietly endsQuietly = {})
{
    for (;;) {
        std::chrono::milliseconds step{};
        if (const std::optional<ReplyEnd> end = replyEnd(*exchange, start, timeout, quiet, endsReply, step, endsQuietly))
            co_return *end;
        co_await wakeup.sleep(step);
    }
}

} // namespace panel::detail
