#pragma once

#include <QAbstractSocket>
#include <QString>

#include <optional>

namespace panel {

// The error of a failed socket call: the operating system's error number
// (errno) and its text.
struct OsError {
    int code = 0;
    QString message;

    // The operating system's error behind a socket error kind, or none when
    // the kind does not come from a socket call (a failed host lookup, a
    // proxy's refusal, an error of Qt's own).
    static std::optional<OsError> fromSocketError(QAbstractSocket::SocketError error, const QString& errorText);
    // The error number with the system's text for it.
    static OsError fromCode(int code);

    // "OS Error: Connection refused, code = 111"
    QString toString() const;
};

} // namespace panel
