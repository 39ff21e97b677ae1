#pragma once

#include "panel_app/plugin/plugin_method.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>

#include <optional>

namespace panel {

// The one way the program reaches the panel device's own services. Off the
// panel every call answers none at once and logs nothing, so the designer
// runs the same code without effect.
//
// Arguments: installApk a map {"filePath", "appId"} (an empty path installs
// the auxiliary application); changeLockStatus a truth value; setEthernetInfo
// a map with text keys; turnOnLight a map {"color": TouchColor (as
// QVariant::fromValue), "brightness": a number}; getApkInfo the package's
// path; the others none. An argument of another kind is logged and answers
// none.
//
// Answers: installApk and changeLockStatus a text, getLockStatus and
// checkAppInstall a truth value, getEthernetInfo a QVariantMap or none,
// getApkInfo a QVariantMap, getAndroidVersion an integer, the rest none.
// A failure of the native side throws NativeChannelError; an answer of
// another kind NativeAnswerTypeError. Callers that must not fail catch both.
class NativePlugin {
public:
    NativePlugin() = delete;

    // The package identifier of the auxiliary network application.
    static inline const QString auxiliaryAppId = QStringLiteral("com.velmora.touch.ethernet");

    static QCoro::Task<std::optional<QVariant>> apply(PluginMethod method, QVariant argument = {});

    // The offer to install the auxiliary application, once per run. The
    // success notice comes only once the device reports the application
    // installed; otherwise the user is told, and the app lock is back on.
    static QCoro::Task<> noticeAppInstall();

    // Whether an installation of the auxiliary application was started in
    // this run (never cleared, even when it failed).
    static bool auxiliaryInstallStarted();
    // Tests.
    static void resetForTesting();
};

} // namespace panel
