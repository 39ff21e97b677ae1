/*
 * Maps each PluginMethod to its name and tells which methods depend on the auxiliary application.
 * NativePlugin uses the names in its log and error texts, while the plugin classes spell the names
 * they send themselves, so a renamed method must be changed in both places.
 */
#include "panel_app/plugin/plugin_method.h"

namespace panel {

QString pluginMethodName(PluginMethod method)
{
    switch (method) {
    case PluginMethod::installApk:
        return QStringLiteral("installApk");
    case PluginMethod::changeLockStatus:
        return QStringLiteral("changeLockStatus");
    case PluginMethod::getLockStatus:
        return QStringLiteral("getLockStatus");
    case PluginMethod::checkAppInstall:
        return QStringLiteral("checkAppInstall");
    case PluginMethod::getEthernetInfo:
        return QStringLiteral("getEthernetInfo");
    case PluginMethod::setEthernetInfo:
        return QStringLiteral("setEthernetInfo");
    case PluginMethod::turnOnLight:
        return QStringLiteral("turnOnLight");
    case PluginMethod::turnOffLight:
        return QStringLiteral("turnOffLight");
    case PluginMethod::getApkInfo:
        return QStringLiteral("getApkInfo");
    case PluginMethod::getAndroidVersion:
        return QStringLiteral("getAndroidVersion");
    }
    // Reached only by a value outside the enumerators, which gets an empty name.
    return {};
}

bool needsAuxiliaryApp(PluginMethod method)
{
    switch (method) {
    case PluginMethod::getEthernetInfo:
    case PluginMethod::setEthernetInfo:
    case PluginMethod::turnOnLight:
    case PluginMethod::turnOffLight:
        return true;
    // A new method lands here and runs without the installation check until it is listed above.
    default:
        return false;
    }
}

} // namespace panel
