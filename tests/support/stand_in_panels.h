#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTcpServer>
#include <QUdpSocket>

#include <chrono>
#include <memory>
#include <vector>

namespace panel::test {

// Many panels in one object, each at an address of its own on the loopback
// (127.0.0.0/8 is the machine's own): they answer the designer's search,
// accept its announcement and receive the file as a panel's side of the
// protocol does, with one datagram socket and one transfer server for them
// all (the address a datagram or connection came to names the panel), and
// a socket of each panel's own address for what it sends. The bytes
// received are counted, not kept.
class StandInPanels : public QObject {
    Q_OBJECT
public:
    struct Options {
        int count = 0;
        // The address of panel i is 127.<firstSubnet>.<i / 250>.<i % 250 + 1>.
        int firstSubnet = 1;
        quint16 panelPort = 0;
        quint16 designerPort = 0;
        quint16 transferPort = 0;
        // A panel accepts this long after its announcement, as a panel's
        // notice does when nobody answers it (all at once, for a burst).
        std::chrono::milliseconds acceptDelay{0};
    };

    struct Panel {
        int announcements = 0;
        qint64 announcedSize = 0;
        qint64 received = 0;
        int stored = 0;
        bool silent = false; // never answers an announcement
        bool gone = false;   // answers nothing: off the network
        // The file status follows the whole file this much later.
        std::chrono::milliseconds fileStatusDelay{0};
    };

    explicit StandInPanels(const Options& options, QObject* parent = nullptr);

    bool isListening() const;
    static QString addressOf(int firstSubnet, int index);
    QString address(int index) const { return addressOf(m_options.firstSubnet, index); }
    int indexOf(const QString& address) const { return m_indexes.value(address, -1); }
    const Panel& panel(int index) const { return m_panels.at(index); }
    void setSilent(int index, bool silent) { m_panels[index].silent = silent; }
    void setGone(int index, bool gone) { m_panels[index].gone = gone; }
    void setFileStatusDelay(int index, std::chrono::milliseconds delay) { m_panels[index].fileStatusDelay = delay; }
    int searchesAnswered() const { return m_searches; }
    // Every panel's answer (but those gone), from its own address, to `designer` now.
    void answerAll(const QHostAddress& designer);
    qint64 storedTotal() const;

private:
    void onDatagrams();
    void onConnection();
    void send(int index, const QByteArray& text, const QHostAddress& to);

    Options m_options;
    QList<Panel> m_panels;
    QHash<QString, int> m_indexes;
    QUdpSocket m_socket;
    std::vector<std::unique_ptr<QUdpSocket>> m_senders;
    QTcpServer m_server;
    int m_searches = 0;
};

} // namespace panel::test
