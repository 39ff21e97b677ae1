#include "panel_app/modules/io/platform/config_file_finder.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/modules/io/config_io.h"
#include "panel_app/modules/io/file_copy.h"
#include "panel_app/modules/io/file_modified_time.h"
#include "panel_app/modules/io/own_folder.h"
#include "panel_app/modules/io/pack_error.h"
#include "panel_app/modules/io/pack_file_name.h"
#include "panel_app/modules/io/top_level_files.h"
#include "panel_app/platform/permissions.h"
#include "panel_app/platform/preferences.h"
#include "panel_app/platform/settings.h"
#include "panel_app/plugin/native_plugin.h"
#include "panel_app/utils/logger/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace panel {

namespace {

const QString finderTag = QStringLiteral("[ConfigIO] ");

struct Candidate {
    QString path;
    FileModifiedTime modified;
};

QString baseName(const QString& path)
{
    return path.section(QLatin1Char('/'), -1);
}

// The time as it reads back from its stored text, so that a file compares
// equal to the time stored from it (also in the hour a clock change repeats).
FileModifiedTime asStored(const FileModifiedTime& time)
{
    return FileModifiedTime::parse(time.toString()).value_or(time);
}

QCoro::Task<bool> storageAccessGranted(QString cacheFile)
{
    QCoro::Task<std::optional<QVariant>> asking = NativePlugin::apply(PluginMethod::getAndroidVersion);
    const std::optional<QVariant> answer = co_await std::move(asking);
    const std::optional<qint64> level = answer ? std::optional<qint64>(answer->toLongLong()) : std::nullopt;
    Log::info(QStringLiteral("current Sdk:") + (level ? QString::number(*level) : QStringLiteral("null")) + QLatin1Char('-') + cacheFile);

    const qint64 sdk = level.value_or(0);
    std::vector<Permission> needed;
    if (sdk < 33)
        needed.push_back(Permission::storage);
    if (sdk > 28)
        needed.push_back(Permission::manageExternalStorage);

    bool refused = false;
    for (const Permission permission : needed) {
        if (Permissions::status(permission) != PermissionStatus::denied)
            continue;
        if (Permissions::request(permission) == PermissionStatus::granted)
            continue;
        // Below 33 the storage permission alone opens the storage.
        if (permission == Permission::manageExternalStorage && sdk < 33)
            continue;
        refused = true;
    }
    co_return !refused;
}

// The packs at the top level of one folder, sorted by path.
QStringList packsIn(const QString& directory)
{
    if (!QFileInfo(directory).isDir())
        return {};
    const TopLevelFiles listing = TopLevelFiles::of(directory);
    for (const QString& error : listing.errors)
        Log::warning(finderTag + error);
    QStringList packs;
    for (const QString& path : listing.files) {
        if (PackFileName::isChoosable(baseName(path)))
            packs << path;
    }
    return packs;
}

std::optional<Candidate> newestOnStorage()
{
    std::optional<Candidate> newest;
    for (const QString& directory : Settings::current().storageDirs) {
        Log::info(QStringLiteral("Directory:") + directory);
        for (const QString& path : packsIn(directory)) {
            const std::optional<FileModifiedTime> modified = FileModifiedTime::of(path);
            if (!modified) {
                Log::warning(finderTag + QStringLiteral("Can't read the modification time of `%1`.").arg(path));
                continue;
            }
            if (!newest || newest->modified < *modified)
                newest = Candidate{path, *modified};
        }
    }
    return newest;
}

// What the panel notes of its choice (the preferences, the cache) is kept
// for the next start; a data folder that can't take it or give it back (a
// full disk) must not keep the chosen configuration from running. The first
// failure is kept, to be told once.
void noteFailure(std::optional<QString>& first, const QString& failure)
{
    if (!first)
        first = failure;
}

void storeChoice(const QString& key, const QString& value, std::optional<QString>& failure)
{
    try {
        Preferences::setString(key, value);
    } catch (const PreferenceError& error) {
        noteFailure(failure, QString::fromUtf8(error.what()));
    }
}

// The cache is the panel's own file in its own folder: a link in the place
// of either is no copy of the panel's (and is replaced when one is made).
bool isOwnCache(const QString& cacheFile)
{
    const QFileInfo file(cacheFile);
    return file.isFile() && !file.isSymLink() && OwnFolder::isReal(file.absolutePath());
}

// Replaces the cache as a whole: an interrupted copy leaves the previous
// one. False when the cache was left as it was.
bool copyOver(const QString& source, const QString& target, std::optional<QString>& failure)
{
    // The cache's folder is the panel's own: a link in its place would send
    // the copy into another folder.
    const QString folderPath = QFileInfo(target).absolutePath();
    const OwnFolder folder = OwnFolder::ensure(folderPath);
    if (!folder.replacedLink.isEmpty())
        Log::warning(finderTag
            + QStringLiteral("The cache folder `%1` was a link to `%2`; a folder of its own takes its place.").arg(folderPath, folder.replacedLink));
    if (!folder.ready) {
        noteFailure(failure, QStringLiteral("The folder of `%1` can't be made: %2.").arg(target, folder.error));
        return false;
    }
    if (const std::optional<QString> copyFailure = FileCopy::replace(source, target)) {
        noteFailure(failure, QStringLiteral("The configuration `%1` can't be copied to `%2`: %3").arg(source, target, *copyFailure));
        return false;
    }
    return true;
}

// The time of the storage file last copied into the cache; the cache's own
// time when none (or no readable one) was stored.
FileModifiedTime referenceTime(const FileModifiedTime& cacheModified, std::optional<QString>& failure)
{
    std::optional<QString> stored;
    try {
        stored = Preferences::getString(Preferences::cacheFileTime);
    } catch (const PreferenceError& error) {
        // A full disk can fail even a reading of the store.
        noteFailure(failure, QString::fromUtf8(error.what()));
    }
    if (stored && !stored->isEmpty()) {
        if (const std::optional<FileModifiedTime> parsed = FileModifiedTime::parse(*stored))
            return *parsed;
    }
    Log::info(QStringLiteral("cacheFileTime is null:") + cacheModified.toString());
    return asStored(cacheModified);
}

} // namespace

