/*
 * Renders a client's link failure as one line of text, built up from whichever details are
 * present.
 */
#include "panel_app/modules/transmission/client_exception.h"

namespace panel {

ClientException::ClientException(QString message, Details details)
    : m_message(std::move(message))
    , m_details(std::move(details))
{
}

QString ClientException::toString() const
{
    QString text = QStringLiteral("ClientException");
    // With no message, system error or ends given, the text is just "ClientException." and has no
    // colon.
    if (!m_message.isEmpty() || m_details.osError || m_details.from || m_details.to)
        text += QLatin1Char(':');
    if (!m_message.isEmpty()) {
        QString message = m_message;
        // The text gets its own full stop at the end, so "Connection Fail." loses its stop here;
        // otherwise it would read "Fail.." or "Fail., to".
        if (message.endsWith(QLatin1Char('.')))
            message.chop(1);
        text += QLatin1Char(' ') + message;
    }
    if (m_details.osError)
        text += QStringLiteral(" (") + m_details.osError->toString() + QLatin1Char(')');
    if (m_details.from)
        text += QStringLiteral(", from ") + m_details.from->toString();
    if (m_details.to)
        text += QStringLiteral(", to ") + m_details.to->toString();
    return text + QLatin1Char('.');
}

} // namespace panel
