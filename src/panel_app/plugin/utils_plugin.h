#pragma once

#include "panel_app/domain/touch_color.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace panel {

// The calls of the "orvane/utils_plugin" channel, one each, with the
// method's argument and answer. A native failure throws NativeChannelError,
// an answer of another kind NativeAnswerTypeError.
class UtilsPlugin {
public:
    UtilsPlugin() = delete;

    static QCoro::Task<qint64> getAndroidVersion();
    // The package's facts: "appName", "packageName", "versionName", "versionCode".
    static QCoro::Task<QVariantMap> getApkInfo(QString path);
    static QCoro::Task<> turnOffLight();
    // Sends the colour's side-light code (none when it has none).
    static QCoro::Task<> turnOnLight(TouchColor color, double brightness);
    static QCoro::Task<> setEthernetInfo(QVariantMap info);
    // The current Ethernet settings ("ip", "mode", "prefixLength"), or none.
    static QCoro::Task<std::optional<QVariantMap>> getEthernetInfo();
    static QCoro::Task<bool> getLockStatus();
    static QCoro::Task<QString> changeLockStatus(bool status);
    // Whether the auxiliary application is installed.
    static QCoro::Task<bool> checkAppInstall();
};

} // namespace panel
