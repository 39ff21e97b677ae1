#include "panel_app/modules/transmission/tcp_up_load_client.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/value/enum_names.h"
#include "panel_app/modules/io/config_io.h"
#include "panel_app/modules/io/platform/config_file_finder.h"
#include "panel_app/modules/transmission/descriptor_reserve.h"
#include "panel_app/modules/transmission/ipv4_host_address.h"
#include "panel_app/modules/transmission/link_wakeup.h"
#include "panel_app/modules/transmission/panel_ethernet_address.h"
#include "panel_app/modules/transmission/texts/discovery_protocol.h"
#include "panel_app/modules/transmission/transfer_listener.h"
#include "panel_app/modules/transmission/udp_search_server.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/settings.h"
#include "panel_app/utils/helper/ipv4_address.h"
#include "panel_app/utils/logger/logger.h"

#include <QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <deque>

namespace panel {

namespace {

// The most one upload writes in one turn of the event loop before the
// others (and the window) have theirs: hundreds of uploads run at once.
constexpr qsizetype bytesPerTurn = 16 * 1024;
// How many uploads connect or write in one turn: hundreds of uploads each
// opening their connection or writing their share in the same turn would
// stall the window for as long as all of them take; they take their turns
// in the order they asked for them.
constexpr int uploadsPerTurn = 8;

// The uploads waiting for their turn to connect or write, first come first served.
class UploadTurns {
public:
    static UploadTurns& instance()
    {
        static UploadTurns turns;
        return turns;
    }

    void ask(detail::LinkWakeup& wakeup)
    {
        m_waiting.push_back(&wakeup);
        if (m_posted)
            return;
        m_posted = true;
        QTimer::singleShot(0, [this] { grant(); });
    }

    bool isWaiting(const detail::LinkWakeup& wakeup) const { return std::find(m_waiting.cbegin(), m_waiting.cend(), &wakeup) != m_waiting.cend(); }

private:
    void grant()
    {
        m_posted = false;
        int granted = 0;
        while (!m_waiting.empty() && granted < uploadsPerTurn) {
            // An upload that ended while it waited leaves an empty place.
            const QPointer<detail::LinkWakeup> next = m_waiting.front();
            m_waiting.pop_front();
            if (next) {
                next->notify();
                ++granted;
            }
        }
        if (!m_waiting.empty()) {
            m_posted = true;
            QTimer::singleShot(0, [this] { grant(); });
        }
    }

    std::deque<QPointer<detail::LinkWakeup>> m_waiting;
    bool m_posted = false;
};

std::unique_ptr<TcpUpLoadClient>& slot()
{
    static std::unique_ptr<TcpUpLoadClient> instance;
    return instance;
}

void markFailed(const TcpUpLoadClient::Record& panel, const QString& reason)
{
    Log::info(QStringLiteral("File uploaded failed"), {.error = reason});
    if (TransferListener* logic = TransferListener::find())
        logic->updateProgress(TransferProgressStatus::error, panel);
}

using Clock = std::chrono::steady_clock;

// The upload's socket with a wakeup for every change its waits look at:
// its state and what it has yet to write (an error that ends the
// connection changes the state; hundreds of uploads keep no connection
// more than they need).
struct UploadSocket {
    UploadSocket()
    {
        const auto wake = [this] { wakeup.notify(); };
        QObject::connect(&socket, &QAbstractSocket::stateChanged, &wakeup, wake);
        QObject::connect(&socket, &QAbstractSocket::bytesWritten, &wakeup, wake);
    }

