/*
 * Declares the outcomes of a connection attempt; success and error may leave out the elapsed time,
 * which is then zero.
 */
#pragma once

#include "panel_app/modules/transmission/result_base.h"

namespace panel {

// The result of `IClient::connect`.
struct ConnectionResult : ResultBase {
    static ConnectionResult ok(std::chrono::microseconds elapsed = {});
    static ConnectionResult timeout(std::chrono::microseconds elapsed);
    static ConnectionResult error(QString message, QString stackTrace, std::chrono::microseconds elapsed = {});
};

} // namespace panel
