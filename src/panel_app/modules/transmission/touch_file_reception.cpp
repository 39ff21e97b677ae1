#include "panel_app/modules/transmission/touch_file_reception.h"

#include "panel_app/platform/timings.h"
#include "panel_app/utils/logger/logger.h"

#include <QElapsedTimer>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTcpSocket>

namespace panel {

struct TouchFileReception::Connection {
    QPointer<QTcpSocket> socket;
    std::unique_ptr<QSaveFile> file;
    qint64 received = 0;
    QElapsedTimer lastLine;
};

TouchFileReception::TouchFileReception(Request request, QObject* parent)
    : QObject(parent)
    , m_request(std::move(request))
{
    connect(&m_server, &QTcpServer::newConnection, this, &TouchFileReception::onNewConnection);
}

TouchFileReception::~TouchFileReception()
{
    close();
}

bool TouchFileReception::listen(const QHostAddress& address, quint16 port, QString* error)
{
    if (m_server.listen(address, port))
        return true;
    if (error)
        *error = m_server.errorString();
    return false;
}

void TouchFileReception::close()
{
    m_closed = true;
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
        if (m_connection) {
            Log::info(QStringLiteral("A second connection while a file arrives; closed."));
            socket->abort();
            continue;
        }
        Log::info(QStringLiteral("receiveTouchFile:") + m_request.target);
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        QDir().mkpath(QFileInfo(m_request.target).absolutePath());
        connection->file = std::make_unique<QSaveFile>(m_request.target);
        m_connection = std::move(connection);
        if (!m_connection->file->open(QIODevice::WriteOnly)) {
            fail(QStringLiteral("the target can't be written: ") + m_connection->file->errorString());
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this, &TouchFileReception::onReadyRead);
        connect(socket, &QTcpSocket::disconnected, this, &TouchFileReception::onDisconnected);
        if (socket->bytesAvailable() > 0)
            onReadyRead();
        if (m_connection && m_connection->socket == socket && socket->state() != QAbstractSocket::ConnectedState)
            onDisconnected();
    }
}

void TouchFileReception::onReadyRead()
{
    if (!m_connection || !m_connection->socket)
        return;
    const QByteArray chunk = m_connection->socket->readAll();
    if (chunk.isEmpty())
        return;
    m_connection->received += chunk.size();
    // One line per refresh period and at the end, not one per chunk.
    if (!m_connection->lastLine.isValid() || m_connection->lastLine.hasExpired(Timings::current().uploadRefreshPeriod.count())
        || m_connection->received >= m_request.size) {
        m_connection->lastLine.start();
        Log::info(QStringLiteral("File total size: %1-%2").arg(m_connection->received).arg(m_request.size));
    }
    if (m_connection->received > m_request.size) {
        fail(QStringLiteral("more bytes than the announced %1 arrived").arg(m_request.size));
        return;
    }
    if (m_connection->file->write(chunk) != chunk.size())
        fail(QStringLiteral("the file can't be written: ") + m_connection->file->errorString());
}

void TouchFileReception::onDisconnected()
{
    if (!m_connection)
        return;
    // What arrived with the end of the stream.
    if (m_connection->socket && m_connection->socket->bytesAvailable() > 0)
        onReadyRead();
    if (!m_connection)
        return;
    if (m_connection->received != m_request.size) {
        fail(QStringLiteral("the connection ended after %1 of %2 bytes").arg(m_connection->received).arg(m_request.size));
        return;
    }
    if (!m_connection->file->commit()) {
        fail(QStringLiteral("the file can't be stored: ") + m_connection->file->errorString());
        return;
    }
    Log::info(QStringLiteral("File receive success: ") + m_request.announcer.toString());
    m_connection.reset();
    if (!m_closed)
        Q_EMIT stored();
}

void TouchFileReception::fail(const QString& reason)
{
    Log::info(QStringLiteral("receive Touch file fail"), {.error = reason});
    endConnection();
}

void TouchFileReception::endConnection()
{
    if (!m_connection)
        return;
    std::unique_ptr<Connection> connection = std::move(m_connection);
    if (connection->file)
        connection->file->cancelWriting();
    if (connection->socket) {
        connection->socket->disconnect(this);
        connection->socket->abort();
    }
}

} // namespace panel
