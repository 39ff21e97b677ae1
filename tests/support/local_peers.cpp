/*
 * Runs TCP and UDP peers inside the test process: each binds a port the system picks, records what
 * arrives, then lets a handler answer through the same socket. The work is done in Qt signal
 * handlers, so accepting, reading and answering need events to be processed. A separate function
 * looks for ports that a program can bind later.
 */
#include "support/local_peers.h"

#include <QFile>

#include <algorithm>
#include <stdexcept>

namespace panel::test {

LocalTcpPeer::LocalTcpPeer(Handler onData, const QHostAddress& address)
    : m_handler(std::move(onData))
{
    if (!m_server.listen(address, 0))
        throw std::runtime_error("LocalTcpPeer: cannot listen: " + m_server.errorString().toStdString());
    // Kept because closing the server forgets both, and listenAgain needs them.
    m_address = m_server.serverAddress();
    m_port = m_server.serverPort();
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections.
        while (QTcpSocket* client = m_server.nextPendingConnection()) {
            ++m_connections;
            m_clients << client;
            connect(client, &QTcpSocket::readyRead, this, [this, client] {
                const QByteArray chunk = client->readAll();
                m_received += chunk;
                if (m_handler)
                    m_handler(*client, chunk);
            });
            // Deferred, as the socket is still emitting; its QPointer in m_clients turns null once
            // it is gone.
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        }
    });
}

QList<QTcpSocket*> LocalTcpPeer::openClients() const
{
    QList<QTcpSocket*> open;
    for (const auto& client : m_clients) {
        if (client && client->state() == QAbstractSocket::ConnectedState)
            open << client.data();
    }
    return open;
}

void LocalTcpPeer::close()
{
    m_server.close();
    for (const auto& client : m_clients) {
        if (client)
            client->abort();
    }
}

bool LocalTcpPeer::listenAgain()
{
    return m_server.isListening() || m_server.listen(m_address, m_port);
}

LocalTcpPeer::Handler LocalTcpPeer::echo()
{
    return [](QTcpSocket& client, const QByteArray& chunk) { client.write(chunk); };
}

LocalTcpPeer::Handler LocalTcpPeer::answer(const QByteArray& reply)
{
    // Answers once a chunk, not once a message: a command split over two reads gets two replies.
    return [reply](QTcpSocket& client, const QByteArray&) { client.write(reply); };
}

LocalTcpPeer::Handler LocalTcpPeer::silent()
{
    // An empty function; the peer tests for it before calling, so data is recorded but unanswered.
    return {};
}

LocalUdpPeer::LocalUdpPeer(Handler onDatagram, const QHostAddress& address)
    : m_handler(std::move(onDatagram))
{
    if (!m_socket.bind(address, 0))
        throw std::runtime_error("LocalUdpPeer: cannot bind: " + m_socket.errorString().toStdString());
    connect(&m_socket, &QUdpSocket::readyRead, this, [this] {
        // Drained fully, since readyRead isn't emitted again while datagrams are left unread.
        while (m_socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = m_socket.receiveDatagram();
            m_received << datagram;
            if (m_handler)
                m_handler(m_socket, datagram);
        }
    });
}

LocalUdpPeer::Handler LocalUdpPeer::echo()
{
    return [](QUdpSocket& socket, const QNetworkDatagram& datagram) {
        socket.writeDatagram(datagram.data(), datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()));
    };
}

LocalUdpPeer::Handler LocalUdpPeer::answer(const QByteArray& reply)
{
    return [reply](QUdpSocket& socket, const QNetworkDatagram& datagram) {
        socket.writeDatagram(reply, datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()));
    };
}

LocalUdpPeer::Handler LocalUdpPeer::silent()
{
    return {};
}

QList<quint16> portsBelowTheEphemeralRange(int count)
{
    quint16 ephemeralFirst = 32768;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        // The file holds two numbers with a tab between; simplified() makes that a space, so
        // "32768\t60999" gives 32768. Text that is no number gives 0 and leaves the default.
        if (const int first = range.readAll().simplified().split(' ').value(0).toInt(); first > 1024)
            ephemeralFirst = static_cast<quint16>(first);
    }
    QList<quint16> ports;
    // With count 3 and 32768, tries 32756 to 32767 at most.
    for (int port = std::max(1025, ephemeralFirst - 4 * count); port < ephemeralFirst && ports.size() < count; ++port) {
        QTcpServer tcp;
        QUdpSocket udp;
        // Both sockets close at the end of each turn, so a port is free but not reserved.
        if (tcp.listen(QHostAddress::AnyIPv4, static_cast<quint16>(port)) && udp.bind(QHostAddress::AnyIPv4, static_cast<quint16>(port)))
            ports.append(static_cast<quint16>(port));
    }
    return ports;
}

} // namespace panel::test
