#include "panel_app/modules/transmission/discovery_socket.h"

#include "panel_app/utils/logger/logger.h"

#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QPointer>
#include <QUdpSocket>

#include <optional>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace panel::DiscoveryProtocol {

bool bindDatagramSocket(QUdpSocket& socket, quint16 port)
{
    // Discovery is of this network: a proxy of the system's settings would
    // stand between the panel and its designers, and asking for one starts
    // the proxy library and a thread of its own.
    socket.setProxy(QNetworkProxy::NoProxy);
    // On Linux both modes set SO_REUSEADDR only, never SO_REUSEPORT.
    if (!socket.bind(QHostAddress::AnyIPv4, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        return false;
    // Qt names only the multicast time-to-live; the unicast one is set on the socket itself.
    const int ttl = timeToLive;
    return ::setsockopt(static_cast<int>(socket.socketDescriptor()), IPPROTO_IP, IP_TTL, reinterpret_cast<const char*>(&ttl), sizeof ttl) == 0;
}

int setReceiveBuffer(QUdpSocket& socket, int bytes)
{
    const auto fd = static_cast<int>(socket.socketDescriptor());
    const auto* value = reinterpret_cast<const char*>(&bytes);
    bool set = false;
#ifdef SO_RCVBUFFORCE
    // Past net.core.rmem_max, for a program with the right to.
    set = ::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, value, sizeof bytes) == 0;
#endif
    if (!set)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, value, sizeof bytes);
    int granted = 0;
    socklen_t length = sizeof granted;
    if (::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&granted), &length) != 0)
        return 0;
    return granted;
}

detail::LaterPtr<QUdpSocket> openDatagramSocket(quint16 port, const QString& logTag,
    std::function<void(const QString& text, const QString& source)> onText, QString* error)
{
    detail::LaterPtr<QUdpSocket> socket(new QUdpSocket);
    if (!bindDatagramSocket(*socket, port)) {
        if (error)
            *error = socket->errorString();
        return nullptr;
    }
    QUdpSocket* raw = socket.get();
    using Clock = std::chrono::steady_clock;
    QObject::connect(raw, &QUdpSocket::readyRead, raw,
        [raw, logTag, onText = std::move(onText), leftSince = std::optional<Clock::time_point>()]() mutable {
            // A handler may close the socket: read on only while it is open.
            // What is left of a burst makes the socket readable again at the
            // next turn, unless it has waited past the limit: then each turn is
            // long anyway, and slices would only delay the burst (up to a
            // site's burst a turn, however long the sender goes on). A turn reads
            // one datagram at least, however late it starts: Qt stops watching
            // a datagram socket whose announced datagram was left unread, and
            // the socket would hear nothing more.
            const QPointer<QUdpSocket> alive(raw);
            const Clock::time_point start = Clock::now();
            const bool whole = leftSince && start - *leftSince >= burstWaitsAtMost;
            for (int handed = 0; alive && raw->state() == QAbstractSocket::BoundState && raw->hasPendingDatagrams(); ++handed) {
                const bool spent = whole ? handed >= wholeBurstDatagrams : handed > 0 && Clock::now() - start >= handingPerTurn;
                if (spent) {
                    if (!leftSince)
                        leftSince = start;
                    return;
                }
                const QNetworkDatagram datagram = raw->receiveDatagram();
                if (!datagram.isValid()) {
                    Log::info(logTag + QStringLiteral("Cannot receive data."), {.error = raw->errorString()});
                    return;
                }
                if (!datagram.data().isEmpty())
                    onText(QString::fromUtf8(datagram.data()), datagram.senderAddress().toString());
            }
            if (alive)
                leftSince.reset();
        });
    QObject::connect(raw, &QUdpSocket::errorOccurred, raw,
        [raw, logTag](QAbstractSocket::SocketError) { Log::info(logTag + QStringLiteral("Data stream exception."), {.error = raw->errorString()}); });
    return socket;
}

} // namespace panel::DiscoveryProtocol
