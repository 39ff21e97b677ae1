/*
 * Plays the remote control system for tests, sending commands or raw bytes to each open client of
 * m_peer and datagrams to a local port.
 */
#include "support/control_system.h"

#include <QUdpSocket>

#include <stdexcept>

namespace panel::test {

void ControlSystem::send(const QByteArray& command)
{
    for (QTcpSocket* link : m_peer.openClients())
        link->write(command + "\r\n");
}

void ControlSystem::write(const QByteArray& bytes)
{
    for (QTcpSocket* link : m_peer.openClients()) {
        link->write(bytes);
        // Hands the bytes over now instead of at the next turn of the event loop.
        link->flush();
    }
}

void ControlSystem::goAway()
{
    for (QTcpSocket* link : m_peer.openClients())
        link->disconnectFromHost();
    m_peer.close();
}

void ControlSystem::sendDatagram(quint16 port, const QByteArray& command)
{
    QUdpSocket socket;
    const QByteArray datagram = command + "\r\n";
    // Port 0 lets the system pick a free one to send from.
    if (!socket.bind(QHostAddress::LocalHost, 0) || socket.writeDatagram(datagram, QHostAddress::LocalHost, port) != datagram.size())
        throw std::runtime_error("ControlSystem: cannot send a datagram: " + socket.errorString().toStdString());
}

} // namespace panel::test
