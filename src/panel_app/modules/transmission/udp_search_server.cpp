/*
 * Answers searches and handles file announcements that arrive as datagrams on one UDP socket. Each
 * text goes through handleQuestData: a search is answered by a coroutine that builds a record and
 * sends it with sendCustomMsg, while an announcement becomes m_pending, with a running timer and a
 * notice. Whichever of the two ends first calls takeAnnouncement, which checks the announcement's
 * number and emits fileAccepted. The later replies, reportAccepted and reportFileStored, are for
 * the receiver of that signal to request. Nothing arrives until openBroadcastSocketServer has
 * succeeded.
 */
#include "panel_app/modules/transmission/udp_search_server.h"

#include "panel_app/domain/discovery/udp_search_response_entity.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/modules/transmission/discovery_socket.h"
#include "panel_app/modules/transmission/panel_ethernet_address.h"
#include "panel_app/modules/transmission/texts/designer_request.h"
#include "panel_app/modules/transmission/texts/discovery_protocol.h"
#include "panel_app/modules/transmission/texts/touch_file_announcement.h"
#include "panel_app/modules/transmission/transfer_listener.h"
#include "panel_app/platform/core/build_info.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/preferences.h"
#include "panel_app/platform/settings.h"
#include "panel_app/utils/logger/logger.h"

#include <QDir>
#include <QUdpSocket>

#include <algorithm>

