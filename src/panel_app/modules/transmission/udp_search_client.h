#pragma once

#include "panel_app/domain/discovery/udp_search_response_entity.h"
#include "panel_app/modules/transmission/byte_link.h"
#include "panel_app/modules/transmission/panel_hearing.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <memory>

class QUdpSocket;

namespace panel {

// The designer's discovery of panels and the datagrams of an upload. One
// instance per process; it runs from sendSearchMsg until
// closeBroadcastSocket, which the transfer dialog calls when it opens and
// closes. Ports and the broadcast address come from the settings when the
// instance is made.
class UdpSearchClient : public QObject {
    Q_OBJECT
public:
    using Record = std::shared_ptr<UdpSearchResponseEntity>;

    // The most panels listed: a site's panels with room to spare, each row
    // cheap to draw. Answers are cheap to forge: a row once shown keeps its
    // place while the dialog is open, unless its panel was heard in one
    // search window alone (and not since), is not ticked and has no upload
    // under way; a newcomer takes the place of the one of those heard from
    // longest ago. Newcomers that find no such place are counted, and the
    // count is logged once a search window.
    static constexpr qsizetype maxPanels = 1024;
    // The receive buffer asked for the discovery socket: a burst of an
    // answer or an accept from every listed panel at once, each charged
    // by the system at up to 4 KiB (the datagram and its bookkeeping).
    static constexpr int receiveBufferBytes = static_cast<int>(maxPanels) * 4096;

    static UdpSearchClient& getInstance();
    // Closes and drops the instance; the next getInstance reads the settings
    // again (tests).
    static void resetInstance();

    ~UdpSearchClient() override;

    // The panels found, in order of their first answer.
    const QList<Record>& deviceList() const { return m_deviceList; }
    // The listed panel of that address, or null.
    Record findByIp(const QString& ip) const;

    // Starts discovery: a broadcast search after a short delay, then one
    // every search period to the broadcast address and the typed addresses
    // that answered, each followed by the offline check.
    void sendSearchMsg();
    // Stops discovery and forgets the panels and the typed addresses; a
    // delayed search, repeat or verdict still pending does nothing.
    void closeBroadcastSocket();
    void clearDeviceList();
    // One received text from `source` (an IPv4 address).
    void handleResponseData(const QString& text, const QString& source);
    // One datagram to the panel's port at `address`; nothing when the socket
    // can't be opened.
    void sendCustomMsg(const QString& text, const QString& address);
    // A panel typed by the user. True when the request ended at once (a bad
    // or listed address, no socket: each but the last with its alert); false
    // when the search is under way and its verdict follows.
    bool addDevice(const QString& address);

    bool isOpen() const;
    bool isSearching() const { return m_searchTimer.isActive(); }
    const QSet<QString>& addedAddresses() const { return m_added; }
    const QSet<QString>& confirmedAddresses() const { return m_confirmed; }
    quint16 localPort() const { return m_designerPort; }

private:
    UdpSearchClient();

    bool openSocket();
    // Closes the socket only; the search timer and the lists stay.
    void closeSocket();
    void onTick();
    void checkOffline();
    void send(const QString& text, const QHostAddress& address);
    // The row a newcomer may take in a full list, or -1.
    qsizetype replaceableRow() const;
    void reportBeyondList();

    QHostAddress m_broadcast;
    quint16 m_panelPort;
    quint16 m_designerPort;

    QList<Record> m_deviceList;
    QSet<QString> m_added;
    QSet<QString> m_confirmed;
    PanelHearing m_hearing;
    // Answers of panels that found no place, since the last search.
    qint64 m_beyondList = 0;
    detail::LaterPtr<QUdpSocket> m_socket;
    QTimer m_searchTimer;
    // Raised by closeBroadcastSocket: delayed work of an earlier run finds
    // another value and does nothing.
    quint64 m_generation = 0;
};

} // namespace panel
