#pragma once

#include "panel_app/modules/transmission/i_client.h"
#include "panel_app/modules/transmission/link_wakeup.h"
#include "panel_app/platform/core/timings.h"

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
// waits behind no more than the exchange under way and one background send
// that presses have passed for its reply limit, however many queries are
// queued. Such a send goes next, and then a press again if one waits: a
// stream of presses leaves the keep-alive and the refresh one turn in two
// once they are due. A background send that no press has passed waits for
// no press, so a press behind queries that wait for a hung device still
// goes right after the exchange under way.
// Each waiter sleeps on a wakeup of its own, notified only when it may be
// next, its scope ended or the link ended, so that thousands of waiting
// sends cost nothing while they wait.
class TurnQueue {
public:
    using Clock = std::chrono::steady_clock;

    struct Waiter {
        LinkWakeup* wakeup;
        // A background send passed by a press goes before presses from then on.
        Clock::time_point due;
        // The presses that had taken their turn when it joined.
        quint64 pressesBefore;
    };
    struct Place {
        SendPriority priority;
        std::list<Waiter>::iterator at;
    };

    Place join(LinkWakeup& wakeup, SendPriority priority, std::chrono::milliseconds patience)
    {
        std::list<Waiter>& line = lineOf(priority);
        return Place{priority, line.insert(line.end(), Waiter{&wakeup, Clock::now() + patience, m_pressTurns})};
    }
    // The send takes its turn: a due background send gives the next turn
    // to a press.
    void take(const Place& place)
    {
        m_dueTookLast = place.priority == SendPriority::background && isDue(*place.at);
        if (place.priority == SendPriority::interactive)
            ++m_pressTurns;
    }
    // The next in line looks at once.
    void leave(const Place& place)
    {
        lineOf(place.priority).erase(place.at);
        if (empty())
            m_dueTookLast = false;
        wakeFirst();
    }
    bool isFirst(const Place& place) const { return first() == &*place.at; }
    bool empty() const { return m_interactive.empty() && m_background.empty(); }
    // The exchange under way has ended (or the one woken found another
    // first): the first in line takes its turn.
    void wakeFirst() const
    {
        if (const Waiter* next = first())
            next->wakeup->notify();
    }
    // The link has ended: every waiter learns so.
    void wakeAll() const
    {
        for (const std::list<Waiter>* line : {&m_interactive, &m_background}) {
            for (const Waiter& waiter : *line)
                waiter.wakeup->notify();
        }
    }

private:
    std::list<Waiter>& lineOf(SendPriority priority) { return priority == SendPriority::interactive ? m_interactive : m_background; }
    bool isDue(const Waiter& waiter) const { return m_pressTurns > waiter.pressesBefore && Clock::now() >= waiter.due; }
    // Once due, a background send stays due: the choice can only move to it.
    const Waiter* first() const
    {
        if (m_interactive.empty())
            return m_background.empty() ? nullptr : &m_background.front();
        if (!m_background.empty() && !m_dueTookLast && isDue(m_background.front()))
            return &m_background.front();
        return &m_interactive.front();
    }

    std::list<Waiter> m_interactive;
    std::list<Waiter> m_background;
    bool m_dueTookLast = false;
    // Counts the presses that took their turn out of the line.
    quint64 m_pressTurns = 0;
};

// How a send's wait for its turn ended.
enum class Turn {
    taken,
    linkEnded,
    // Its scope ended first: it leaves unsent.
    withdrawn,
};