namespace panel {

namespace {

const QString serverLogTag = QStringLiteral("UdpSearchServer:");

// A static inside the function is made on first use, so the slot doesn't depend on the order in
// which other files' globals are set up.
std::unique_ptr<UdpSearchServer>& serverSlot()
{
    static std::unique_ptr<UdpSearchServer> instance;
    return instance;
}

// Kept apart from the instance, so it can be set before the server is made and survives
// resetInstance.
std::function<std::optional<UdpSearchServer::Identity>()>& identitySource()
{
    static std::function<std::optional<UdpSearchServer::Identity>()> source;
    return source;
}

// Matches anywhere in the path, not by whole folder name: "/storage/emulated/0" and
// "/storage/self/primary" both count.
bool isSharedStorage(const QString& path)
{
    return path.contains(QLatin1String("emulated")) || path.contains(QLatin1String("self"));
}

// A name that was never stored and one that can't be read both give an empty text, so a search is
// still answered.
QString storedFileName()
{
    try {
        return Preferences::getString(Preferences::fileName).value_or(QString());
    } catch (const PreferenceError& error) {
        Log::info(serverLogTag + QStringLiteral("The loaded file's name can't be read."), {.error = QString::fromUtf8(error.what())});
        return QString();
    }
}

} // namespace

UdpSearchServer& UdpSearchServer::getInstance()
{
    // The ports are read in the constructor, so settings changed after this first call take effect
    // only after resetInstance.
    if (!serverSlot())
        serverSlot().reset(new UdpSearchServer);
    return *serverSlot();
}

// An empty function is allowed: answerSearch then falls back to the build's name and version.
void UdpSearchServer::setIdentity(std::function<std::optional<Identity>()> identity)
{
    identitySource() = std::move(identity);
}

void UdpSearchServer::resetInstance()
{
    // The notice and the socket are closed while the object still exists, since closing the socket
    // also logs the pending count of dropped announcements.
    if (serverSlot()) {
        serverSlot()->m_notice.close();
        serverSlot()->closeBroadcastSocket();
    }
    serverSlot().reset();
}

UdpSearchServer::UdpSearchServer()
    : m_panelPort(Settings::current().panelUdpPort)
    , m_designerPort(Settings::current().designerUdpPort)
{
    m_acceptTimer.setSingleShot(true);
    // The 10 s are exact: a coarse timer may take the file up to half a second early.
    m_acceptTimer.setTimerType(Qt::PreciseTimer);
    m_droppedQuiet.setSingleShot(true);
    connect(&m_droppedQuiet, &QTimer::timeout, this, &UdpSearchServer::reportDroppedAnnouncements);
    connect(&m_acceptTimer, &QTimer::timeout, this, [this] {
        // The announcement may have been taken already, and its id is read below.
        if (!m_pending)
            return;
        Log::info(QStringLiteral("UdpSearchServer Timer"));
        // Closed by its own handle: whatever else lies on top stays.
        m_notice.close();
        m_notice = {};
        // The id is passed by value, so takeAnnouncement can empty m_pending without losing it.
        takeAnnouncement(m_pending->id);
    });
}

UdpSearchServer::~UdpSearchServer()
{
    if (m_socket) {
        m_socket->disconnect();
        m_socket->close();
    }
}

bool UdpSearchServer::isOpen() const
{
    return m_socket != nullptr;
}

bool UdpSearchServer::openBroadcastSocketServer()
{
    Log::info(QStringLiteral("openBroadcastSocketServer"));
    // The old socket has to release the port before the new one binds to it. This also makes a
    // second call a plain reopen.
    closeBroadcastSocket();
    QString error;
    // The callback holds a bare `this`. That works because closeBroadcastSocket and the destructor
    // both disconnect the socket before letting it go.
    m_socket = DiscoveryProtocol::openDatagramSocket(
        m_panelPort, serverLogTag, [this](const QString& text, const QString& source) { handleQuestData(text, source); }, &error);
    if (!m_socket) {
        Log::info(serverLogTag + QStringLiteral("Unable to open server connection:%1. ").arg(m_panelPort), {.error = error});
        return false;
    }
    return true;
}

void UdpSearchServer::closeBroadcastSocket()
{
    // The count is logged now rather than when the quiet timer ends, because resetInstance deletes
    // the object right after this call. A pending announcement is left alone: its timer and notice
    // go on without the socket.
    reportDroppedAnnouncements();
    if (m_socket) {
        // No delivery may reach this object once the socket is let go.
        m_socket->disconnect();
        m_socket->close();
        m_socket.reset();
    }
    TransferListener::notify();
}

void UdpSearchServer::sendCustomMsg(const QString& text, const QString& address)
{
    const QHostAddress target(address);
    // Text that isn't an IP address gives a null address, and nothing is sent.
    if (target.isNull())
        return;
    const QByteArray bytes = text.toUtf8();
    // The reply goes out of the listening socket when it is open, as the
    // designer expects; otherwise from a socket of its own.
    if (m_socket) {
        m_socket->writeDatagram(bytes, target, m_designerPort);
        return;
    }
    QUdpSocket socket;
    socket.writeDatagram(bytes, target, m_designerPort);
}

void UdpSearchServer::handleQuestData(const QString& text, const QString& source)
{
    // An announcement past its source's rate costs a count: no line, no reading.
    if (DesignerRequest::isAnnouncement(text) && !m_announcementLimit.admit(source)) {
        countDroppedAnnouncement();
        return;
    }
    Log::info(QStringLiteral("handleQuestData-") + source + QLatin1Char(':') + text);
    const std::optional<DesignerRequest> request = DesignerRequest::parse(text);
    if (!request)
        return;
    if (request->kind == DesignerRequest::Kind::search) {
        if (!m_searchLimit.admit(source)) {
            Log::debug(serverLogTag
                + QStringLiteral("A search from %1 beyond %2 a second is not answered.").arg(source).arg(SourceRateLimit::searches.perWindow));
            return;
        }
        // The answer waits for the panel's address, so it runs detached and this handler returns
        // at once. The coroutine keeps its own copy of `source`.
        detach(answerSearch(this, source));
        return;
    }
    const std::optional<TouchFileAnnouncement>& announcement = request->announcement;
    if (!announcement) {
        Log::info(serverLogTag + QStringLiteral("An announcement from %1 is ignored: %2.").arg(source, request->why));
        return;
    }
    const QString sizeText = QString::number(announcement->size);
    Log::info(QStringLiteral("fileName-") + announcement->name + QStringLiteral("-fileLenght-") + sizeText);
    // Overwriting m_pending makes earlier numbers stale. If announcement 1 is pending when 2
    // arrives, a late accept of 1 no longer matches and does nothing.
    const quint64 id = ++m_announcements;
    m_pending = Pending{id, announcement->name, sizeText, source};
    // Starting a running timer restarts it, so the newer announcement gets the full timeout.
    m_acceptTimer.start(Timings::current().acceptTimeout);
    noticeAcceptFile(announcement->name, source, [this, id] {
        m_acceptTimer.stop();
        Log::info(QStringLiteral("UdpSearchServer noticeAcceptFile"));
        takeAnnouncement(id);
    });
}

void UdpSearchServer::countDroppedAnnouncement()
{
    // The first drop of a run starts the clock that limits how long the run may stay unreported.
    if (m_droppedAnnouncements++ == 0)
        m_droppedRun.start();
    // Under a steady flood the quiet timer below is restarted before it can end, so a run older
    // than 60000 ms is reported from here. The count returns to 0, and the next drop starts a new
    // run.
    if (m_droppedRun.hasExpired(droppedReportAtMost.count())) {
        reportDroppedAnnouncements();
        return;
    }
    m_droppedQuiet.start(announcementLimits.window);
}

void UdpSearchServer::reportDroppedAnnouncements()
{
    // Stopped first, because the report may come from the close or from a long run while the timer
    // is still active; it would otherwise fire for a run already reported.
    m_droppedQuiet.stop();
    if (m_droppedAnnouncements == 0)
        return;
    Log::info(serverLogTag
        + QStringLiteral("%1 announcements past the rate of %2 a second per address were not read.")
              .arg(m_droppedAnnouncements)
              .arg(announcementLimits.perWindow));
    m_droppedAnnouncements = 0;
}

void UdpSearchServer::noticeAcceptFile(const QString& name, const QString& address, std::function<void()> onAccept)
{
    // The notice of an earlier announcement goes without accepting anything.
    m_notice.close();
    // The alert may outlive the server, so its callback checks this guarded pointer before it
    // touches a member or runs onAccept.
    QPointer<UdpSearchServer> self(this);
    m_notice = UserAlerts::show({
        .text = QStringLiteral("Do you want to receive ") + name + QStringLiteral(" from ") + address
            + QStringLiteral(" as the default configuration file\uFF1F"),
        .buttonText = QStringLiteral("Confirm"),
        .barrierDismissible = false,
        .width = 400,
        .height = 225,
        .onClose =
            [self, onAccept = std::move(onAccept)] {
                if (!self)
                    return;
                // The handle is emptied before onAccept, so a notice shown during that call isn't
                // overwritten afterwards.
                self->m_notice = {};
                onAccept();
            },
    });
}

void UdpSearchServer::takeAnnouncement(quint64 announcement)
{
    // Timer and button may both get here for one announcement. The first empties m_pending, and
    // the second finds nothing or another number.
    if (!m_pending || m_pending->id != announcement)
        return;
    // Copied before the reset destroys the strings. The reset comes before the signal, so a slot
    // that calls back in finds nothing left to accept.
    const Pending taken = *m_pending;
    m_pending.reset();
    m_acceptTimer.stop();
    acceptFile(taken.sizeText, taken.name, taken.address);
}

QString UdpSearchServer::targetPath(const QString& name)
{
    // The first match in the order of the settings wins. With "/storage/emulated/0" and the name
    // "a.cfg" the target is "/storage/emulated/0/a.cfg"; without a shared folder the name isn't
    // used, and each file gets the same fixed path.
    for (const QString& directory : Settings::current().storageDirs) {
        if (isSharedStorage(directory))
            return directory + QLatin1Char('/') + name;
    }
    return QDir(Settings::current().dataDir).absolutePath() + QStringLiteral("/cache/config.orvane");
}

void UdpSearchServer::acceptFile(const QString& sizeText, const QString& name, const QString& address)
{
    Q_EMIT fileAccepted(targetPath(name), sizeText, address);
}

void UdpSearchServer::reportAccepted(const QString& announcer, std::chrono::steady_clock::time_point acceptedAt)
{
    // With a delay of 500 ms and an accept 200 ms ago, the wait is 300 ms; 700 ms ago gives 0
    // instead of a negative wait. Rounding up keeps a fraction of a millisecond from shortening
    // it.
    const auto due = acceptedAt + Timings::current().transferReportDelay;
    const auto wait
        = std::chrono::ceil<std::chrono::milliseconds>(std::max(due - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero()));
    // With `this` as context the message is dropped if the server is deleted first. Even a wait of
    // 0 sends from the event loop, not within this call.
    QTimer::singleShot(wait, this,
        [this, announcer] { sendCustomMsg(DiscoveryProtocol::acceptStatusPrefix + DiscoveryProtocol::acceptedValue, announcer); });
}

void UdpSearchServer::reportFileStored(const QString& announcer)
{
    sendCustomMsg(DiscoveryProtocol::fileStatusPrefix + DiscoveryProtocol::receivedValue, announcer);
}

QCoro::Task<> UdpSearchServer::answerSearch(QPointer<UdpSearchServer> self, QString source)
{
    QCoro::Task<QString> asking = panelEthernetAddress();
    const QString ip = co_await std::move(asking);
    // The server may have been deleted while the address was awaited.
    if (!self)
        co_return;
    UdpSearchResponseEntity record;
    record.ip = ip;
    // Asked anew for each answer, so later changes show. The source is tested first because
    // calling an empty std::function throws.
    const std::optional<Identity> identity = identitySource() ? identitySource()() : std::nullopt;
    if (identity) {
        record.name = identity->name;
        record.version = identity->version;
    } else {
        record.name = BuildInfo::appName();
        record.version = BuildInfo::version();
    }
    record.fileName = storedFileName();
    self->sendCustomMsg(DiscoveryProtocol::infoPrefix + QString::fromUtf8(JsonText::dump(record.toJson())), source);
}

} // namespace panel
