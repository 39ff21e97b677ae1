#pragma once

#include "panel_app/modules/transmission/link_wakeup.h"
#include "panel_app/platform/timings.h"

#include <QCoroTask>
#include <QScopeGuard>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <deque>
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

// The sends of one link waiting for their turn, first come first served: a
// send never waits behind one that came after it, so a command waits behind
// no more than the sends already queued when it came.
struct TurnQueue {
    std::deque<quint64> waiting;
    quint64 lastTicket = 0;
};

// One send at a time per link: a send that finds another waiting for its
// reply, or others waiting before it, waits in steps until those are done.
// False when the link ended meanwhile. The caller sets its own exchange
// before it awaits anything else, so that a send testing meanwhile finds
// this one under way.
template<typename Link>
QCoro::Task<bool> awaitTurn(std::shared_ptr<Link> link)
{
    const quint64 generation = link->generation;
    const quint64 ticket = ++link->turns.lastTicket;
    link->turns.waiting.push_back(ticket);
    // Leaves the line however the wait ends; the next in line looks at once.
    const auto leave = qScopeGuard([&link, ticket] {
        std::erase(link->turns.waiting, ticket);
        if (!link->turns.waiting.empty())
            link->wakeup.notify();
    });
    while (link->exchange || link->turns.waiting.front() != ticket) {
        co_await link->wakeup.sleep(Timings::current().sendPollStep);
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

// Where the reply of a send started at `start` stands: its end, or none and
// in `step` how long to sleep (or less, woken by a chunk) before looking again.
template<typename Buffer, typename EndsReply>
std::optional<ReplyEnd> replyEnd(const Exchange<Buffer>& exchange, std::chrono::steady_clock::time_point start, std::chrono::milliseconds timeout,
    std::chrono::milliseconds quiet, const EndsReply& endsReply, std::chrono::milliseconds& step)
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
    step = std::min(Timings::current().sendPollStep, duration_cast<milliseconds>(timeout - elapsed) + milliseconds(1));
    if (exchange.lastChunk) {
        if (endsReply(exchange.buffer))
            return ReplyEnd::complete;
        const auto silent = now - *exchange.lastChunk;
        if (silent > quiet)
            return ReplyEnd::complete;
        step = std::min(step, duration_cast<milliseconds>(quiet - silent) + milliseconds(1));
    }
    return std::nullopt;
}

// Waits for the reply of a send started at `start`, waking on every chunk.
template<typename Buffer, typename EndsReply>
QCoro::Task<ReplyEnd> awaitReply(LinkWakeup& wakeup, std::shared_ptr<Exchange<Buffer>> exchange, std::chrono::steady_clock::time_point start,
    std::chrono::milliseconds timeout, std::chrono::milliseconds quiet, EndsReply endsReply)
{
    for (;;) {
        std::chrono::milliseconds step{};
        if (const std::optional<ReplyEnd> end = replyEnd(*exchange, start, timeout, quiet, endsReply, step))
            co_return *end;
        co_await wakeup.sleep(step);
    }
}

} // namespace panel::detail