std::optional<QString> ConfigFileFinder::dateAsNewest(const QString& path, const QString& cacheFile)
{
    using namespace std::chrono;
    const QString own = QFileInfo(path).absoluteFilePath();
    std::optional<FileModifiedTime> latest;
    const auto consider = [&latest](const FileModifiedTime& time) {
        if (!latest || *latest < time)
            latest = time;
    };
    for (const QString& directory : Settings::current().storageDirs) {
        for (const QString& pack : packsIn(directory)) {
            if (QFileInfo(pack).absoluteFilePath() == own)
                continue;
            if (const std::optional<FileModifiedTime> modified = FileModifiedTime::of(pack))
                consider(*modified);
        }
    }
    if (isOwnCache(cacheFile) && QFileInfo(cacheFile).absoluteFilePath() != own) {
        if (const std::optional<FileModifiedTime> modified = FileModifiedTime::of(cacheFile)) {
            std::optional<QString> unread;
            consider(referenceTime(*modified, unread));
        }
    }
    if (!latest || latest->time < floor<microseconds>(system_clock::now()))
        return std::nullopt;
    // Seconds past it: a volume that keeps coarse times (two seconds on
    // FAT) still tells the two apart.
    const FileModifiedTime dated{latest->time + seconds(2)};
    std::error_code error;
    std::filesystem::last_write_time(std::filesystem::path(QFile::encodeName(path).toStdString()), file_clock::from_sys(dated.time), error);
    if (error)
        return QString::fromLocal8Bit(error.message().c_str());
    Log::info(finderTag
        + QStringLiteral("`%1` is dated %2, after the panel's other configurations: one of them is dated later than now.")
              .arg(path, dated.toString()));
    return std::nullopt;
}

