#pragma once

#include "panel_app/utils/logger/log_level.h"

#include <chrono>

namespace panel {

// What the outputs show of an event's message and error, whose text may
// have come from outside: escaped and capped (OutsideText::escaped, at
// OutsideText::maxMessageBytes), so that no text forges a line, moves the
// console's cursor or grows a line without bound. The message's own closing
// line breaks stay; the stack trace is the program's own and stays as it is.
LogEvent shownEvent(const LogEvent& event);

// Turns one log event into its text: coloured label, local time with
// microseconds, the message, then the error and its stack on lines of their
// own; message and error as shownEvent() shows them.
QString printLogEvent(const LogEvent& event, std::chrono::system_clock::time_point at);
// The same for an event that shownEvent() has made already.
QString printShownEvent(const LogEvent& shown, std::chrono::system_clock::time_point at);

} // namespace panel
