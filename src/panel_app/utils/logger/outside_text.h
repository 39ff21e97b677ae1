#pragma once

#include <QString>

namespace panel::OutsideText {

// What one log line carries at most of text that came from outside (device
// replies, datagrams, chunks of a stream, the readers' and sockets' error
// texts that quote them), in UTF-8 bytes: a peer that sends without end
// fills neither the disk nor the memory log. Alerts and toasts show no more.
inline constexpr qsizetype maxLoggedBytes = 4 * 1024;

// What a log line shows at most of one message, and of one error text: one
// outside text at maxLoggedBytes with the program's own words around it, so
// that a text capped where it is logged is not cut again.
inline constexpr qsizetype maxMessageBytes = maxLoggedBytes + 512;

// The text itself when it fits; otherwise its first maxLoggedBytes bytes
// (never half a character) and the number of bytes left out.
QString capped(const QString& text);

// The text as a log line shows it: every character that could end a line,
// move the cursor or recolour a terminal (control characters, line and
// paragraph separators, direction overrides) written as a visible escape
// ("\n", "\x1b", "\u2028"), then capped like capped() at `maxBytes`, the
// escapes counted.
QString escaped(const QString& text, qsizetype maxBytes = maxLoggedBytes);

} // namespace panel::OutsideText
