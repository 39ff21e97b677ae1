/*
 * Turns a socket's latest error into a message with its system error and remote end, giving a
 * shortage of file descriptors its own text.
 */
#include "panel_app/modules/transmission/socket_exception.h"

#include "panel_app/modules/transmission/descriptor_shortage.h"

#include <cerrno>

namespace panel {

SocketException::SocketException(QString message, Details details)
    : m_message(std::move(message))
    , m_details(std::move(details))
{
}

SocketException SocketException::fromSocket(const QAbstractSocket& socket, const QString& address, int port)
{
    const QString text = socket.errorString();
    const std::optional<OsError> osError = OsError::fromSocketError(socket.error(), text);
    // EMFILE is the process's own limit and ENFILE the whole system's. Neither says anything about
    // the device, so the shortage's text replaces the socket's, while osError keeps the code.
    if (osError && (osError->code == EMFILE || osError->code == ENFILE)) {
        const QString shortage = DescriptorShortage::describe(osError->code);
        DescriptorShortage::tellOnce(shortage);
        return SocketException(shortage, {.osError = osError, .address = address, .port = port});
    }
    return SocketException(text, {.osError = osError, .address = address, .port = port});
}

// Absent details leave no trace: with only port 23 set, the text ends in ", port = 23" right after
// the message.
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
