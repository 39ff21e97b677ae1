#pragma once

#include "panel_app/modules/transmission/i_client.h"

#include "support/app_test.h"
#include "support/streaming_peer.h"

#include <QHostAddress>
#include <QStringList>
#include <QTcpSocket>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace panel::test {

// Everything a client told of its link.
struct CallbackLog {
    QStringList sent;
    QStringList received;
    QStringList errors;
    int disconnects = 0;

    void attachTo(IClient& client);
    QString receivedText() const { return received.join(QString()); }
};

// A TCP listener that never accepts and whose only backlog slot is taken:
// a connection attempt to it neither succeeds nor fails.
class StalledListener {
public:
    StalledListener();
    ~StalledListener();
    StalledListener(const StalledListener&) = delete;
    StalledListener& operator=(const StalledListener&) = delete;

    bool isReady() const { return m_ready; }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    bool m_ready = false;
    std::vector<std::unique_ptr<QTcpSocket>> m_fillers;
};

// A loopback TCP port that refuses every connection for the rest of the
// test program: held by a socket that never listens, so that no other
// test's socket (in this program or one beside it) takes it meanwhile, and
// a client calling it again and again reaches nothing.
quint16 closedTcpPort();
// A loopback TCP port nobody listens on now, for a listener of the test's to take.
quint16 freeTcpPort();
// A UDP port nobody holds.
quint16 freeUdpPort();

// While it lives, the system's proxy settings name a SOCKS proxy that
// refuses every connection: a socket that asks them can't reach its peer.
class RefusingSystemProxy {
public:
    RefusingSystemProxy();
    ~RefusingSystemProxy();
    RefusingSystemProxy(const RefusingSystemProxy&) = delete;
    RefusingSystemProxy& operator=(const RefusingSystemProxy&) = delete;

private:
    QByteArray m_before;
};

// An IPv4 address of this host that is not a loopback one (Qt never asks
// the proxy settings for those), or none.
std::optional<QHostAddress> hostAddressBesidesLoopback();

} // namespace panel::test
