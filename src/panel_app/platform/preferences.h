#pragma once

#include <QString>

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
// the application support directory.
namespace Preferences {
inline const QString cacheFileTime = QStringLiteral("cacheFileTime");
inline const QString fileName = QStringLiteral("fileName");

// The stored text, or none. Throws PreferenceError when the store is unreadable.
std::optional<QString> getString(const QString& key);
// Stores the text at once. Throws PreferenceError when it can't be written.
void setString(const QString& key, const QString& value);
// The store's file.
QString path();
} // namespace Preferences

} // namespace panel
