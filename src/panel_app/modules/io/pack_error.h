#pragma once

#include <QString>

#include <stdexcept>
#include <utility>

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

// The zip writer failed: `reason` is its own word, for the log; the message
// is the one a user is shown.
class PackCompressError : public PackError {
public:
    explicit PackCompressError(QString reason)
        : PackError(QStringLiteral("Compress failed."))
        , m_reason(std::move(reason))
    {
    }
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};

} // namespace panel
