/*
 * Builds the results of a send: each factory starts from a default-made TransportResult and sets
 * only what its outcome needs.
 */
#include "panel_app/modules/transmission/transport_result.h"

#include "panel_app/utils/extensions/string_extension.h"

namespace panel {

TransportResult TransportResult::ok(std::optional<QString> data, std::chrono::microseconds elapsed)
{
    // The status isn't set here, so a good result carries the default that ResultBase gives it.
    TransportResult result;
    result.data = std::move(data);
    result.elapsed = elapsed;
    return result;
}

TransportResult TransportResult::timeout(std::optional<QString> message, std::optional<QString> data, std::chrono::microseconds elapsed)
{
    TransportResult result;
    result.status = ResultStatus::timeout;
    result.message = std::move(message);
    result.data = std::move(data);
    result.elapsed = elapsed;
    return result;
}

TransportResult TransportResult::error(QString message, QString stackTrace, std::optional<QString> data, std::chrono::microseconds elapsed)
{
    TransportResult result;
    result.status = ResultStatus::error;
    result.message = std::move(message);
    result.stackTrace = std::move(stackTrace);
    result.data = std::move(data);
    result.elapsed = elapsed;
    return result;
}

TransportResult TransportResult::linkGone(QString message, QString stackTrace)
{
    // Going through error leaves data empty and elapsed zero; only `unwritten` tells this result
    // from other errors.
    TransportResult result = error(std::move(message), std::move(stackTrace));
    result.unwritten = true;
    return result;
}

QString TransportResult::toString() const
{
    // Absent data prints as "null" inside the quotes, the same as a reply whose text is null.
    return fieldsText() + QStringLiteral(", data: \"") + (data ? StringExtension::escape(*data) : QStringLiteral("null")) + QStringLiteral("\"}");
}

} // namespace panel
