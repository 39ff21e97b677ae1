#pragma once

#include <QString>
#include <QStringView>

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
// A device's reply answers an expected text when it matches it whole or one
// of its lines does: a line the device sent unasked (a route change it
// announces) may come in one reply with the answer's line, before or after it.
bool answers(const QString& reply, const QString& expected);
// Whether a line of the reply (or the whole of it) has the form of
// `expected` with any text in place of `placeholder`: the answer to a
// question about one sink, whichever source it names.
bool hasForm(const QString& reply, const QString& expected, QStringView placeholder);
} // namespace ReceivedText

} // namespace panel
