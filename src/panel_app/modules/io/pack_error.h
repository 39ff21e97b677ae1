#pragma once

#include <QString>

#include <stdexcept>

namespace panel {

// A configuration pack that can't be written or read: the file system's
// error, a damaged or foreign file, an archive without the configuration.
class PackError : public std::runtime_error {
public:
    explicit PackError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// A configuration too large for a pack: its message says how large and what
// a pack holds, for the user to see.
class PackSizeError : public PackError {
public:
    using PackError::PackError;
};

} // namespace panel
