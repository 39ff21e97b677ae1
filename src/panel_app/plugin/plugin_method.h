#pragma once

#include <QString>

#include <array>

namespace panel {

// The services of the panel device's own code, in the order of the native
// table. Only installApk goes over the install channel.
enum class PluginMethod {
    installApk,
    changeLockStatus,
    getLockStatus,
    checkAppInstall,
    getEthernetInfo,
    setEthernetInfo,
    turnOnLight,
    turnOffLight,
    getApkInfo,
    getAndroidVersion,
};

inline constexpr std::array allPluginMethods{
    PluginMethod::installApk,
    PluginMethod::changeLockStatus,
    PluginMethod::getLockStatus,
    PluginMethod::checkAppInstall,
    PluginMethod::getEthernetInfo,
    PluginMethod::setEthernetInfo,
    PluginMethod::turnOnLight,
    PluginMethod::turnOffLight,
    PluginMethod::getApkInfo,
    PluginMethod::getAndroidVersion,
};

// The method's name, as the native side knows it.
QString pluginMethodName(PluginMethod method);

// Whether the method needs the auxiliary application (the Ethernet and side-light methods).
bool needsAuxiliaryApp(PluginMethod method);

} // namespace panel
