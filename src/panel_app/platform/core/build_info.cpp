/*
 * Gives the values set by the build's macros as Qt strings and bytes. Each macro must expand to a
 * quoted string literal, since QStringLiteral and QByteArrayLiteral take nothing else, even for
 * the build number.
 */
#include "panel_app/platform/core/build_info.h"

namespace panel::BuildInfo {

QString appName()
{
    return QStringLiteral(PANEL_APP_NAME);
}
QString version()
{
    return QStringLiteral(PANEL_APP_VERSION);
}
QString buildNumber()
{
    return QStringLiteral(PANEL_APP_BUILD_NUMBER);
}
QString packageName()
{
    return QStringLiteral(PANEL_APP_PACKAGE_NAME);
}
std::pair<QString, QString> defaultNameServers()
{
    return {QStringLiteral(PANEL_DEFAULT_DNS1), QStringLiteral(PANEL_DEFAULT_DNS2)};
}
QByteArray packPassword()
{
    return QByteArrayLiteral(PANEL_PACK_PASSWORD);
}
QString packEntryName()
{
    return QStringLiteral(PANEL_PACK_ENTRY_NAME);
}

} // namespace panel::BuildInfo
