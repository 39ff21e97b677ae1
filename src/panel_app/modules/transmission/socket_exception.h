#pragma once

#include "panel_app/modules/transmission/link_error.h"
#include "panel_app/modules/transmission/os_error.h"

#include <QAbstractSocket>

#include <optional>

namespace panel {

// An error of a socket itself (refused, unreachable, reset, a bad command
// that could not be written).
class SocketException : public LinkError {
public:
    struct Details {
        std::optional<OsError> osError;
        std::optional<QString> address;
        std::optional<int> port;
    };

    explicit SocketException(QString message, Details details = {});
    // The socket's latest error, with the remote end it was talking to.
    static SocketException fromSocket(const QAbstractSocket& socket, const QString& address, int port);

    const QString& message() const { return m_message; }
    const std::optional<OsError>& osError() const { return m_details.osError; }

    // "SocketException: Connection refused (OS Error: …), address = 10.0.0.7, port = 23"
    QString toString() const override;

private:
    QString m_message;
    Details m_details;
};

} // namespace panel
