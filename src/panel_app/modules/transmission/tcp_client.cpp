/*
 * Opens a link's TCP connection in a coroutine, one attempt at a time. The socket waits in the
 * link's pendingSocket while its signals wake the loop, which reads the socket's state anew on
 * each pass. Success hands the socket to the link; failure or timeout drops it. The link can
 * change during a wait, so the attempt's number and its socket are checked again after each one.
 */
#include "panel_app/modules/transmission/tcp_client.h"

#include "panel_app/modules/transmission/client_exception.h"
#include "panel_app/modules/transmission/socket_exception.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/core/timings.h"

#include <QNetworkProxy>
#include <QTcpSocket>

namespace panel {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;

QCoro::Task<ConnectionResult> connectTcp(std::shared_ptr<detail::ByteLink> link)
{
    // A second caller waits for the attempt under way instead of opening another socket. If that
    // attempt succeeds, the caller gets ok just below; if it fails, the caller makes its own.
    while (link->connecting) {
        co_await link->wakeup.sleep(Timings::current().connectPollStep);
        if (link->destroyed)
            co_return ConnectionResult::error(ClientException(QStringLiteral("The connection task was interrupted"), {.to = link->endpoint})
                                                  .toString(),
                currentStackTrace());
    }
    if (link->connected)
        co_return ConnectionResult::ok();
    link->connecting = true;
    const quint64 attempt = ++link->generation;
    const Clock::time_point start = Clock::now();
    const auto elapsed = [start] { return duration_cast<microseconds>(Clock::now() - start); };
    const milliseconds limit = Timings::current().linkConnectAttempt;

    auto* socket = new QTcpSocket;
    // Straight to the device: a proxy of the system's settings would stand
    // between them, and asking for one costs half a millisecond a connect.
    socket->setProxy(QNetworkProxy::NoProxy);
    link->pendingSocket.reset(socket);
    detail::LinkWakeup* wakeup = &link->wakeup;
    QObject::connect(socket, &QAbstractSocket::stateChanged, socket, [wakeup] { wakeup->notify(); });
    QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, [wakeup] { wakeup->notify(); });
    socket->connectToHost(link->endpoint.address(), static_cast<quint16>(link->endpoint.port()));

    // Leaves the link's fields alone, since by then they may belong to a newer attempt.
    const auto interrupted = [&link, elapsed] {
        return ConnectionResult::error(ClientException(QStringLiteral("The connection task was interrupted"), {.to = link->endpoint}).toString(),
            currentStackTrace(), elapsed());
    };
    // Ends the attempt without a link: the client is idle again.
    const auto giveUp = [&link, socket] {
        link->connecting = false;
        ++link->generation;
        if (link->pendingSocket.get() == socket) {
            // The signals are cut first so that the state change made by abort() does not notify
            // the wakeup.
            socket->disconnect();
            socket->abort();
            link->pendingSocket.reset();
        }
    };

    for (;;) {
        // disconnect() or the client's end cleared the attempt meanwhile.
        if (!link->connecting || link->generation != attempt || link->pendingSocket.get() != socket)
            co_return interrupted();
        const QAbstractSocket::SocketState state = socket->state();
        if (state == QAbstractSocket::ConnectedState)
            break;
        if (state == QAbstractSocket::UnconnectedState) {
            // The text is built before giveUp() drops the socket it is read from.
            // UnknownSocketError is also what a socket holds when no error was set, hence the
            // general message.
            const QString message = socket->error() == QAbstractSocket::UnknownSocketError
                ? ClientException(QStringLiteral("Connection Fail"), {.to = link->endpoint}).toString()
                : SocketException::fromSocket(*socket, link->endpoint.address(), link->endpoint.port()).toString();
            giveUp();
            co_return ConnectionResult::error(message, currentStackTrace(), elapsed());
        }
        const microseconds spent = elapsed();
        if (spent >= limit) {
            giveUp();
            co_return ConnectionResult::timeout(spent);
        }
        // The cast cuts to whole milliseconds. With a limit of 5 s and 1,200,400 µs spent, the
        // 3,799,600 µs left become 3799 ms; the extra one lets the sleep end just past the limit
        // instead of just before it.
        co_await link->wakeup.sleep(duration_cast<milliseconds>(limit - spent) + milliseconds(1));
    }

    // Drops every connection made from the socket's signals, so it has to come before attach(),
    // not after.
    socket->disconnect();
    link->attach(detail::LaterPtr<QAbstractSocket>(link->pendingSocket.release()));
    link->connecting = false;
    link->connected = true;
    co_return ConnectionResult::ok(elapsed());
}

} // namespace

TcpClient::TcpClient(Endpoint endpoint)
    : ByteClient(detail::ByteLink::Kind::tcp, std::move(endpoint))
{
}

QCoro::Task<ConnectionResult> TcpClient::connect()
{
    return connectTcp(m_link);
}

} // namespace panel
