#pragma once

#include "panel_app/utils/logger/log_level.h"

#include <chrono>

namespace panel {

// Turns one log event into its text: coloured label, local time with
// microseconds, the message, then the error and its stack on lines of their own.
QString printLogEvent(const LogEvent& event, std::chrono::system_clock::time_point at);

} // namespace panel
