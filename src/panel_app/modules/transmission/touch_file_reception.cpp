#include "panel_app/modules/transmission/touch_file_reception.h"

#include "panel_app/modules/io/replacing_file.h"
#include "panel_app/modules/transmission/descriptor_reserve.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/utils/logger/logger.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

namespace panel {

namespace {

// The most memory a reception sets aside before the bytes arrive.
constexpr qint64 maxReservedAhead = 128LL * 1024 * 1024;

} // namespace

struct TouchFileReception::Connection {
    QPointer<QTcpSocket> socket;
    QByteArray received;
    QElapsedTimer lastLine;
    // Bytes that came after the file was complete.
    qint64 beyond = 0;
};

TouchFileReception::TouchFileReception(Request request, QObject* parent)
    : QObject(parent)
    , m_request(std::move(request))
{
    connect(&m_server, &QTcpServer::newConnection, this, &TouchFileReception::onNewConnection);
    connect(&m_server, &QTcpServer::acceptError, this, &TouchFileReception::onAcceptError);
    m_idle.setSingleShot(true);
    m_idle.setTimerType(Qt::PreciseTimer);
    connect(&m_idle, &QTimer::timeout, this, &TouchFileReception::onIdle);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &TouchFileReception::onOverdue);
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &TouchFileReception::onSettled);
}

std::chrono::milliseconds TouchFileReception::allowance(qint64 size)
{
    return Timings::current().receptionIdleLimit + std::chrono::milliseconds(std::max<qint64>(size, 0) * 1000 / leastBytesPerSecond);
}

TouchFileReception::~TouchFileReception()
{
    close();
}

bool TouchFileReception::listen(const QHostAddress& address, quint16 port, QString* error)
{
    const DescriptorReserve::Room room(m_request.reserve);
    if (m_server.listen(address, port)) {
        m_idle.start(Timings::current().receptionIdleLimit);
        m_deadline.start(allowance(m_request.size));
        return true;
    }
    if (error)
        *error = m_server.errorString();
    return false;
}

void TouchFileReception::close()
{
    m_closed = true;
    m_idle.stop();
    m_deadline.stop();
    m_settle.stop();
    m_held = false;
    if (m_complete && m_connection && m_connection->socket) {
        // The sender has all it needs: the end of the connection is orderly.
        m_connection->socket->disconnect(this);
        m_connection->socket->disconnectFromHost();
        m_connection.reset();
    }
    endConnection();
    m_server.close();
}

void TouchFileReception::onNewConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (!socket->peerAddress().isEqual(m_request.announcer, QHostAddress::TolerantConversion)) {
            Log::info(QStringLiteral("A connection from %1 is not the announcer's; closed.").arg(socket->peerAddress().toString()));
            socket->abort();
            continue;
        }
        if (m_connection || m_complete) {
            Log::info(QStringLiteral("A second connection while a file arrives; closed."));
            socket->abort();
            continue;
        }
        Log::info(QStringLiteral("receiveTouchFile:") + m_request.target);
        // The file there is replaced only once the new one has arrived whole.
        if (QFileInfo::exists(m_request.target))
            Log::info(QStringLiteral("existsSync:file"));
        m_connection = std::make_unique<Connection>();
        m_connection->socket = socket;
        m_lastActivity.start();
        connect(socket, &QTcpSocket::readyRead, this, &TouchFileReception::onReadyRead);
        connect(socket, &QTcpSocket::disconnected, this, &TouchFileReception::onDisconnected);
        if (socket->bytesAvailable() > 0)
            onReadyRead();
        if (m_connection && m_connection->socket == socket && socket->state() != QAbstractSocket::ConnectedState)
            onDisconnected();
    }
}

void TouchFileReception::onAcceptError(QAbstractSocket::SocketError error)
{
    // Out of descriptors, the server stops taking connections. The reserve
    // makes room for the one waiting, taken at once on the window's thread
    // (here, inside the server's own handler, it can't be): no link can take
    // that room meanwhile.
    if (error != QAbstractSocket::SocketResourceError || !m_request.reserve || m_closed)
        return;
    QTimer::singleShot(0, this, [this] {
        if (m_closed || !m_server.isListening())
            return;
        const DescriptorReserve::Room room(m_request.reserve);
        m_server.resumeAccepting();
        m_server.waitForNewConnection(0);
    });
}

