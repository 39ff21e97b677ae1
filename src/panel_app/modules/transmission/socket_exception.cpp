#include "panel_app/modules/transmission/socket_exception.h"

namespace panel {

SocketException::SocketException(QString message, Details details)
    : m_message(std::move(message))
    , m_details(std::move(details))
{
}

SocketException SocketException::fromSocket(const QAbstractSocket& socket, const QString& address, int port)
{
    const QString text = socket.errorString();
    return SocketException(text, {.osError = OsError::fromSocketError(socket.error(), text), .address = address, .port = port});
}

QString SocketException::toString() const
{
    QString text = QStringLiteral("SocketException: ") + m_message;
    if (m_details.osError)
        text += QStringLiteral(" (") + m_details.osError->toString() + QLatin1Char(')');
    if (m_details.address)
        text += QStringLiteral(", address = ") + *m_details.address;
    if (m_details.port)
        text += QStringLiteral(", port = ") + QString::number(*m_details.port);
    return text;
}

} // namespace panel
