#include "panel_app/modules/transmission/udp_client.h"

#include "panel_app/modules/transmission/client_exception.h"
#include "panel_app/modules/transmission/socket_exception.h"
#include "panel_app/modules/transmission/udp_local_ports.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/utils/logger/print_sink.h"

#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QUdpSocket>

#include <optional>

namespace panel {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration_cast;
using std::chrono::microseconds;

// The counter's ports in a row that other programs may hold before a
// connect fails.
constexpr int maxCountedPortsInUse = 64;

bool isBroadcastAddress(const QHostAddress& address)
{
    if (address == QHostAddress(QHostAddress::Broadcast))
        return true;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (!entry.broadcast().isNull() && entry.broadcast().isEqual(address, QHostAddress::TolerantConversion))
                return true;
        }
    }
    return false;
}

// Datagrams count only from the device's own address (any port). A link to
// the any-address or a broadcast address takes every sender; an address that
// is not numeric takes none, as nothing can be sent to it either. Whether
// the address is a broadcast one is read from the interfaces (a netlink
// dump, the larger part of a link's opening) once another sender is heard,
// not at every connect: most links never hear one.
std::function<bool(const QHostAddress&)> senderFilter(const QString& text)
{
    const QHostAddress target(text);
    if (target.isNull())
        return [](const QHostAddress&) { return false; };
    if (target.isEqual(QHostAddress(QHostAddress::AnyIPv4), QHostAddress::TolerantConversion))
        return {};
    return [target, broadcast = std::optional<bool>()](const QHostAddress& sender) mutable {
        if (sender.isEqual(target, QHostAddress::TolerantConversion))
            return true;
        if (!broadcast)
            broadcast = isBroadcastAddress(target);
        return *broadcast;
    };
}

QCoro::Task<ConnectionResult> connectUdp(std::shared_ptr<detail::ByteLink> link, std::optional<int> localPort)
{
    while (link->connecting) {
        co_await link->wakeup.sleep(Timings::current().connectPollStep);
        if (link->destroyed)
            co_return ConnectionResult::error(ClientException(QStringLiteral("The connection task was interrupted"), {.to = link->endpoint})
                                                  .toString(),
                currentStackTrace());
    }
    if (link->connected)
        co_return ConnectionResult::ok();
    const Clock::time_point start = Clock::now();
    const auto elapsed = [start] { return duration_cast<microseconds>(Clock::now() - start); };
    if (localPort && (*localPort < 0 || *localPort > 65535)) {
        co_return ConnectionResult::error(SocketException(QStringLiteral("Invalid local port"), {.port = *localPort}).toString(), currentStackTrace(),
            elapsed());
    }

    // The counter's port is nobody's choice: one that another program holds
    // (the system hands out its ephemeral ports in the counter's range)
    // gives the counter's next one, a bounded number of times in a row. A
    // given port is the trigger's own, and its failure the connect's.
    const bool counted = !localPort || *localPort == 0;
    quint16 port = 0;
    detail::LaterPtr<QAbstractSocket> socket;
    for (int tries = 1;; ++tries) {
        port = detail::UdpLocalPorts::take(localPort);
        print(QStringLiteral("tempPort:---") + QString::number(port));
        socket = detail::LaterPtr<QAbstractSocket>(new QUdpSocket);
        // Straight to the device: Qt would ask the system's proxy settings at
        // every bind (half a millisecond, on a thread of their own), and a SOCKS
        // proxy found there would stand between the link and its device.
        socket->setProxy(QNetworkProxy::NoProxy);
        if (static_cast<QUdpSocket*>(socket.get())
                ->bind(QHostAddress::AnyIPv4, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
            break;
        detail::UdpLocalPorts::release(port);
        if (!counted || socket->error() != QAbstractSocket::AddressInUseError || tries == maxCountedPortsInUse) {
            const QString message = SocketException::fromSocket(*socket, QStringLiteral("0.0.0.0"), port).toString();
            co_return ConnectionResult::error(message, currentStackTrace(), elapsed());
        }
        // Its descriptor goes now, not when the loop next turns.
        socket->abort();
    }
    // Broadcast is on for every Qt datagram socket: a trigger or a device at
    // a broadcast address needs nothing more.
    ++link->generation;
    link->acceptSender = senderFilter(link->endpoint.address());
    link->releaseOnClose = [port] { detail::UdpLocalPorts::release(port); };
    link->attach(std::move(socket));
    link->connected = true;
    co_return ConnectionResult::ok(elapsed());
}

} // namespace

UdpClient::UdpClient(Endpoint endpoint, std::optional<int> localPort)
    : ByteClient(detail::ByteLink::Kind::udp, std::move(endpoint))
    , m_localPort(localPort)
{
}

QCoro::Task<ConnectionResult> UdpClient::connect()
{
    return connectUdp(m_link, m_localPort);
}

std::optional<quint16> UdpClient::boundPort() const
{
    if (!m_link->connected || !m_link->socket)
        return std::nullopt;
    return m_link->socket->localPort();
}

} // namespace panel
