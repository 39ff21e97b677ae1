/*
 * Wraps the utils channel in typed methods, one for each service. Each builds its argument, sends
 * it through call and, where an answer is expected, converts it with the matching answerAs
 * function, so a wrong kind throws instead of reaching the caller. The method name is kept in a
 * local where the conversion needs it for its error text.
 */
#include "panel_app/plugin/utils_plugin.h"

#include "panel_app/platform/native_channel.h"
#include "panel_app/plugin/native_call.h"

namespace panel {

namespace {

QCoro::Task<std::optional<QVariant>> call(QString method, QVariant argument = {})
{
    QCoro::Task<std::optional<QVariant>> calling = detail::callNative(NativeChannels::utils, std::move(method), std::move(argument));
    co_return co_await std::move(calling);
}

} // namespace

QCoro::Task<qint64> UtilsPlugin::getAndroidVersion()
{
    const QString method = QStringLiteral("getAndroidVersion");
    QCoro::Task<std::optional<QVariant>> calling = call(method);
    co_return detail::answerAsInteger(co_await std::move(calling), method);
}

QCoro::Task<QVariantMap> UtilsPlugin::getApkInfo(QString path)
{
    const QString method = QStringLiteral("getApkInfo");
    // The path travels as a bare text, not inside a map.
    QCoro::Task<std::optional<QVariant>> calling = call(method, path);
    co_return detail::answerAsMap(co_await std::move(calling), method);
}

QCoro::Task<> UtilsPlugin::turnOffLight()
{
    QCoro::Task<std::optional<QVariant>> calling = call(QStringLiteral("turnOffLight"));
    // Whatever is answered is discarded, but awaiting still brings a channel failure to the
    // caller.
    co_await std::move(calling);
}

QCoro::Task<> UtilsPlugin::turnOnLight(TouchColor color, double brightness)
{
    // Without a flag the colorCode key is still sent, holding an invalid QVariant, so the map has
    // both keys either way.
    const QVariant code = color.flag ? QVariant(*color.flag) : QVariant();
    const QVariantMap argument{{QStringLiteral("colorCode"), code}, {QStringLiteral("brightness"), brightness}};
    QCoro::Task<std::optional<QVariant>> calling = call(QStringLiteral("turnOnLight"), argument);
    co_await std::move(calling);
}

QCoro::Task<> UtilsPlugin::setEthernetInfo(QVariantMap info)
{
    QCoro::Task<std::optional<QVariant>> calling = call(QStringLiteral("setEthernetInfo"), info);
    co_await std::move(calling);
}

QCoro::Task<std::optional<QVariantMap>> UtilsPlugin::getEthernetInfo()
{
    const QString method = QStringLiteral("getEthernetInfo");
    QCoro::Task<std::optional<QVariant>> calling = call(method);
    // The one service here that may answer nothing: none is passed on, and anything else must be a
    // map.
    co_return detail::answerAsOptionalMap(co_await std::move(calling), method);
}

QCoro::Task<bool> UtilsPlugin::getLockStatus()
{
    const QString method = QStringLiteral("getLockStatus");
    QCoro::Task<std::optional<QVariant>> calling = call(method);
    co_return detail::answerAsBool(co_await std::move(calling), method);
}

QCoro::Task<QString> UtilsPlugin::changeLockStatus(bool status)
{
    const QString method = QStringLiteral("changeLockStatus");
    // The bare truth value is wrapped for the channel: true is sent as {"status": true}.
    QCoro::Task<std::optional<QVariant>> calling = call(method, QVariantMap{{QStringLiteral("status"), status}});
    co_return detail::answerAsText(co_await std::move(calling), method);
}

QCoro::Task<bool> UtilsPlugin::checkAppInstall()
{
    const QString method = QStringLiteral("checkAppInstall");
    QCoro::Task<std::optional<QVariant>> calling = call(method);
    co_return detail::answerAsBool(co_await std::move(calling), method);
}

} // namespace panel
