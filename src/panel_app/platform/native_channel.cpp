/*
 * Keeps a process-wide map from channel name to the object that answers under it.
 */
#include "panel_app/platform/native_channel.h"

#include <QHash>

namespace panel::NativeChannels {

namespace {
QHash<QString, std::shared_ptr<NativeChannel>>& registry()
{
    static QHash<QString, std::shared_ptr<NativeChannel>> channels;
    return channels;
}
} // namespace

std::shared_ptr<NativeChannel> find(const QString& name)
{
    // value() gives a null pointer for an unknown name and, unlike operator[], adds no entry.
    return registry().value(name);
}

void registerChannel(const QString& name, std::shared_ptr<NativeChannel> channel)
{
    if (channel)
        registry().insert(name, std::move(channel));
    else
        registry().remove(name);
}

void clear()
{
    registry().clear();
}

} // namespace panel::NativeChannels
