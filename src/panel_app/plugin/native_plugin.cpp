/*
 * Checks, logs and dispatches calls to the device's services, and runs the offer to install the
 * auxiliary application when a method needs it. apply is the entry: it asks the device about that
 * application where needed, then hands over to call, which validates the argument before choosing
 * the plugin method. If the application is absent, apply answers none and detaches
 * noticeAppInstall, which unlocks, starts the installation, polls for its result and tells the
 * user. The flags in state() keep overlapping calls from starting that sequence twice.
 */
#include "panel_app/plugin/native_plugin.h"

#include "panel_app/domain/touch_color.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/core/user_alerts.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/process_exit.h"
#include "panel_app/plugin/install_plugin.h"
#include "panel_app/plugin/plugin_errors.h"
#include "panel_app/plugin/utils_plugin.h"
#include "panel_app/utils/logger/logger.h"

#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QStringList>

#include <memory>

namespace panel {

namespace {

const QString offerText = QStringLiteral("To ensure the normal operation of application functions, auxiliary applications must be installed!");
const QString installedText = QStringLiteral("The auxiliary application was successfully installed. Please restart the application");
const QString notInstalledText = QStringLiteral("The auxiliary application could not be installed. Please try again.");

struct State {
    // Set just before the installation starts and left set when it fails, so no further offer
    // appears in the same run.
    bool installStarted = false;
    // An offer on screen: calls meanwhile don't stack a second one.
    bool offerShowing = false;
};

// One instance for the program, built on first use; returning a reference lets callers change the
// flags in place.
State& state()
{
    static State s;
    return s;
}

UserAlert installAlert(const QString& text)
{
    return {.text = text, .buttonText = QStringLiteral("Confirm"), .barrierDismissible = true, .width = 320, .height = 225};
}

// The argument as a log text: maps as "{key: value, ...}".
QString argumentText(const QVariant& value)
{
    // Calls without an argument log nothing after the dashes: "NativePlugin:getLockStatus--".
    if (!value.isValid())
        return {};
    // TouchColor is compared by meta type ahead of the switch, since a custom type's id is not a
    // constant that could serve as a case label.
    if (value.metaType() == QMetaType::fromType<TouchColor>())
        return value.value<TouchColor>().toString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QVariantMap: {
        QStringList entries;
        // QVariantMap iterates in key order, not insertion order: an empty filePath and the appId
        // "a" give "{appId: a, filePath: }".
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            entries << it.key() + QStringLiteral(": ") + argumentText(it.value());
        return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    case QMetaType::QVariantList: {
        QStringList entries;
        for (const QVariant& entry : value.toList())
            entries << argumentText(entry);
        return QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    default:
        return value.toString();
    }
}

QVariantMap requireMap(const QVariant& argument, const QString& method)
{
    if (argument.typeId() != QMetaType::QVariantMap)
        throw NativeArgumentError(QStringLiteral("%1 takes a map, not `%2`.").arg(method, QString::fromLatin1(argument.typeName())));
    return argument.toMap();
}

QVariant requireKey(const QVariantMap& map, const QString& key, const QString& method)
{
    // Tested with contains, because value() returns an invalid QVariant for a missing key. A key
    // that holds an invalid value passes here and is left to the type check that follows.
    if (!map.contains(key))
        throw NativeArgumentError(QStringLiteral("%1 needs the key \"%2\".").arg(method, key));
    return map.value(key);
}

QString requireText(const QVariant& value, const QString& what)
{
    // An empty text passes, which installApk relies on: an empty filePath selects the auxiliary
    // application.
    if (value.typeId() != QMetaType::QString)
        throw NativeArgumentError(QStringLiteral("%1 must be a text.").arg(what));
    return value.toString();
}

double requireNumber(const QVariant& value, const QString& what)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || value.typeId() == QMetaType::QString || value.typeId() == QMetaType::Bool)
        throw NativeArgumentError(QStringLiteral("%1 must be a number.").arg(what));
    return number;
}

// Being a coroutine, it delivers its NativeArgumentError when awaited, not when called. Each
// argument is checked before the plugin method runs, so a bad one never reaches the native side.
// Methods that take no argument ignore whatever was passed, and those without an answer give none.
QCoro::Task<std::optional<QVariant>> call(PluginMethod method, QVariant argument)
{
    const QString name = pluginMethodName(method);
    switch (method) {
    case PluginMethod::installApk: {
        const QVariantMap map = requireMap(argument, name);
        const QString filePath = requireText(requireKey(map, QStringLiteral("filePath"), name), QStringLiteral("filePath"));
        const QString appId = requireText(requireKey(map, QStringLiteral("appId"), name), QStringLiteral("appId"));
        QCoro::Task<QString> calling = InstallPlugin::installApk(filePath, appId);
        co_return QVariant(co_await std::move(calling));
    }
    case PluginMethod::changeLockStatus: {
        if (argument.typeId() != QMetaType::Bool)
            throw NativeArgumentError(QStringLiteral("changeLockStatus takes true or false."));
        QCoro::Task<QString> calling = UtilsPlugin::changeLockStatus(argument.toBool());
        co_return QVariant(co_await std::move(calling));
    }
    case PluginMethod::getLockStatus: {
        QCoro::Task<bool> calling = UtilsPlugin::getLockStatus();
        co_return QVariant(co_await std::move(calling));
    }
    case PluginMethod::checkAppInstall: {
        QCoro::Task<bool> calling = UtilsPlugin::checkAppInstall();
        co_return QVariant(co_await std::move(calling));
    }
    case PluginMethod::getEthernetInfo: {
        QCoro::Task<std::optional<QVariantMap>> calling = UtilsPlugin::getEthernetInfo();
        const std::optional<QVariantMap> info = co_await std::move(calling);
        // Keeps "no information" apart from an empty map: a missing map becomes none, while an
        // empty one stays a QVariant holding a map.
        co_return info ? std::optional<QVariant>(QVariant(*info)) : std::nullopt;
    }
    case PluginMethod::setEthernetInfo: {
        QCoro::Task<> calling = UtilsPlugin::setEthernetInfo(requireMap(argument, name));
        co_await std::move(calling);
        co_return std::nullopt;
    }
    case PluginMethod::turnOnLight: {
        const QVariantMap map = requireMap(argument, name);
        const QVariant color = requireKey(map, QStringLiteral("color"), name);
        if (color.metaType() != QMetaType::fromType<TouchColor>())
            throw NativeArgumentError(QStringLiteral("color must be a TouchColor."));
        const double brightness = requireNumber(requireKey(map, QStringLiteral("brightness"), name), QStringLiteral("brightness"));
        QCoro::Task<> calling = UtilsPlugin::turnOnLight(color.value<TouchColor>(), brightness);
        co_await std::move(calling);
        co_return std::nullopt;
    }
    case PluginMethod::turnOffLight: {
        QCoro::Task<> calling = UtilsPlugin::turnOffLight();
        co_await std::move(calling);
        co_return std::nullopt;
    }
    case PluginMethod::getApkInfo: {
        QCoro::Task<QVariantMap> calling = UtilsPlugin::getApkInfo(requireText(argument, QStringLiteral("The package path")));
        co_return QVariant(co_await std::move(calling));
    }
    case PluginMethod::getAndroidVersion: {
        QCoro::Task<qint64> calling = UtilsPlugin::getAndroidVersion();
        co_return QVariant(co_await std::move(calling));
    }
    }
    co_return std::nullopt;
}

// Failure and answer are both kept here: the wait below decides by them.
struct AuxiliaryInstall {
    // Set by runAuxiliaryInstall and read by awaitAuxiliaryApp after each check. It is held
    // through a shared pointer because the wait can reach its limit and end while the detached
    // installation is still running.
    bool failed = false;
};

// Runs detached with nobody awaiting it, so failures are caught here and passed on through the
// flag. A normal return sets nothing: the answer is only logged, and the device's own report
// decides whether the application is installed.
QCoro::Task<> runAuxiliaryInstall(std::shared_ptr<AuxiliaryInstall> install)
{
    try {
        QCoro::Task<std::optional<QVariant>> installing = NativePlugin::apply(PluginMethod::installApk,
            QVariantMap{{QStringLiteral("filePath"), QString()}, {QStringLiteral("appId"), NativePlugin::auxiliaryAppId}});
        const std::optional<QVariant> answer = co_await std::move(installing);
        Log::info(QStringLiteral("NativePlugin:installApk answered `%1`.").arg(answer ? answer->toString() : QString()));
    } catch (const std::exception& error) {
        reportCurrentException();
        Log::error(QStringLiteral("NativePlugin:installApk failed."), {.error = QString::fromUtf8(error.what())});
        install->failed = true;
    }
}

// True once the device reports the auxiliary application installed; false
// when its installation failed or did not end within the limit.
QCoro::Task<bool> awaitAuxiliaryApp(std::shared_ptr<AuxiliaryInstall> install)
{
    const Timings& timings = Timings::current();
    // The limit is tested after a check, so the wait can overrun it by a step. With a limit of 10
    // s, a step of 4 s and instant answers, checks fall at 4, 8 and 12 s, and the third ends the
    // wait.
    QDeadlineTimer deadline(timings.auxiliaryInstallLimit);
    while (true) {
        co_await QCoro::sleepFor(timings.auxiliaryInstallPollStep);
        try {
            QCoro::Task<bool> checking = UtilsPlugin::checkAppInstall();
            if (co_await std::move(checking))
                co_return true;
        } catch (const std::exception& error) {
            // A check that throws counts as "not yet": the loop goes on until the installation
            // fails or the limit passes.
            reportCurrentException();
            Log::warning(QStringLiteral("NativePlugin:checkAppInstall:---"), {.error = QString::fromUtf8(error.what())});
        }
        // Tested after the check, so an application the device reports as installed counts as
        // success even if the install call failed.
        if (install->failed || deadline.hasExpired())
            co_return false;
    }
}

// True once the user has closed the alert (its button or a tap outside);
// false when it could not be shown or vanished with its window.
QCoro::Task<bool> showAndAwaitClose(QString text)
{
    // Shared with the alert's callback, so the flag stays valid for whichever of the two lasts
    // longer.
    auto closedByUser = std::make_shared<bool>(false);
    UserAlert alert = installAlert(text);
    alert.onClose = [closedByUser] { *closedByUser = true; };
    // The wait ends both when the user closes the alert and when it vanishes; only the flag tells
    // these apart, so onClose must have run by the time the wait is over.
    QCoro::Task<> closing = UserAlerts::closed(UserAlerts::show(std::move(alert)));
    co_await std::move(closing);
    co_return *closedByUser;
}

// Failures are logged and swallowed, so a lock that cannot be changed doesn't stop the
// installation sequence. changeLockStatus needs no auxiliary application, so this call can't lead
// back into noticeAppInstall.
QCoro::Task<> setLock(bool on)
{
    try {
        QCoro::Task<std::optional<QVariant>> changing = NativePlugin::apply(PluginMethod::changeLockStatus, on);
        co_await std::move(changing);
    } catch (const std::exception& error) {
        reportCurrentException();
        Log::warning(QStringLiteral("NativePlugin:changeLockStatus:---"), {.error = QString::fromUtf8(error.what())});
    }
}

} // namespace