// One send at a time per link: a send that finds another waiting for its
// reply, or others before it in line, sleeps until its turn comes. The
// caller sets its own exchange before it awaits anything else, so that a
// send testing meanwhile finds this one under way; whoever ends an exchange
// calls `turns.wakeFirst()`, whoever ends the link `turns.wakeAll()`.
template<typename Link>
QCoro::Task<Turn> awaitTurn(std::shared_ptr<Link> link, SendOptions options, std::chrono::milliseconds timeout)
{
    const quint64 generation = link->generation;
    // Declared before the place, so that it outlives the place in the line.
    LinkWakeup wakeup;
    const SendScope::Waiter scoped(options.scope.get(), wakeup);
    const TurnQueue::Place place = link->turns.join(wakeup, options.priority, timeout);
    // Leaves the line however the wait ends.
    const auto leave = qScopeGuard([&link, &place] { link->turns.leave(place); });
    while (link->exchange || !link->turns.isFirst(place)) {
        // Woken as first, and another became first meanwhile (a background
        // send fell due): it is told, or nobody would take the free link.
        if (!link->exchange)
            link->turns.wakeFirst();
        co_await wakeup.untilNotified();
        if (!link->connected || link->generation != generation)
            co_return Turn::linkEnded;
        if (options.scope && options.scope->withdrawn())
            co_return Turn::withdrawn;
    }
    link->turns.take(place);
    co_return Turn::taken;
}

enum class ReplyEnd {
    complete, // ended by `endsReply`, by a quiet pause after a chunk, or by the peer's close after answering
    closed,   // the link ended without an answer
    overflow, // past maxReplySize
    timedOut,
    // The send's hold ended its wait (a press & release button's release).
    released,
};

// How long a pause after the latest chunk ends output that is held so
// far; none: no pause ends it. This one: any output, after the link's
// quiet time.
struct QuietTime {
    std::chrono::milliseconds quiet;

    template<typename Buffer>
    std::optional<std::chrono::milliseconds> operator()(const Buffer&) const
    {
        return quiet;
    }
};

// Where the reply of a send started at `start` stands: its end, or none and
// in `step` how long to sleep (or less, woken by a chunk) before looking again.
// A pause after a chunk ends the reply once it is as long as `pauseEnding`
// gives for the buffer.
template<typename Buffer, typename EndsReply, typename PauseEnding>
std::optional<ReplyEnd> replyEnd(const Exchange<Buffer>& exchange, std::chrono::steady_clock::time_point start, std::chrono::milliseconds timeout,
    const EndsReply& endsReply, const PauseEnding& pauseEnding, std::chrono::milliseconds& step)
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
        const std::optional<milliseconds> pause = pauseEnding(exchange.buffer);
        if (!pause)
            return std::nullopt;
        const auto silent = now - *exchange.lastChunk;
        if (silent > *pause)
            return ReplyEnd::complete;
        step = std::min(step, duration_cast<milliseconds>(*pause - silent) + milliseconds(1));
    }
    return std::nullopt;
}

// Whether the send's hold ended its wait for a reply: once the hold has
// ended and nothing of the reply has come by the release grace after the
// send. Until then `step` is cut to wake at the grace's end.
template<typename Buffer>
bool releasedWait(const Exchange<Buffer>& exchange, std::chrono::steady_clock::time_point start, const SendScope* scope,
    std::chrono::milliseconds& step)
{
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    if (!scope || !scope->endsReplyWaits() || exchange.lastChunk)
        return false;
    const auto graceEnd = start + Timings::current().releaseReplyGrace;
    const auto now = std::chrono::steady_clock::now();
    if (now >= graceEnd)
        return true;
    step = std::min(step, duration_cast<milliseconds>(graceEnd - now) + milliseconds(1));
    return false;
}

// Waits for the reply of a send started at `start`, waking on every chunk
// and at the end of the send's scope.
template<typename Buffer, typename EndsReply, typename PauseEnding>
QCoro::Task<ReplyEnd> awaitReply(LinkWakeup& wakeup, std::shared_ptr<Exchange<Buffer>> exchange, std::chrono::steady_clock::time_point start,
    std::chrono::milliseconds timeout, EndsReply endsReply, PauseEnding pauseEnding, std::shared_ptr<SendScope> scope)
{
    const SendScope::Waiter scoped(scope.get(), wakeup);
    for (;;) {
        std::chrono::milliseconds step{};
        if (const std::optional<ReplyEnd> end = replyEnd(*exchange, start, timeout, endsReply, pauseEnding, step))
            co_return *end;
        if (releasedWait(*exchange, start, scope.get(), step))
            co_return ReplyEnd::released;
        co_await wakeup.sleep(step);
    }
}

} // namespace panel::detail