QCoro::Task<std::shared_ptr<TouchConfig>> ConfigFileFinder::find(QString cacheFile, std::function<void(const QString& reason)> onFallback)
{
    const bool cacheExisted = isOwnCache(cacheFile);

    QCoro::Task<bool> asking = storageAccessGranted(cacheFile);
    const bool granted = co_await std::move(asking);

    std::optional<Candidate> candidate;
    if (granted)
        candidate = newestOnStorage();
    else if (!cacheExisted) {
        Log::error(finderTag + QStringLiteral("No permission to access external storage."));
        co_return std::shared_ptr<TouchConfig>();
    }
    const std::optional<FileModifiedTime> cacheModified = FileModifiedTime::of(cacheFile);
    const bool cacheExists = isOwnCache(cacheFile) && cacheModified;
    if (!candidate && cacheExists)
        candidate = Candidate{cacheFile, *cacheModified};
    if (!candidate)
        co_return std::shared_ptr<TouchConfig>();

    std::optional<QString> notKept;
    if (cacheExists) {
        const FileModifiedTime reference = referenceTime(*cacheModified, notKept);
        // An older copy of a pack (brought back on a stick) does not replace
        // the newer one in the cache; the same file, unchanged, is taken again.
        if (candidate->path != cacheFile && asStored(candidate->modified) < reference) {
            Log::info(QStringLiteral("configFile lastModifiedSync-") + candidate->path + QLatin1Char(':') + candidate->modified.toString()
                + QStringLiteral("--") + cacheFile + QLatin1Char(':') + reference.toString());
            candidate = Candidate{cacheFile, *cacheModified};
        }
    }

    Log::info(QStringLiteral("loadAsInstance file:") + candidate->path);
    storeChoice(Preferences::fileName, baseName(candidate->path), notKept);
    std::shared_ptr<TouchConfig> config;
    std::optional<QString> failure;
    try {
        QCoro::Task<std::shared_ptr<TouchConfig>> loading = ConfigIO::loadAsInstance({.filepath = candidate->path});
        config = co_await std::move(loading);
        if (!config)
            throw PackError(QStringLiteral("The configuration `%1` can't be read.").arg(candidate->path));
    } catch (const std::exception& error) {
        // Without a cache to fall back on, the reader's error is the answer.
        if (candidate->path == cacheFile || !cacheExists)
            throw;
        failure = QString::fromUtf8(error.what());
    }
    if (failure) {
        // A pack that does not load must not leave the panel without the
        // configuration it ran last.
        Log::warning(finderTag + QStringLiteral("`%1` can't be loaded; the cached copy runs instead.").arg(candidate->path), {.error = *failure});
        candidate = Candidate{cacheFile, *cacheModified};
        Log::info(QStringLiteral("loadAsInstance file:") + cacheFile);
        storeChoice(Preferences::fileName, baseName(cacheFile), notKept);
        QCoro::Task<std::shared_ptr<TouchConfig>> loading = ConfigIO::loadAsInstance({.filepath = cacheFile});
        config = co_await std::move(loading);
        if (!config)
            throw PackError(QStringLiteral("The configuration `%1` can't be read.").arg(cacheFile));
        if (onFallback)
            onFallback(*failure);
    }

    if (candidate->path != cacheFile) {
        const QString modifiedText = candidate->modified.toString();
        Log::info(QStringLiteral("update file:") + candidate->path + QLatin1Char('-') + modifiedText);
        // The time names the cache's content: it follows only a copy that was made.
        if (copyOver(candidate->path, cacheFile, notKept))
            storeChoice(Preferences::cacheFileTime, modifiedText, notKept);
    }
    if (notKept)
        Log::warning(finderTag + QStringLiteral("`%1` runs, but the panel can't keep its choice for the next start.").arg(candidate->path),
            {.error = *notKept});
    co_return config;
}

} // namespace panel
