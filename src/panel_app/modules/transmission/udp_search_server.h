#pragma once

#include "panel_app/modules/transmission/byte_link.h"
#include "panel_app/modules/transmission/source_rate_limit.h"
#include "panel_app/platform/core/user_alerts.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class QUdpSocket;

namespace panel {

// The panel's end of discovery: answers the designers' searches (a few a
// second per source address at most) with the panel's record and takes
// their file announcements (fewer still). An announcement shows a notice
// that accepts by its button, a tap outside or by itself after the accept
// timeout; a newer announcement replaces the notice and the timer. One
// instance per process; ports come from the settings when it is made. The
// reception of an accepted file is not its own: it announces the accept
// (fileAccepted), and the composition root starts the reception there and
// has this server report the accepted file once the reception has started
// (reportAccepted) and the stored file (reportFileStored).
class UdpSearchServer : public QObject {
    Q_OBJECT
public:
    // A designer announces a file once per upload, and every announcement
    // read replaces the notice on the panel's screen and writes its lines: a
    // flood of them would keep the panel drawing notices. Past this rate an
    // announcement is counted, not read. The sources kept are few, so that
    // forged ones bound the total as well: the counts of at most this many
    // addresses are kept at once, half of them for addresses heard in an
    // earlier window, and an address whose window has passed gives its place
    // to another, so at most this many addresses are read a window.
    static constexpr qsizetype announcementAddresses = 32;
    static constexpr SourceRateLimit::Limits announcementLimits{.perWindow = 2,
        .window = std::chrono::milliseconds(1000),
        .maxSources = announcementAddresses / 2,
        .maxKnownSources = announcementAddresses / 2,
        .knownFor = std::chrono::milliseconds(60000)};
    // The announcements dropped in a run (ended by a window without one) are
    // reported in one line; a run that goes on is reported this often.
    static constexpr std::chrono::milliseconds droppedReportAtMost{60000};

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
    // Chooses where the file goes and has its reception started (fileAccepted).
    void acceptFile(const QString& sizeText, const QString& name, const QString& address);
    // Tells the announcer that its file is accepted, the report delay after
    // `acceptedAt` or now when that has passed. Only once the reception's
    // server listens (or could not start): an announcer sends its file as
    // soon as it hears this, and a device may take longer than that delay
    // to name the address the server listens on.
    void reportAccepted(const QString& announcer, std::chrono::steady_clock::time_point acceptedAt);
    // Tells the announcer that its file is stored.
    void reportFileStored(const QString& announcer);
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

Q_SIGNALS:
    // The file of `sizeText` bytes that `announcer` announced is to be
    // received and stored at `target`.
    void fileAccepted(const QString& target, const QString& sizeText, const QString& announcer);

private:
    UdpSearchServer();

    static QCoro::Task<> answerSearch(QPointer<UdpSearchServer> self, QString source);
    void countDroppedAnnouncement();
    void reportDroppedAnnouncements();
    void takeAnnouncement(quint64 announcement);

    quint16 m_panelPort;
    quint16 m_designerPort;
    detail::LaterPtr<QUdpSocket> m_socket;
    SourceRateLimit m_searchLimit{SourceRateLimit::searches};
    SourceRateLimit m_announcementLimit{announcementLimits};
    qint64 m_droppedAnnouncements = 0;
    // From the first drop of the current run.
    QElapsedTimer m_droppedRun;
    // Runs out a window after the latest drop: the run has ended.
    QTimer m_droppedQuiet;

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
