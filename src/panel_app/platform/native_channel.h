#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <stdexcept>

namespace panel {

// An error reported by the panel device's own code (or a method it does not offer).
class NativeChannelError : public std::runtime_error {
public:
    explicit NativeChannelError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// A named channel to the panel device's own code: a method name and one
// argument in, an answer (or none) out. Maps travel as QVariantMap.
class NativeChannel {
public:
    virtual ~NativeChannel() = default;
    // Throws NativeChannelError when the native side fails.
    virtual QCoro::Task<std::optional<QVariant>> invoke(QString method, QVariant argument) = 0;
};

namespace NativeChannels {
inline const QString utils = QStringLiteral("orvane/utils_plugin");
inline const QString install = QStringLiteral("orvane/install_plugin");

// The channel of that name, or none where nothing answers (off the panel).
std::shared_ptr<NativeChannel> find(const QString& name);
// Registers the channel that answers under `name` (runner and tests); null removes it.
void registerChannel(const QString& name, std::shared_ptr<NativeChannel> channel);
void clear();
} // namespace NativeChannels

} // namespace panel
