/*
 * Builds the outcomes of a connection attempt, each from a default result in which only the fields
 * that outcome needs are set.
 */
#include "panel_app/modules/transmission/connection_result.h"

namespace panel {

ConnectionResult ConnectionResult::ok(std::chrono::microseconds elapsed)
{
    // The status isn't set here, so success rests on the default that ResultBase gives it.
    ConnectionResult result;
    result.elapsed = elapsed;
    return result;
}

ConnectionResult ConnectionResult::timeout(std::chrono::microseconds elapsed)
{
    ConnectionResult result;
    result.status = ResultStatus::timeout;
    result.elapsed = elapsed;
    return result;
}

ConnectionResult ConnectionResult::error(QString message, QString stackTrace, std::chrono::microseconds elapsed)
{
    ConnectionResult result;
    result.status = ResultStatus::error;
    result.message = std::move(message);
    result.stackTrace = std::move(stackTrace);
    result.elapsed = elapsed;
    return result;
}

} // namespace panel
