#include "panel_app/modules/transmission/tcp_up_load_client.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/value/enum_names.h"
#include "panel_app/modules/io/config_io.h"
#include "panel_app/modules/io/platform/config_file_finder.h"
#include "panel_app/modules/transmission/descriptor_reserve.h"
#include "panel_app/modules/transmission/ipv4_host_address.h"
#include "panel_app/modules/transmission/link_wakeup.h"
#include "panel_app/modules/transmission/os_error.h"
#include "panel_app/modules/transmission/panel_ethernet_address.h"
#include "panel_app/modules/transmission/upload_connection.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/settings.h"
#include "panel_app/utils/helper/ipv4_address.h"
#include "panel_app/utils/logger/logger.h"

#include <QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <coroutine>
#include <deque>
#include <vector>

namespace panel {

namespace {

// The most one upload writes in one turn of the event loop before the
// others (and the window) have theirs: hundreds of uploads run at once.
// The system takes it in one call: the stream is the same as in pieces of
// 2048 bytes, at an eighth of the calls, and each call also
// costs the connection's sending and, over the loopback, its receiving.
constexpr qsizetype bytesPerTurn = 16 * 1024;
// How many uploads connect or write in one turn: hundreds of uploads each
// opening their connection or writing their share in the same turn would
// stall the window for as long as all of them take; they take their turns
// in the order they asked for them.
constexpr int uploadsPerTurn = 8;

// The uploads waiting for their turn to connect or write, first come first served.
class UploadTurns {
public:
    // co_await on it resumes the upload when its turn has come. An awaiter
    // in the upload's own frame, not a coroutine: hundreds of uploads wait
    // at once.
    class Turn {
    public:
        Turn() = default;
        // Movable until it is awaited (the compiler moves it into the frame).
        Turn(Turn&& other) noexcept { Q_ASSERT(!other.m_handle); }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        // An upload whose frame ends while it waits leaves no place behind.
        ~Turn()
        {
            if (m_handle)
                instance().forget(this);
        }

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle)
        {
            m_handle = handle;
            instance().queue(this);
        }
        void await_resume() const noexcept {}

    private:
        friend class UploadTurns;
        std::coroutine_handle<> m_handle;
    };

private:
    static UploadTurns& instance()
    {
        static UploadTurns turns;
        return turns;
    }

    void queue(Turn* turn)
    {
        m_waiting.push_back(turn);
        if (m_posted)
            return;
        m_posted = true;
        QTimer::singleShot(0, [this] { grant(); });
    }

    void forget(Turn* turn)
    {
        std::erase(m_waiting, turn);
        std::replace(m_granting.begin(), m_granting.end(), turn, static_cast<Turn*>(nullptr));
    }

    void grant()
    {
        m_posted = false;
        // The turns of this pass are taken first: an upload that asks again
        // while they run waits for the next pass.
        while (!m_waiting.empty() && m_granting.size() < static_cast<std::size_t>(uploadsPerTurn)) {
            m_granting.push_back(m_waiting.front());
            m_waiting.pop_front();
        }
        for (Turn*& granted : m_granting) {
            if (Turn* turn = std::exchange(granted, nullptr))
                std::exchange(turn->m_handle, {}).resume();
        }
        m_granting.clear();
        if (!m_waiting.empty() && !m_posted) {
            m_posted = true;
            QTimer::singleShot(0, [this] { grant(); });
        }
    }

    std::deque<Turn*> m_waiting;
    // The turns being granted now.
    std::vector<Turn*> m_granting;
    bool m_posted = false;
};

std::unique_ptr<TcpUpLoadClient>& slot()
{
    static std::unique_ptr<TcpUpLoadClient> instance;
    return instance;
}

// The caller marks the panel: only an upload it still awaits shows the failure.
void logFailed(const QString& reason)
{
    Log::info(QStringLiteral("File uploaded failed"), {.error = reason});
}

// The upload's connection with the wakeup of its waits for room.
struct UploadLink {
    // co_await: until the connection can take bytes again or has failed,
    // at most the link's attempt limit (then it is still watched).
    detail::LinkWakeup::Sleep untilWritable()
    {
        connection.watchWritable();
        return wakeup.sleep(Timings::current().linkConnectAttempt);
    }

    detail::LinkWakeup wakeup;
    UploadConnection connection{wakeup};
};

QCoro::Task<bool> sendBytes(QString path, QByteArray bytes, TcpUpLoadClient::Record panel, quint16 port)
{
    const std::optional<QHostAddress> address = Ipv4Address::toHostAddress(panel->ip);
    if (!address) {
        logFailed(QStringLiteral("`%1` is not an IPv4 address").arg(panel->ip));
        co_return false;
    }
    UploadLink link;
    // Hundreds of panels accept within a few turns: opening their
    // connections takes turns too.
    co_await UploadTurns::Turn();
    // The waits are in this frame, not in coroutines of their own: hundreds
    // of uploads wait at once.
    std::optional<OsError> failure = link.connection.open(*address, port);
    if (!failure) {
        co_await link.untilWritable();
        failure = link.connection.isWatching() ? OsError::fromCode(ETIMEDOUT) : link.connection.error();
    }
    if (failure) {
        logFailed(failure->message);
        co_return false;
    }
    Log::info(QStringLiteral("filePath:") + path);
    Log::info(QStringLiteral("filebytes:%1").arg(bytes.size()));

    // The progress line is written once a refresh period and for the last
    // share, not for every share: a large pack would flood the log (and push
    // everything else out of the debug tool's recent events). A clock, not a
    // timer: hundreds of uploads run at once.
    const qint64 progressPeriodMs = Timings::current().uploadRefreshPeriod.count();
    QElapsedTimer sinceProgress;
    sinceProgress.start();

    // The turn's share goes to the system straight from the shared bytes of
    // the announcement: nothing of the file is copied. When the system takes
    // only part of it, the rest waits until it takes more.
    qsizetype sent = 0;
    while (!failure && sent < bytes.size()) {
        co_await UploadTurns::Turn();
        const qsizetype length = std::min(bytesPerTurn, bytes.size() - sent);
        const UploadConnection::Written written = link.connection.write(bytes.constData() + sent, length);
        failure = written.error;
        const bool full = written.taken < length;
        sent += written.taken;
        if (written.taken > 0 && (sinceProgress.hasExpired(progressPeriodMs) || sent == bytes.size())) {
            sinceProgress.restart();
            Log::info(QStringLiteral("File progress: %1-%2").arg(sent).arg(panel->progress));
        }
        if (failure || !full)
            continue;
        co_await link.untilWritable();
        if (link.connection.isWatching())
            failure = OsError::fromCode(ETIMEDOUT);
    }
    if (failure) {
        logFailed(failure->message);
        co_return false;
    }
    Log::info(QStringLiteral("File uploaded with size: %1").arg(bytes.size()));
    // The connection closes with the link: the system sends what it took.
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
    Q_EMIT fileStored(announcer);
    if (reception == m_reception.get())
        closeServerSocket();
    Log::info(QStringLiteral("server close."));
    QTimer::singleShot(Timings::current().panelReloadDelay, this, [this] {
        if (m_reload)
            detach(m_reload());
    });
}

} // namespace panel
