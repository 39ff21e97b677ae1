#pragma once

#include <QString>

namespace panel::OutsideText {

// What one log line carries at most of text that came from outside (device
// replies, datagrams, chunks of a stream), in UTF-8 bytes: a peer that sends
// without end fills neither the disk nor the memory log.
inline constexpr qsizetype maxLoggedBytes = 4 * 1024;

// The text itself when it fits; otherwise its first maxLoggedBytes bytes
// (never half a character) and the number of bytes left out.
QString capped(const QString& text);

} // namespace panel::OutsideText
