/*
 * Asks the native plugin for the Ethernet details and returns their "ip" entry, turning a missing
 * answer or a std::exception into an empty string.
 */
#include "panel_app/modules/transmission/panel_ethernet_address.h"

#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/platform.h"
#include "panel_app/plugin/native_plugin.h"
#include "panel_app/utils/logger/logger.h"

#include <QVariantMap>

#include <exception>

namespace panel {

QCoro::Task<QString> panelEthernetAddress()
{
    if (!Platform::isPanel())
        co_return QString();
    try {
        QCoro::Task<std::optional<QVariant>> asking = NativePlugin::apply(PluginMethod::getEthernetInfo);
        const std::optional<QVariant> info = co_await std::move(asking);
        if (!info)
            co_return QString();
        // A map without "ip" gives an invalid QVariant, whose text is empty.
        co_return info->toMap().value(QStringLiteral("ip")).toString();
    } catch (const std::exception& error) {
        // Called inside the handler, while the exception is still the current one.
        reportCurrentException();
        Log::info(QStringLiteral("The panel's Ethernet address can't be read."), {.error = QString::fromUtf8(error.what())});
    }
    co_return QString();
}

} // namespace panel
