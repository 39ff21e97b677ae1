#pragma once

#include <QString>

namespace panel {

// How a text that came from outside is compared with a text typed into the
// configuration.
namespace ReceivedText {
// Devices end their replies with a line break, some pad them with blanks or
// NUL, and a control system or a room scheduler ends its commands with CR LF;
// nobody can type a line break into an expected text or a trigger's command.
// A received text matches a typed one whatever blanks, CR, LF and NUL either
// has at its ends. The received text itself stays as it came for the log and
// the texts that show it.
bool matches(const QString& received, const QString& typed);
} // namespace ReceivedText

} // namespace panel
