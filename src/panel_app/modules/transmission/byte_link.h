#pragma once

#include "panel_app/modules/transmission/endpoint.h"
#include "panel_app/modules/transmission/i_client.h"
#include "panel_app/modules/transmission/link_exchange.h"
#include "panel_app/modules/transmission/link_read_budget.h"
#include "panel_app/modules/transmission/link_wakeup.h"
#include "panel_app/modules/transmission/refused_senders.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>

namespace panel::detail {

// Sockets are never deleted inside their own signal handlers (a callback may
// close the client from there): they go with deleteLater.
struct DeleteLater {
    void operator()(QObject* object) const
    {
        if (object)
            object->deleteLater();
    }
};
template<typename T>
using LaterPtr = std::unique_ptr<T, DeleteLater>;

// How the links tell their listeners: never after their client has gone
// (it clears `events` first), and a listener may close the client from
// there, so the link is kept alive by the caller.
template<typename Signal, typename... Args>
void tell(LinkEvents* events, Signal signal, Args&&... args)
{
    if (events)
        (events->*signal)(std::forward<Args>(args)...);
}

using ByteExchange = Exchange<QByteArray>;

// The common state and send of the TCP and UDP clients. Their coroutines
// hold it by shared_ptr, so a client destroyed while they wait leaves them a
// closed link to find, never freed memory.
class ByteLink : public std::enable_shared_from_this<ByteLink> {
public:
    enum class Kind { tcp, udp };

    ByteLink(Kind kind, Endpoint endpoint);

    const Kind kind;
    const Endpoint endpoint;
    // The endpoint's address as a number, read once (null when the text is
    // not a numeric address): every datagram goes there.
    const QHostAddress address;

    bool connecting = false;
    bool connected = false;
    bool destroyed = false;
    // Counts link starts and attempt ends: a coroutine that finds another
    // value than it started with knows its link or attempt is gone.
    quint64 generation = 0;
    // Whether replies and chunks read as hex pairs (the latest waiting send's flag).
    bool hexExchange = false;

    LaterPtr<QAbstractSocket> socket;        // the open link
    LaterPtr<QAbstractSocket> pendingSocket; // a TCP connection attempt
    std::shared_ptr<ByteExchange> exchange;  // set while a send waits for its reply
    // What came while no send waited for a reply, dropped: counted in the
    // debug log before the next command goes out.
    qint64 unaskedBytes = 0;
    TurnQueue turns; // the sends waiting behind it
    LinkWakeup wakeup;
    // What the open link has read this second; reading waits past it.
    LinkReadBudget readBudget;
    // UDP: what other senders' datagrams, read only to be dropped, cost this
    // second. Past it reading waits as well, but the link stays open and the
    // device's own budget is left whole.
    LinkReadBudget otherSendersBudget;
    bool readResumeDue = false;
    // What the log says of the other senders' datagrams, over the link's life.
    RefusedSenders refusedSenders;

    // UDP: which senders' datagrams the link takes (all when unset).
    std::function<bool(const QHostAddress& sender)> acceptSender;
    // Run once when the link's socket is closed (UDP: give its port back).
    std::function<void()> releaseOnClose;

    // The client's events; null once the client is going away.
    LinkEvents* events = nullptr;

    // Adopts the connected socket: its reads, errors and end reach the link.
    void attach(LaterPtr<QAbstractSocket> connectedSocket);
    // Reads what the socket holds, within the read budget.
    void readAvailable(QAbstractSocket* raw);
    // The read handler: one chunk (a TCP read, a UDP datagram).
    void receive(const QByteArray& chunk);
    void reportError(const LinkError& error);
    // Clears the link's state and tells of its end once, when there was a link.
    void endOfLink(bool byPeer);
    // The client is going away: close everything, wake the waiters, call nobody.
    void destroy();

    QString textOf(const QByteArray& bytes, bool hex) const;

    static QCoro::Task<TransportResult> send(std::shared_ptr<ByteLink> link, QString command, bool hex, SendOptions options);
    static QCoro::Task<> disconnect(std::shared_ptr<ByteLink> link);

private:
    void closeSockets();
    bool replyAwaited() const;
    // Past the budget: true, and reading resumes when the second is over.
    bool pauseWhileSpent(QAbstractSocket* raw);
    // Closes a link over its budget for too long; true when it did.
    bool endIfOverBudget();
    void logEndedRun();
    void dropOtherSender(const QHostAddress& sender, quint16 senderPort, qint64 size);
};

} // namespace panel::detail
