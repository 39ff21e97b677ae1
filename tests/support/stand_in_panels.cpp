/*
 * Plays the panels' side of search, announcement and file transfer for many loopback addresses on
 * one event loop. The datagram handler finds the panel by destination address, notes the announced
 * size and schedules the acceptance; the connection handler counts the incoming bytes against that
 * size and schedules the closing status. Both work on the same entry of m_panels, so an
 * announcement has to come before its transfer for the sizes to match.
 */
#include "support/stand_in_panels.h"

#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QTimer>

namespace panel::test {

StandInPanels::StandInPanels(const Options& options, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_panels(options.count)
    , m_senders(static_cast<std::size_t>(options.count))
{
    for (int i = 0; i < options.count; ++i)
        m_indexes.insert(address(i), i);
    m_socket.bind(QHostAddress::AnyIPv4, options.panelPort, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
    // A burst of announcements to all of them at once.
    m_socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4 * 1024 * 1024);
    connect(&m_socket, &QUdpSocket::readyRead, this, &StandInPanels::onDatagrams);
    // One server takes the connections of every panel at once.
    m_server.setMaxPendingConnections(4096);
    m_server.setListenBacklogSize(4096);
    // Neither this call nor the bind above reports a failure here, so a test should ask
    // isListening() before it relies on the panels.
    m_server.listen(QHostAddress::AnyIPv4, options.transferPort);
    connect(&m_server, &QTcpServer::newConnection, this, &StandInPanels::onConnection);
}

bool StandInPanels::isListening() const
{
    return m_socket.state() == QAbstractSocket::BoundState && m_server.isListening();
}

QString StandInPanels::addressOf(int firstSubnet, int index)
{
    return QStringLiteral("127.%1.%2.%3").arg(firstSubnet).arg(index / 250).arg(index % 250 + 1);
}

qint64 StandInPanels::storedTotal() const
{
    qint64 total = 0;
    for (const Panel& panel : m_panels)
        total += panel.stored;
    return total;
}

void StandInPanels::send(int index, const QByteArray& text, const QHostAddress& to)
{
    // Sent from the panel's own address, as its answers are: a socket of its
    // own, made when it first sends.
    std::unique_ptr<QUdpSocket>& socket = m_senders[index];
    if (!socket) {
        socket = std::make_unique<QUdpSocket>();
        // Port 0 lets the system choose the source port; what has to be right is the address,
        // which tells the panels apart.
        socket->bind(QHostAddress(address(index)), 0);
    }
    socket->writeDatagram(text, to, m_options.designerPort);
}

void StandInPanels::answerAll(const QHostAddress& designer)
{
    for (int i = 0; i < m_panels.size(); ++i) {
        if (m_panels.at(i).gone)
            continue;
        const QByteArray text = QStringLiteral("Tavela:Info_{\"ip\":\"%1\",\"name\":\"Room %2\",\"version\":\"1.0\",\"fileName\":\"site.orvane\","
                                               "\"status\":\"online\",\"progress\":\"\",\"lastTime\":0}")
                                    .arg(address(i))
                                    .arg(i)
                                    .toUtf8();
        send(i, text, designer);
    }
}

void StandInPanels::onDatagrams()
{
    static const QByteArray filePrefix("Tavela:file_name_");
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        const QByteArray data = datagram.data();
        // Tested before the destination is looked up, so a search is answered whatever address it
        // was sent to.
        if (data == "Tavela:Search") {
            ++m_searches;
            answerAll(datagram.senderAddress());
            continue;
        }
        const int index = indexOf(datagram.destinationAddress().toString());
        if (index < 0 || !data.startsWith(filePrefix))
            continue;
        Panel& panel = m_panels[index];
        // A panel that is gone doesn't even count the announcement, while a silent one counts it
        // and notes its size before it stays quiet.
        if (panel.gone)
            continue;
        ++panel.announcements;
        // The size is what follows the last underscore, so the file name may hold underscores too:
        // an ending of my_site.orvane_2048 gives 2048. Text that is no number gives 0.
        panel.announcedSize = data.mid(data.lastIndexOf('_') + 1).toLongLong();
        panel.received = 0;
        if (panel.silent)
            continue;
        const QHostAddress designer = datagram.senderAddress();
        QTimer::singleShot(m_options.acceptDelay, this, [this, index, designer] { send(index, "Tavela:accept_status_true", designer); });
    }
}

void StandInPanels::onConnection()
{
    while (QTcpSocket* connection = m_server.nextPendingConnection()) {
        const int index = indexOf(connection->localAddress().toString());
        if (index < 0) {
            connection->abort();
            connection->deleteLater();
            continue;
        }
        const QHostAddress designer = connection->peerAddress();
        // Each connection counts from zero, so a repeated transfer without a new announcement is
        // measured against the last announced size.
        m_panels[index].received = 0;
        connect(connection, &QTcpSocket::readyRead, this, [this, connection, index, designer] {
            Panel& panel = m_panels[index];
            panel.received += connection->skip(connection->bytesAvailable());
            // Data arrives in pieces: with 1000 bytes announced, a first 600 return here and the
            // next 400 complete the file. Because the test is for the exact size, bytes beyond it
            // don't count the file as stored again.
            if (panel.received != panel.announcedSize)
                return;
            ++panel.stored;
            QTimer::singleShot(panel.fileStatusDelay, this, [this, index, designer] { send(index, "Tavela:file_status_close", designer); });
        });
        connect(connection, &QTcpSocket::disconnected, connection, &QObject::deleteLater);
    }
}

} // namespace panel::test
