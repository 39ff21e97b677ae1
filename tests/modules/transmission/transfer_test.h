#pragma once

#include "panel_app/domain/discovery/udp_search_response_entity.h"
#include "panel_app/platform/simulated_panel_device.h"
#include "panel_app/utils/logger/notifiable_memory_output.h"
#include "platform/ui/ui_test.h"
#include "support/panel_storage.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QStringList>
#include <QUdpSocket>

#include <memory>

namespace panel::test {

// A datagram socket of the test bound to a fixed loopback port, keeping
// what it receives.
class DatagramCatcher : public QObject {
public:
    explicit DatagramCatcher(quint16 port);
    bool isBound() const { return m_socket.state() == QAbstractSocket::BoundState; }
    QStringList texts() const;
    const QList<QNetworkDatagram>& received() const { return m_received; }
    // Sends `text` to 127.0.0.1:`port` from this socket.
    void sendTo(quint16 port, const QByteArray& text);

private:
    QUdpSocket m_socket;
    QList<QNetworkDatagram> m_received;
};

// Designer and panel in one process over the loopback: the three protocol
// ports are free ports of this test (so tests never share a fixed port), the
// broadcast address and the panel's address are 127.0.0.1, the panel role
// runs with its folders in the test's temporary root and a window shows the
// dialogs. Waits are short; their order is the product's.
class TransferTest : public UiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The log lines of this test (the memory log keeps only the last ones).
    bool logged(const QString& part) const;
    // Follows the log again once the application state has set it up anew.
    void followLog();

    // A real configuration pack with `pages` empty pages and, when
    // `logoBytes` is given, a logo of that many random bytes (which keeps the
    // pack about that large).
    QString writeConfigPack(const QString& name, int pages = 1, qsizetype logoBytes = 0) const;

    std::unique_ptr<PanelStorage> storage;
    std::shared_ptr<SimulatedPanelDevice> device;
    quint16 panelPort = 0;
    quint16 designerPort = 0;
    quint16 transferPort = 0;
    int reloads = 0;
    QStringList logLines;

private:
    NotifiableMemoryOutput::Subscriber m_logSubscription;
};

} // namespace panel::test