QCoro::Task<std::optional<QVariant>> NativePlugin::apply(PluginMethod method, QVariant argument)
{
    // Comes before the log line and the installation check, so off the panel neither happens.
    if (!Platform::isPanel())
        co_return std::nullopt;
    const QString name = pluginMethodName(method);
    if (needsAuxiliaryApp(method)) {
        // Asked outside the try block: if this check itself fails, the error goes to the caller.
        QCoro::Task<bool> checking = UtilsPlugin::checkAppInstall();
        if (!co_await std::move(checking)) {
            // Detached because the offer waits for the user and then for the installation; the
            // caller gets none without waiting for either.
            detach(noticeAppInstall());
            co_return std::nullopt;
        }
    }
    // Has to precede the call, which moves the argument away.
    Log::info(QStringLiteral("NativePlugin:") + name + QStringLiteral("--") + argumentText(argument));
    try {
        QCoro::Task<std::optional<QVariant>> calling = call(method, std::move(argument));
        // Awaited inside the try block so that the argument errors of call are caught here. Only
        // those become none; channel and answer type errors pass on to the caller.
        co_return co_await std::move(calling);
    } catch (const NativeArgumentError& error) {
        Log::info(QStringLiteral("NativePlugin:") + name + QStringLiteral(":---"), {.error = QString::fromUtf8(error.what())});
        co_return std::nullopt;
    }
}

