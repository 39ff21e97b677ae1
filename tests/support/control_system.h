#pragma once

#include "support/local_peers.h"

#include <QByteArray>

namespace panel::test {

// A room scheduler or a control system that tells the panel's triggers what
// happens, each command a line ending in CR LF: over TCP to the trigger
// links that connect to it, and in UDP datagrams to a trigger's port.
class ControlSystem {
public:
    quint16 port() const { return m_peer.port(); }
    // The trigger links connected to it now.
    qsizetype connectedLinks() const { return m_peer.openClients().size(); }
    // Sends the command and its CR LF to every connected trigger link.
    void send(const QByteArray& command);
    // Writes the bytes as they are to every connected trigger link (a
    // command in pieces, a line break alone).
    void write(const QByteArray& bytes);
    // Goes away as a control system that restarts does: its links are
    // closed and its port refuses connections until it comes back.
    void goAway();
    // Listens again on its port; false when it can't.
    bool comeBack() { return m_peer.listenAgain(); }
    // Sends the command and its CR LF in one datagram from 127.0.0.1.
    static void sendDatagram(quint16 port, const QByteArray& command);

private:
    LocalTcpPeer m_peer{LocalTcpPeer::silent()};
};

} // namespace panel::test
