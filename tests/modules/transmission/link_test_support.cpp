/*
 * Gives link tests real sockets in states that are hard to come by: a port that refuses, a port
 * that is free, a listener on which attempts hang, and a proxy setting that leads nowhere. The
 * ports are found by binding to port 0 and reading back the system's choice. The listener and the
 * proxy setting undo their work when destroyed. A client's events are copied into plain lists that
 * a test can compare.
 */
#include "modules/transmission/link_test_support.h"

#include "support/wait.h"

#include <QNetworkInterface>
#include <QTcpServer>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace panel::test {

void CallbackLog::attachTo(IClient& client)
{
    // The events object is sender and context at once, so the connections last as long as it does.
    // The lambdas hold a bare pointer to this log, which therefore has to outlive the client's
    // events.
    LinkEvents* events = &client.events();
    QObject::connect(events, &LinkEvents::sent, events, [this](const QString& text) { sent << text; });
    QObject::connect(events, &LinkEvents::received, events, [this](const QString& text) { received << text; });
    QObject::connect(events, &LinkEvents::socketError, events, [this](const LinkError& error) { errors << error.toString(); });
    QObject::connect(events, &LinkEvents::disconnected, events, [this] { ++disconnects; });
}

StalledListener::StalledListener()
{
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_fd < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(m_fd, 0) != 0
        || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    // Fill the accept queue until an attempt stalls.
    for (int i = 0; i < 4 && !m_ready; ++i) {
        auto filler = std::make_unique<QTcpSocket>();
        filler->connectToHost(QHostAddress::LocalHost, m_port);
        const bool connected = waitUntil([&] { return filler->state() == QAbstractSocket::ConnectedState; }, 300ms);
        // A filler that connected has taken a place in the queue; one still connecting after 300
        // ms shows that the queue is full. A filler that failed proves nothing, and if none of the
        // four stalls, m_ready stays false.
        m_ready = !connected && filler->state() == QAbstractSocket::ConnectingState;
        // Fillers are kept, since the places they hold must stay taken for as long as the listener
        // lives.
        m_fillers.push_back(std::move(filler));
    }
}

StalledListener::~StalledListener()
{
    m_fillers.clear();
    if (m_fd >= 0)
        ::close(m_fd);
}

quint16 closedTcpPort()
{
    // Bound without address reuse: neither a listener nor a connection's
    // own end can have the port while this socket holds it. Its descriptor
    // is closed by the program's end.
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(descriptor);
        return 0;
    }
    return ntohs(address.sin_port);
}

quint16 freeTcpPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress);
    return probe.localPort();
}

RefusingSystemProxy::RefusingSystemProxy()
    : m_before(qgetenv("http_proxy"))
{
    qputenv("http_proxy", "socks5://127.0.0.1:" + QByteArray::number(closedTcpPort()));
}

RefusingSystemProxy::~RefusingSystemProxy()
{
    // A null value means that the variable was not set before, so it is removed again instead of
    // being set to an empty one.
    if (m_before.isNull())
        qunsetenv("http_proxy");
    else
        qputenv("http_proxy", m_before);
}

std::optional<QHostAddress> hostAddressBesidesLoopback()
{
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address;
    }
    return std::nullopt;
}

} // namespace panel::test