void TouchFileReception::onReadyRead()
{
    if (!m_connection || !m_connection->socket)
        return;
    QTcpSocket* socket = m_connection->socket;
    const qint64 available = socket->bytesAvailable();
    if (available <= 0)
        return;
    if (m_held) {
        // The designer sends the file and nothing else: a byte past the
        // announced size, in the last piece or any later one, spoils it.
        fail(QStringLiteral("more bytes than the announced %1 arrived").arg(m_request.size));
        return;
    }
    if (m_complete) {
        // Past the end of a file already stored and reported: not part of it.
        if (m_connection->beyond == 0)
            Log::info(QStringLiteral("Bytes after the complete file are ignored."));
        m_connection->beyond += socket->skip(available);
        return;
    }
    // The idle limit counts from the latest chunk; its timer is moved only
    // when it fires (see onIdle), not at every chunk.
    m_lastActivity.start();
    QByteArray& received = m_connection->received;
    const qint64 total = received.size() + available;
    // One line per refresh period and at the end, not one per chunk.
    if (!m_connection->lastLine.isValid() || m_connection->lastLine.hasExpired(Timings::current().uploadRefreshPeriod.count())
        || total >= m_request.size) {
        m_connection->lastLine.start();
        Log::info(QStringLiteral("File total size: %1-%2").arg(total).arg(m_request.size));
    }
    if (total > m_request.size) {
        fail(QStringLiteral("more bytes than the announced %1 arrived").arg(m_request.size));
        return;
    }
    // The chunk goes straight from the socket's buffer into the file's,
    // which holds the announced size from the first chunk on.
    if (received.capacity() < m_request.size)
        received.reserve(std::min(m_request.size, maxReservedAhead));
    const qsizetype at = received.size();
    received.resize(total);
    const qint64 read = socket->read(received.data() + at, available);
    received.resize(at + std::max<qint64>(read, 0));
    if (received.size() == m_request.size)
        hold();
}

void TouchFileReception::hold()
{
    if (m_request.check) {
        if (const std::optional<QString> refusal = m_request.check(m_connection->received)) {
            fail(QStringLiteral("the received file can't be loaded: ") + *refusal);
            return;
        }
    }
    m_idle.stop();
    m_held = true;
    m_settle.start(Timings::current().transferReportDelay);
}

void TouchFileReception::onSettled()
{
    if (!m_connection)
        return;
    // Bytes the socket holds but has not reported yet came before the end
    // of the wait all the same.
    if (m_connection->socket && m_connection->socket->bytesAvailable() > 0) {
        onReadyRead();
        return;
    }
    m_held = false;
    complete();
}

void TouchFileReception::complete()
{
    const QByteArray file = std::exchange(m_connection->received, {});
    const QString target = m_request.target;
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        fail(QStringLiteral("the folder of `%1` can't be created").arg(target));
        return;
    }
    // A link at the target's place is replaced, never written through.
    const DescriptorReserve::Room room(m_request.reserve);
    ReplacingFile saved(target);
    if (!saved.open()) {
        fail(QStringLiteral("the file can't be written: ") + saved.errorString());
        return;
    }
    if (!saved.write(file)) {
        fail(QStringLiteral("the file can't be written: ") + saved.errorString());
        return;
    }
    if (!saved.commit()) {
        fail(QStringLiteral("the file can't be stored: ") + saved.errorString());
        return;
    }
    m_idle.stop();
    m_deadline.stop();
    m_complete = true;
    Log::info(QStringLiteral("File receive success: ") + m_request.announcer.toString());
    if (!m_closed)
        Q_EMIT stored();
}

void TouchFileReception::onDisconnected()
{
    if (!m_connection)
        return;
    // What arrived with the end of the stream.
    if (m_connection->socket && m_connection->socket->bytesAvailable() > 0)
        onReadyRead();
    // A file held whole waits for its time; the sender may close meanwhile.
    if (!m_connection || m_complete || m_held)
        return;
    fail(QStringLiteral("the connection ended after %1 of %2 bytes").arg(m_connection->received.size()).arg(m_request.size));
}

void TouchFileReception::fail(const QString& reason)
{
    Log::info(QStringLiteral("receive Touch file fail"), {.error = reason});
    m_settle.stop();
    m_held = false;
    endConnection();
    if (m_overdue) {
        close();
        return;
    }
    // A file held whole had stopped the idle limit; the next try has it again.
    if (!m_closed && !m_idle.isActive())
        m_idle.start(Timings::current().receptionIdleLimit);
}

void TouchFileReception::onIdle()
{
    const std::chrono::milliseconds limit = Timings::current().receptionIdleLimit;
    if (m_lastActivity.isValid() && !m_lastActivity.hasExpired(limit.count())) {
        m_idle.start(limit - std::chrono::milliseconds(m_lastActivity.elapsed()));
        return;
    }
    Log::info(QStringLiteral("receive Touch file fail"), {.error = QStringLiteral("nothing arrived for %1 s").arg(limit.count() / 1000.0)});
    close();
}

void TouchFileReception::onOverdue()
{
    // A file that arrived whole in time is stored or refused at the end of its wait.
    if (m_held) {
        m_overdue = true;
        return;
    }
    Log::info(QStringLiteral("receive Touch file fail"),
        {.error = QStringLiteral("%1 bytes did not arrive within %2 s").arg(m_request.size).arg(allowance(m_request.size).count() / 1000.0)});
    close();
}

void TouchFileReception::endConnection()
{
    if (!m_connection)
        return;
    std::unique_ptr<Connection> connection = std::move(m_connection);
    if (connection->socket) {
        connection->socket->disconnect(this);
        connection->socket->abort();
    }
}

} // namespace panel
