/*
 * Sends installApk over the install channel with both parameters in one map and insists on a text
 * answer; a channel failure or another kind of answer surfaces where the caller awaits.
 */
#include "panel_app/plugin/install_plugin.h"

#include "panel_app/platform/native_channel.h"
#include "panel_app/plugin/native_call.h"

#include <QVariantMap>

namespace panel {

QCoro::Task<QString> InstallPlugin::installApk(QString filePath, QString appId)
{
    const QString method = QStringLiteral("installApk");
    const QVariantMap argument{{QStringLiteral("filePath"), filePath}, {QStringLiteral("appId"), appId}};
    QCoro::Task<std::optional<QVariant>> calling = detail::callNative(NativeChannels::install, method, argument);
    co_return detail::answerAsText(co_await std::move(calling), method);
}

} // namespace panel
