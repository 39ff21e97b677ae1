#pragma once

#include <QHostAddress>
#include <QList>
#include <QNetworkDatagram>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <functional>

namespace panel::test {

// A TCP device stand-in on a loopback address with an ephemeral port. The
// handler decides what each chunk of received bytes is answered with.
class LocalTcpPeer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(QTcpSocket& client, const QByteArray& chunk)>;

    explicit LocalTcpPeer(Handler onData = echo(), const QHostAddress& address = QHostAddress::LocalHost);

    // The port it listens on, and had once closed.
    quint16 port() const { return m_port; }
    QHostAddress address() const { return m_address; }
    // Every byte received, over all connections.
    const QByteArray& received() const { return m_received; }
    int connectionCount() const { return m_connections; }
    QList<QTcpSocket*> openClients() const;
    void setHandler(Handler onData) { m_handler = std::move(onData); }
    void close();
    // Listens again on the port it had, after close; false when it can't.
    bool listenAgain();

    static Handler echo();
    static Handler answer(const QByteArray& reply);
    static Handler silent();

private:
    QTcpServer m_server;
    QHostAddress m_address;
    quint16 m_port = 0;
    Handler m_handler;
    QByteArray m_received;
    int m_connections = 0;
    QList<QPointer<QTcpSocket>> m_clients;
};

// A UDP device stand-in on a loopback address with an ephemeral port.
class LocalUdpPeer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(QUdpSocket& socket, const QNetworkDatagram& datagram)>;

    explicit LocalUdpPeer(Handler onDatagram = echo(), const QHostAddress& address = QHostAddress::LocalHost);

    quint16 port() const { return m_socket.localPort(); }
    QHostAddress address() const { return m_socket.localAddress(); }
    const QList<QNetworkDatagram>& received() const { return m_received; }
    QUdpSocket& socket() { return m_socket; }
    void setHandler(Handler onDatagram) { m_handler = std::move(onDatagram); }

    static Handler echo();
    static Handler answer(const QByteArray& reply);
    static Handler silent();

private:
    QUdpSocket m_socket;
    Handler m_handler;
    QList<QNetworkDatagram> m_received;
};

// Loopback ports, each free for TCP and UDP now, below the system's range
// of ephemeral ports: no socket given a port by the system (a listener on
// port 0, a connection's own end, here or in a test program running beside
// this one) takes one of them meanwhile. For a program that binds its port
// some time after being told it; one of the ephemeral range could be some
// connection's by then. Fewer than `count` when not that many are free.
QList<quint16> portsBelowTheEphemeralRange(int count);

} // namespace panel::test