    detail::LinkWakeup wakeup;
    QTcpSocket socket;
};

// Waits until the upload's turn has come (see UploadTurns).
QCoro::Task<> takeTurn(UploadSocket& link)
{
    UploadTurns::instance().ask(link.wakeup);
    while (UploadTurns::instance().isWaiting(link.wakeup))
        co_await link.wakeup.untilNotified();
}

// The longest a step waits before it looks again by itself.
constexpr std::chrono::milliseconds pollStep{100};

QCoro::Task<bool> connectTo(UploadSocket& link, QHostAddress address, quint16 port)
{
    const Clock::time_point deadline = Clock::now() + Timings::current().linkConnectAttempt;
    // Unbuffered: a write goes to the system at once, from the caller's
    // bytes, and the socket keeps only what the system did not take.
    // A panel is on the designer's own network: no proxy is looked up for
    // each of hundreds of connections. They all share the one setting.
    static const QNetworkProxy noProxy(QNetworkProxy::NoProxy);
    link.socket.setProxy(noProxy);
    link.socket.connectToHost(address, port, QIODevice::ReadWrite | QIODevice::Unbuffered);
    while (link.socket.state() == QAbstractSocket::HostLookupState || link.socket.state() == QAbstractSocket::ConnectingState) {
        if (Clock::now() >= deadline) {
            link.socket.abort();
            co_return false;
        }
        co_await link.wakeup.sleep(pollStep);
    }
    co_return link.socket.state() == QAbstractSocket::ConnectedState;
}

// Waits until the socket has handed all but `keep` bytes to the system;
// false when the connection fails or makes no progress for the link's
// attempt limit.
QCoro::Task<bool> drain(UploadSocket& link, qint64 keep)
{
    qint64 pending = link.socket.bytesToWrite();
    Clock::time_point deadline = Clock::now() + Timings::current().linkConnectAttempt;
    while (pending > keep) {
        if (link.socket.state() != QAbstractSocket::ConnectedState || Clock::now() >= deadline)
            co_return false;
        co_await link.wakeup.sleep(pollStep);
        const qint64 now = link.socket.bytesToWrite();
        if (now < pending)
            deadline = Clock::now() + Timings::current().linkConnectAttempt;
        pending = now;
    }
    co_return link.socket.state() == QAbstractSocket::ConnectedState;
}

QCoro::Task<bool> sendBytes(QString path, QByteArray bytes, TcpUpLoadClient::Record panel, quint16 port)
{
    const std::optional<QHostAddress> address = Ipv4Address::toHostAddress(panel->ip);
    if (!address) {
        markFailed(panel, QStringLiteral("`%1` is not an IPv4 address").arg(panel->ip));
        co_return false;
    }
    auto link = std::make_unique<UploadSocket>();
    // Hundreds of panels accept within a few turns: opening their
    // connections takes turns too.
    QCoro::Task<> waiting = takeTurn(*link);
    co_await std::move(waiting);
    QCoro::Task<bool> connecting = connectTo(*link, *address, port);
    if (!co_await std::move(connecting)) {
        markFailed(panel, link->socket.errorString());
        co_return false;
    }
    Log::info(QStringLiteral("filePath:") + path);
    Log::info(QStringLiteral("filebytes:%1").arg(bytes.size()));

    // The progress line is written once a refresh period and for the last
    // piece, not for every piece: a large pack would flood the log (and push
    // everything else out of the debug tool's recent events). A clock, not a
    // timer: hundreds of uploads run at once.
    const qint64 progressPeriodMs = Timings::current().uploadRefreshPeriod.count();
    QElapsedTimer sinceProgress;
    sinceProgress.start();

    // The pieces are written from the shared bytes of the announcement:
    // nothing of the file is copied but what the system has not yet taken
    // of the last piece, and the next piece waits until that is gone.
    qsizetype sent = 0;
    bool ok = true;
    while (ok && sent < bytes.size()) {
        QCoro::Task<> turnTaken = takeTurn(*link);
        co_await std::move(turnTaken);
        qsizetype turn = 0;
        while (ok && sent < bytes.size() && turn < bytesPerTurn && link->socket.bytesToWrite() == 0) {
            const qsizetype length = std::min(DiscoveryProtocol::pieceSize, bytes.size() - sent);
            ok = link->socket.write(bytes.constData() + sent, length) == length;
            sent += length;
            turn += length;
            if (sinceProgress.hasExpired(progressPeriodMs) || sent == bytes.size()) {
                sinceProgress.restart();
                Log::info(QStringLiteral("File progress: %1-%2").arg(sent).arg(panel->progress));
            }
        }
        if (!ok || sent == bytes.size())
            break;
        if (link->socket.bytesToWrite() > 0) {
            QCoro::Task<bool> draining = drain(*link, 0);
            ok = co_await std::move(draining);
        }
    }
    if (ok) {
        QCoro::Task<bool> flushing = drain(*link, 0);
        ok = co_await std::move(flushing);
    }
    if (!ok) {
        const QString reason = link->socket.errorString();
        link->socket.abort();
        markFailed(panel, reason);
        co_return false;
    }
    Log::info(QStringLiteral("File uploaded with size: %1").arg(bytes.size()));
    link->socket.disconnectFromHost();
    const Clock::time_point deadline = Clock::now() + Timings::current().linkConnectAttempt;
    while (link->socket.state() != QAbstractSocket::UnconnectedState && Clock::now() < deadline)
        co_await link->wakeup.sleep(pollStep);
    link->socket.abort();
    co_return true;
}

// Why a received file can't be run, read as the panel's loader reads it;
// none when it loads.
std::optional<QString> unreadableReason(const QByteArray& file, const QString& name)
{
    try {
        ConfigIO::readPack(file, name);
        return std::nullopt;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

} // namespace

TcpUpLoadClient& TcpUpLoadClient::getInstance()
{
    if (!slot())
        slot().reset(new TcpUpLoadClient);
    return *slot();
}

void TcpUpLoadClient::resetInstance()
{
    if (slot())
        slot()->closeServerSocket();
    slot().reset();
}

TcpUpLoadClient::TcpUpLoadClient()
    : m_port(Settings::current().transferPort)
{
}

TcpUpLoadClient::~TcpUpLoadClient() = default;

QCoro::Task<bool> TcpUpLoadClient::uploadTouchFile(QString path, QByteArray bytes, Record panel)
{
    return sendBytes(std::move(path), std::move(bytes), std::move(panel), m_port);
}

bool TcpUpLoadClient::isReceiving() const
{
    return m_reception && m_reception->isListening();
}

void TcpUpLoadClient::closeServerSocket()
{
    if (!m_reception)
        return;
    m_reception->close();
    m_reception.reset();
}

void TcpUpLoadClient::keepDescriptorsInReserve()
{
    if (!m_reserve)
        m_reserve = std::make_unique<DescriptorReserve>(reservedDescriptors);
}

QCoro::Task<> TcpUpLoadClient::receiveTouchFile(QString target, QString sizeText, QString announcer)
{
    // The server of an earlier announcement would hold the port.
    closeServerSocket();
    QPointer<TcpUpLoadClient> self(this);
    QCoro::Task<QString> asking = panelEthernetAddress();
    const QString ip = co_await std::move(asking);
    if (!self)
        co_return;
    if (ip.isEmpty()) {
        Log::info(QStringLiteral("receiveTouchFile don't get ip"));
        co_return;
    }
    bool sizeOk = false;
    const qint64 size = sizeText.toLongLong(&sizeOk);
    const std::optional<QHostAddress> address = Ipv4Address::toHostAddress(ip);
    const QHostAddress from(announcer);
    if (!sizeOk || size < 1 || !address || from.isNull()) {
        Log::info(QStringLiteral("receive Touch file fail"), {.error = QStringLiteral("size `%1`, address `%2`").arg(sizeText, ip)});
        co_return;
    }
    // A reception started meanwhile by a later announcement goes first.
    closeServerSocket();
    detail::LaterPtr<TouchFileReception> reception(new TouchFileReception({.target = target,
        .size = size,
        .announcer = from,
        .check = [name = QFileInfo(target).fileName()](const QByteArray& file) { return unreadableReason(file, name); },
        .reserve = m_reserve.get()}));
    QString error;
    if (!reception->listen(*address, m_port, &error)) {
        Log::info(QStringLiteral("receive Touch file fail"), {.error = error});
        co_return;
    }
    Log::info(QStringLiteral("Server listening on %1:%2").arg(reception->serverAddress().toString()).arg(reception->serverPort()));
    TouchFileReception* raw = reception.get();
    connect(raw, &TouchFileReception::stored, this, [this, raw] { onStored(raw); });
    m_reception = std::move(reception);
}

void TcpUpLoadClient::onStored(TouchFileReception* reception)
{
    // The reception held the file for the report delay before it stored it.
    const QString announcer = reception->request().announcer.toString();
    // Stored is what runs: the newest file wins, also over one a clock that
    // was ahead dated later than now.
    const QString target = reception->request().target;
    const QString cacheFile = QDir(Settings::current().dataDir).absolutePath() + QStringLiteral("/cache/config.orvane");
    if (const std::optional<QString> failure = ConfigFileFinder::dateAsNewest(target, cacheFile))
        Log::warning(QStringLiteral("`%1` can't be dated after the panel's other configurations: %2").arg(target, *failure));
    UdpSearchServer::getInstance().sendCustomMsg(DiscoveryProtocol::fileStatusPrefix + DiscoveryProtocol::receivedValue, announcer);
    if (reception == m_reception.get())
        closeServerSocket();
    Log::info(QStringLiteral("server close."));
    QTimer::singleShot(Timings::current().panelReloadDelay, this, [this] {
        if (m_reload)
            detach(m_reload());
    });
}

} // namespace panel