QCoro::Task<> NativePlugin::noticeAppInstall()
{
    if (state().installStarted || state().offerShowing)
        co_return;
    // Set before the first suspension, so a second call arriving while the offer is open returns
    // at the check above.
    state().offerShowing = true;
    QCoro::Task<bool> offering = showAndAwaitClose(offerText);
    const bool answered = co_await std::move(offering);
    state().offerShowing = false;
    // No window, or it went away with the offer: the program is ending.
    if (!answered || state().installStarted)
        co_return;

    // The lock goes off before the installation starts and is turned on again only on the failure
    // path at the end.
    QCoro::Task<> unlocking = setLock(false);
    co_await std::move(unlocking);
    state().installStarted = true;
    auto install = std::make_shared<AuxiliaryInstall>();
    detach(runAuxiliaryInstall(install));

    QCoro::Task<bool> waiting = awaitAuxiliaryApp(install);
    if (co_await std::move(waiting)) {
        QCoro::Task<bool> telling = showAndAwaitClose(installedText);
        // The program exits only after the user has closed the notice; if the notice vanished, the
        // coroutine just ends.
        if (co_await std::move(telling))
            ProcessExit::exit(0);
        co_return;
    }
    Log::warning(QStringLiteral("The auxiliary application `%1` is still not installed.").arg(auxiliaryAppId));
    // Not awaited, so the lock comes back without waiting for the user to close the alert.
    UserAlerts::show(installAlert(notInstalledText));
    QCoro::Task<> locking = setLock(true);
    co_await std::move(locking);
}

bool NativePlugin::auxiliaryInstallStarted()
{
    return state().installStarted;
}

void NativePlugin::resetForTesting()
{
    // Clears both flags, so an offer can be made again; a sequence already under way is not
    // stopped.
    state() = State{};
}

} // namespace panel
