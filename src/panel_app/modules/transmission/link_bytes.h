#pragma once

#include <QByteArray>

namespace panel::LinkBytes {

// CR LF: frames TCP commands and ends TCP and UDP replies.
const QByteArray& terminator();
// NUL, tab, line feed, vertical tab, form feed, carriage return, space:
// trimmed from both ends of a reply.
const QByteArray& blanks();

} // namespace panel::LinkBytes
