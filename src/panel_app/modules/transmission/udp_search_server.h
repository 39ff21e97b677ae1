#pragma once

#include "panel_app/modules/transmission/byte_link.h"
#include "panel_app/modules/transmission/search_rate_limit.h"
#include "panel_app/platform/user_alerts.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class QUdpSocket;

namespace panel {

// The panel's end of discovery: answers the designers' searches (a few a
// second per source address at most) with the panel's record and takes their file announcements. An announcement shows
// a notice that accepts by its button, a tap outside or by itself after the
// accept timeout; a newer announcement replaces the notice and the timer.
// One instance per process; ports come from the settings when it is made.
class UdpSearchServer : public QObject {
    Q_OBJECT
public:
    static UdpSearchServer& getInstance();
    // Closes and drops the instance (tests).
    static void resetInstance();

    ~UdpSearchServer() override;

    // (Re)opens the socket on the panel's port; false when the bind fails (logged).
    bool openBroadcastSocketServer();
    void closeBroadcastSocket();
    bool isOpen() const;
    quint16 localPort() const { return m_panelPort; }

    // One received text from `source` (an IPv4 address).
    void handleQuestData(const QString& text, const QString& source);
    // Shows the accept notice for `name` from `address`; `onAccept` runs when
    // the user closes it, never when the program does.
    void noticeAcceptFile(const QString& name, const QString& address, std::function<void()> onAccept);
    // Chooses where the file goes, starts its reception and tells the
    // announcer a moment later that the file is accepted.
    void acceptFile(const QString& sizeText, const QString& name, const QString& address);
    // One datagram to the designer's port at `address`.
    void sendCustomMsg(const QString& text, const QString& address);

    // Where an accepted file of that name is stored: the first shared
    // storage folder when there is one, else over the current configuration.
    static QString targetPath(const QString& name);

    // What the answers to a search name the panel by.
    struct Identity {
        QString name;
        QString version;
    };
    // The application's facts, once the application gives the way to them
    // (none: the build's own name and version).
    static void setIdentity(std::function<std::optional<Identity>()> identity);

    bool noticeShowing() const { return m_notice.isOpen(); }
    bool acceptPending() const { return m_acceptTimer.isActive(); }

private:
    UdpSearchServer();

    static QCoro::Task<> answerSearch(QPointer<UdpSearchServer> self, QString source);
    void takeAnnouncement(quint64 announcement);

    quint16 m_panelPort;
    quint16 m_designerPort;
    detail::LaterPtr<QUdpSocket> m_socket;
    SearchRateLimit m_searchLimit;

    // The pending announcement: only the latest may be accepted, and once.
    struct Pending {
        quint64 id = 0;
        QString name;
        QString sizeText;
        QString address;
    };
    std::optional<Pending> m_pending;
    quint64 m_announcements = 0;
    QTimer m_acceptTimer;
    ShownAlert m_notice;
};

} // namespace panel
