#pragma once

#include <QString>

namespace panel {

// The error of a failed socket call: its code and text.
struct OsError {
    int code = 0;
    QString message;

    // "OS Error: Connection refused, code = 1"
    QString toString() const;
};

} // namespace panel
