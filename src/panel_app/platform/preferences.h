#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <stdexcept>

namespace panel {

// The preference store cannot be read or written.
class PreferenceError : public std::runtime_error {
public:
    explicit PreferenceError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// The program's key-value preferences ("cacheFileTime", "fileName"), kept in
// the application support directory. The file is read once and kept; it is
// read again only when it changes on disk, and written whole at each set.
namespace Preferences {
// A few short texts; a file past this was not written by the program (and
// is reported as unreadable rather than read into memory).
inline constexpr qint64 maxFileBytes = 64 * 1024;
inline const QString cacheFileTime = QStringLiteral("cacheFileTime");
inline const QString fileName = QStringLiteral("fileName");

// The stored text, or none. Throws PreferenceError when the store is
// unreadable: damaged, past its bound, or no regular file (a FIFO).
std::optional<QString> getString(const QString& key);
// Stores the text at once. Throws PreferenceError when it can't be written,
// or when the store could not be read (it is then left as it is).
void setString(const QString& key, const QString& value);
// The store's file.
QString path();
} // namespace Preferences

} // namespace panel
