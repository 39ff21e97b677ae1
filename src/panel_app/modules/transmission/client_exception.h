#pragma once

#include "panel_app/modules/transmission/endpoint.h"
#include "panel_app/modules/transmission/link_error.h"
#include "panel_app/modules/transmission/os_error.h"

#include <optional>

namespace panel {

// A link failure of a client, with the ends of the link when known.
class ClientException : public LinkError {
public:
    struct Details {
        std::optional<Endpoint> from;
        std::optional<Endpoint> to;
        std::optional<OsError> osError;
    };

    explicit ClientException(QString message, Details details = {});

    const QString& message() const { return m_message; }
    const std::optional<Endpoint>& from() const { return m_details.from; }
    const std::optional<Endpoint>& to() const { return m_details.to; }
    const std::optional<OsError>& osError() const { return m_details.osError; }

    // "ClientException: Connection Fail, to 10.0.0.7:4001."
    QString toString() const override;

private:
    QString m_message;
    Details m_details;
};

} // namespace panel
