/*
 * Looks for installation packages on removable storage, picks the newest one that fits and has the
 * native plugin install it. The three steps are separate coroutines: the paths from findApks suit
 * getNewestAvailableApk, whose result suits upgrade. They share no state besides the settings and
 * the device's permissions. A native call that throws a standard exception ends in the log and not
 * at the caller.
 */
#include "panel_app/modules/upgrade/app_upgrade.h"

#include "panel_app/modules/io/top_level_files.h"
#include "panel_app/platform/core/build_info.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/permissions.h"
#include "panel_app/platform/settings.h"
#include "panel_app/plugin/native_plugin.h"
#include "panel_app/utils/logger/logger.h"

#include <QFileInfo>

namespace panel {

namespace {

const QString tag = QStringLiteral("[AppUpgrade] ");

QString errorText(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

bool holdsPermission(Permission permission)
{
    // Only a denied permission is asked for, and the user's answer then decides. In any other
    // state no request is made, and just "granted" counts.
    if (Permissions::status(permission) == PermissionStatus::denied)
        return Permissions::request(permission) == PermissionStatus::granted;
    return Permissions::status(permission) == PermissionStatus::granted;
}

// Only removable volumes count: the shared internal storage is named
// ".../emulated/..." and its alias ".../self/...".
bool onInternalStorage(const QString& path)
{
    return path.contains(QLatin1String("emulated")) || path.contains(QLatin1String("self"));
}

QStringList packagesIn(const QString& directory)
{
    // Errors in the listing don't end the search: they are logged, and the files that were found
    // are still used.
    const TopLevelFiles listing = TopLevelFiles::of(directory);
    for (const QString& error : listing.errors)
        Log::warning(tag + error);
    QStringList packages;
    for (const QString& path : listing.files) {
        // The ending is compared with case, so "a.apk" is taken and "A.APK" is not.
        if (!onInternalStorage(path) && path.endsWith(QLatin1String(".apk")))
            packages << path;
    }
    return packages;
}

// The program's own external storage folder: the shared internal storage,
// when it is there.
std::optional<QString> externalStorageDirectory()
{
    const QStringList& folders = Settings::current().storageDirs;
    // The empty list is tested first because first() needs an element. Only the first folder is
    // looked at, even if a later one exists.
    if (folders.isEmpty() || !QFileInfo(folders.first()).isDir())
        return std::nullopt;
    return folders.first();
}

// Catches its own failures, so upgrade can detach it or await it without a handler.
QCoro::Task<> setLock(bool on)
{
    try {
        QCoro::Task<std::optional<QVariant>> changing = NativePlugin::apply(PluginMethod::changeLockStatus, on);
        co_await std::move(changing);
    } catch (const std::exception& error) {
        reportCurrentException();
        Log::warning(tag + QStringLiteral("The app lock can't be changed."), {.error = errorText(error)});
    }
}

} // namespace

QCoro::Task<QStringList> AppUpgrade::findApks()
{
    if (!holdsPermission(Permission::storage)) {
        Log::error(tag + QStringLiteral("No permission to access external storage."));
        co_return QStringList();
    }
    QStringList packages;
    for (const QString& directory : Settings::current().storageDirs) {
        Log::info(QStringLiteral("Directory apk:") + directory);
        // A configured folder may be absent, such as a volume that isn't plugged in; the others
        // are still searched.
        if (!QFileInfo(directory).isDir())
            continue;
        packages << packagesIn(directory);
    }
    co_return packages;
}

QCoro::Task<std::optional<ApkInfo>> AppUpgrade::getNewestAvailableApk(QStringList files, QString packageName, qint64 versionCode)
{
    std::optional<ApkInfo> newest;
    for (const QString& file : files) {
        // The try is inside the loop so that one bad package doesn't end the search for the rest.
        try {
            QCoro::Task<std::optional<QVariant>> asking = NativePlugin::apply(PluginMethod::getApkInfo, file);
            const std::optional<QVariant> answer = co_await std::move(asking);
            if (!answer)
                continue;
            const ApkInfo info = detail::apkInfoFromAnswer(answer->toMap(), file);
            // The version must be strictly higher than the given one, so the same version isn't
            // offered again. A package without a version code has -1 and loses to any given code
            // from -1 up.
            if (info.packageName != packageName || info.versionCode <= versionCode)
                continue;
            // Strictly greater, so the earlier file wins a tie. Given version 10 and files with 9,
            // 12, 12 and 11, the result is the first 12.
            if (!newest || info.versionCode > newest->versionCode)
                newest = info;
        } catch (const std::exception& error) {
            // A package the device can't read is skipped: its warning is all
            // the log gets.
            Log::warning(tag + errorText(error) + QStringLiteral(": ") + file);
        }
    }
    co_return newest;
}

QCoro::Task<bool> AppUpgrade::upgrade(ApkInfo info)
{
    // Only the presence of the folder matters here; its path isn't used, as the package is
    // installed from info.file.
    if (!externalStorageDirectory()) {
        Log::error(tag + QStringLiteral("Failed to install the upgrade package."));
        co_return false;
    }
    if (!holdsPermission(Permission::installPackages)) {
        Log::error(tag + QStringLiteral("No permission to install packages."));
        co_return false;
    }
    Log::info(tag + QStringLiteral("Upgrading version %1 from `%2`...").arg(info.versionName, info.file));
    // Not awaited, so the install request doesn't wait for the lock to change, and a failure to
    // unlock doesn't stop it. It comes after both checks, so a refused upgrade leaves the lock as
    // it was.
    detach(setLock(false));
    bool installed = false;
    try {
        QCoro::Task<std::optional<QVariant>> installing = NativePlugin::apply(PluginMethod::installApk,
            QVariantMap{{QStringLiteral("filePath"), info.file}, {QStringLiteral("appId"), BuildInfo::packageName()}});
        const std::optional<QVariant> answer = co_await std::move(installing);
        Log::info(tag + QStringLiteral("Successfully install the upgraded package."));
        Log::info(answer ? answer->toString() : QString());
        // Set for any answer, even an empty one; only an exception leaves it false.
        installed = true;
    } catch (const std::exception& error) {
        reportCurrentException();
        Log::error(tag + QStringLiteral("Failed to install the upgraded package."), {.error = errorText(error)});
    }
    // C++ doesn't allow co_await inside a catch handler, so the failure is carried here by the
    // flag. This time the lock is awaited, and the caller resumes only after the attempt to
    // restore it.
    if (!installed) {
        // The program goes on: keep the user inside it again.
        QCoro::Task<> locking = setLock(true);
        co_await std::move(locking);
    }
    co_return false;
}

} // namespace panel
