/*
 * Checks how ConfigFileFinder::find chooses between packs on the panel's storage and the cached
 * copy of an earlier one. The latest pack is weighed against the modified time kept in the
 * preferences: unless it is older, it is copied to the cache and loaded, otherwise the cache is.
 * Tests lay out files with exact times through putPack, run find, and tell by the refresh interval
 * which configuration won. They then look at what find leaves for the next start: the cache file,
 * the stored name and time, and the log.
 */
#include "panel_app/modules/io/platform/config_file_finder.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/modules/io/file_modified_time.h"
#include "panel_app/modules/io/pack.h"
#include "panel_app/modules/io/pack_error.h"
#include "panel_app/platform/native_channel.h"
#include "panel_app/platform/permissions.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/preferences.h"
#include "panel_app/platform/simulated_panel_device.h"
#include "panel_app/utils/logger/log_factory.h"

#include "app/app_test_helpers.h"
#include "support/files.h"
#include "support/panel_test.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

namespace panel {
namespace {

using namespace std::chrono_literals;
using test::findLogged;
using test::PanelStorage;
using Clock = std::chrono::system_clock;

// A fixed moment with a fraction finer than a millisecond, so that a time
// kept to milliseconds only would differ.
const Clock::time_point base = Clock::time_point(std::chrono::seconds(1'700'000'000)) + 123'456us;

class ConfigFileFinderTest : public test::PanelTest {
protected:
    // A pack whose configuration is told apart by its refresh interval.
    static void putPack(const QString& path, int interval, Clock::time_point modified)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Pack::pack writes a file with the current time, so it works on a temporary name and
        // PanelStorage::put then places the bytes with the wanted time. The temporary is gone
        // before find can look at the folder.
        const QString temporary = path + QStringLiteral(".writing");
        TouchConfig config({.stateRefreshInterval = interval});
        detail::Pack::pack(JsonText::dump(config.toJson()), temporary);
        const QByteArray bytes = test::readFile(temporary);
        QFile::remove(temporary);
        PanelStorage::put(path, bytes, modified);
    }
    std::shared_ptr<TouchConfig> find()
    {
        // The outer optional is empty if the coroutine didn't end in time. That would look like
        // "no configuration" to a caller, so it is reported as a failure here.
        auto result = test::runTask(ConfigFileFinder::find(storage->cacheFile()));
        EXPECT_TRUE(result) << "find did not end";
        return result ? *result : nullptr;
    }
    // Gives -1 both for no configuration and for one without an interval, so tests have to use
    // other numbers in their packs.
    static int interval(const std::shared_ptr<TouchConfig>& config) { return config ? config->stateRefreshInterval.value_or(-1) : -1; }
    static std::optional<QString> preference(const QString& key) { return Preferences::getString(key); }
    // The file has to exist, because the optional time is dereferenced unchecked.
    static QString timeText(const QString& path) { return FileModifiedTime::of(path)->toString(); }
    // Reads the cache file from disk, which shows what was really stored there and not just what
    // find returned.
    int cacheInterval() const { return interval(TouchConfig::fromJson(JsonText::parse(detail::Pack::unpack(storage->cacheFile())))); }
};

TEST_F(ConfigFileFinderTest, NothingOnTheStorageAndNoCacheGivesNone)
{
    EXPECT_EQ(find(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(storage->cacheFile()));
    EXPECT_EQ(preference(Preferences::fileName), std::nullopt);
    EXPECT_EQ(preference(Preferences::cacheFileTime), std::nullopt);
    // The simulated device reports SDK level 33 unless a test sets another.
    EXPECT_TRUE(findLogged(QStringLiteral("current Sdk:33-") + storage->cacheFile()));
    EXPECT_TRUE(findLogged(QStringLiteral("Directory:") + storage->internal()));
    EXPECT_TRUE(findLogged(QStringLiteral("Directory:") + storage->volume()));
}

TEST_F(ConfigFileFinderTest, AFirstStartLoadsThePackAndCopiesItToTheCache)
{
    const QString pack = storage->internal() + QStringLiteral("/Meeting Room.orvane");
    putPack(pack, 11, base);
    EXPECT_EQ(interval(find()), 11);

    // The pack is copied byte for byte, not unpacked and packed again.
    EXPECT_EQ(test::readFile(storage->cacheFile()), test::readFile(pack));
    const QString modified = timeText(pack);
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{6}$)")).match(modified).hasMatch())
        << modified.toStdString();
    // The fraction is that of `base`, 123,456 microseconds. A time kept to milliseconds would end
    // in .123 or .123000.
    EXPECT_TRUE(modified.endsWith(QStringLiteral(".123456")));
    EXPECT_EQ(preference(Preferences::cacheFileTime), modified);
    EXPECT_EQ(preference(Preferences::fileName), QStringLiteral("Meeting Room.orvane"));
    EXPECT_TRUE(findLogged(QStringLiteral("loadAsInstance file:") + pack));
    EXPECT_TRUE(findLogged(QStringLiteral("update file:") + pack + QStringLiteral("-") + modified));
}

TEST_F(ConfigFileFinderTest, TheSamePackUnchangedIsTakenAgain)
{
    const QString pack = storage->volume() + QStringLiteral("/plan.orvane");
    putPack(pack, 11, base);
    find();
    // The second run meets a pack whose time equals the stored one. Equal is not older, so the
    // pack wins again over the cache.
    EXPECT_EQ(interval(find()), 11);
    EXPECT_FALSE(findLogged(QStringLiteral("configFile lastModifiedSync-"), LogLevel::info));
    int updates = 0;
    for (const OutputEvent& event : LogFactory::memoryOutput()->events())
        updates += event.lines.join('\n').contains(QStringLiteral("update file:") + pack) ? 1 : 0;
    // One update for each run: an unchanged pack is copied again too.
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(preference(Preferences::fileName), QStringLiteral("plan.orvane"));
}

TEST_F(ConfigFileFinderTest, AnOlderPackOnAVolumeLeavesTheCacheInCharge)
{
    const QString newer = storage->internal() + QStringLiteral("/plan.orvane");
    putPack(newer, 11, base);
    find();
    // This is the time of the pack holding 11, which the next run compares with, although that
    // pack is deleted below.
    const QString storedTime = *preference(Preferences::cacheFileTime);
    QFile::remove(newer);
    const QString older = storage->volume() + QStringLiteral("/plan.orvane");
    // A single microsecond decides: .123455 against the stored .123456. Times cut to milliseconds
    // would be equal, and the pack with 22 would win.
    putPack(older, 22, base - 1us);

    EXPECT_EQ(interval(find()), 11);
    EXPECT_EQ(cacheInterval(), 11);
    EXPECT_EQ(preference(Preferences::cacheFileTime), storedTime);
    // The stored name follows the file that was loaded, here the cache itself, while the stored
    // time stays that of the pack it was copied from.
    EXPECT_EQ(preference(Preferences::fileName), QStringLiteral("config.orvane"));
    EXPECT_TRUE(findLogged(QStringLiteral("configFile lastModifiedSync-") + older + QStringLiteral(":") + timeText(older) + QStringLiteral("--")
        + storage->cacheFile() + QStringLiteral(":") + storedTime));
    EXPECT_TRUE(findLogged(QStringLiteral("loadAsInstance file:") + storage->cacheFile()));
}

TEST_F(ConfigFileFinderTest, TheLaterPackWinsOnWhicheverVolumeAndTheFirstReportedAmongEqualTimes)
{
    const struct {
        Clock::time_point internalTime;
        Clock::time_point volumeTime;
        int expected;
    } cases[] = {
        {base, base + 1us, 22},
        {base + 1us, base, 11},
        {base, base, 11},
    };
    for (const auto& c : cases) {
        // Without a cache file the stored time has no say. The third round shows it: the second
        // one stored base + 1us, both packs are now older than that, and one is still loaded.
        QFile::remove(storage->cacheFile());
        putPack(storage->internal() + QStringLiteral("/a.orvane"), 11, c.internalTime);
        putPack(storage->volume() + QStringLiteral("/b.orvane"), 22, c.volumeTime);
        EXPECT_EQ(interval(find()), c.expected);
    }
}

TEST_F(ConfigFileFinderTest, ResourceForkCopiesSubFoldersAndOtherEndingsAreNotSeen)
{
    // Each file that has to be overlooked is later than plan.orvane, by five to seven seconds, so
    // seeing just one of them would change the result.
    putPack(storage->volume() + QStringLiteral("/._plan.orvane"), 99, base + 5s);
    putPack(storage->volume() + QStringLiteral("/plan.orvane"), 11, base);
    putPack(storage->volume() + QStringLiteral("/inner/newest.orvane"), 98, base + 6s);
    putPack(storage->volume() + QStringLiteral("/SHOUT.ORVANE"), 97, base + 7s);
    // A name holding "._" further on is a pack like any other.
    putPack(storage->internal() + QStringLiteral("/room._b.orvane"), 33, base - 1s);
    EXPECT_EQ(interval(find()), 11);
    EXPECT_EQ(preference(Preferences::fileName), QStringLiteral("plan.orvane"));

    // The cache has to go as well: its stored time is `base`, a second later than the remaining
    // pack, so it would stay in charge and hide whether that pack is seen.
    QFile::remove(storage->cacheFile());
    QFile::remove(storage->volume() + QStringLiteral("/plan.orvane"));
    EXPECT_EQ(interval(find()), 33);
}

TEST_F(ConfigFileFinderTest, WithoutAStoredTimeTheCachesOwnTimeIsTheReference)
{
    // A null text and one that is no time are treated alike: find falls back to the modified time
    // of the cache file.
    for (const QString& stored : {QString(), QStringLiteral("yesterday")}) {
        SCOPED_TRACE(stored.toStdString());
        putPack(storage->cacheFile(), 44, base);
        Preferences::setString(Preferences::cacheFileTime, stored);
        const QString pack = storage->internal() + QStringLiteral("/plan.orvane");
        // One second older than the cache's own time, so the cache with 44 is kept.
        putPack(pack, 11, base - 1s);
        EXPECT_EQ(interval(find()), 44);
        EXPECT_TRUE(findLogged(QStringLiteral("cacheFileTime is null:") + timeText(storage->cacheFile())));

        // Only the pack's time changes, from a second before the cache to a second after it, so
        // the different outcome comes from the time alone.
        PanelStorage::setModified(pack, base + 1s);
        EXPECT_EQ(interval(find()), 11);
        EXPECT_EQ(cacheInterval(), 11);
        QFile::remove(pack);
    }
}

TEST_F(ConfigFileFinderTest, StoragePermissionsFollowTheSdkLevel)
{
    using enum PermissionStatus;
    // At level 33 the manage permission decides and the storage one is not even asked for. At 30
    // the storage permission decides, even with manage refused. At 28 only storage is asked for,
    // and at 29 manage is requested too. A refusal leads to the cache if there is one, else to
    // none.
    const struct {
        const char* name;
        int sdk;
        PermissionStatus storageStatus;
        PermissionStatus manageStatus;
        bool manageGrants;
        bool withCache;
        int expected; // -1: none
        PermissionStatus storageAfter;
        PermissionStatus manageAfter;
    } cases[] = {
        {"33, manage refused, cache", 33, granted, denied, false, true, 44, granted, denied},
        {"33, manage refused, no cache", 33, granted, denied, false, false, -1, granted, denied},
        {"33, storage denied is not asked", 33, denied, granted, true, false, 11, denied, granted},
        {"30, manage refused, storage granted", 30, granted, denied, false, false, 11, granted, denied},
        {"30, storage refused", 30, denied, granted, true, true, 44, denied, granted},
        {"28, only storage asked", 28, denied, denied, true, false, 11, granted, denied},
        {"29, manage asked", 29, granted, denied, true, false, 11, granted, granted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Permissions::reset();
        Permissions::setStatus(Permission::storage, c.storageStatus);
        // The answer to a storage request is derived from the state the row expects at the end, so
        // a row ending in denied would also refuse a request.
        Permissions::setRequestGrants(Permission::storage, c.storageAfter == granted);
        Permissions::setStatus(Permission::manageExternalStorage, c.manageStatus);
        Permissions::setRequestGrants(Permission::manageExternalStorage, c.manageGrants);
        device->androidVersion = c.sdk;
        QFile::remove(storage->cacheFile());
        // Removes the name and time stored by the row before, so that each row begins like a first
        // start.
        QFile::remove(Preferences::path());
        if (c.withCache)
            putPack(storage->cacheFile(), 44, base + 1s);
        putPack(storage->internal() + QStringLiteral("/plan.orvane"), 11, base);

        EXPECT_EQ(interval(find()), c.expected);
        EXPECT_EQ(Permissions::status(Permission::storage), c.storageAfter);
        EXPECT_EQ(Permissions::status(Permission::manageExternalStorage), c.manageAfter);
        EXPECT_TRUE(findLogged(QStringLiteral("current Sdk:%1-").arg(c.sdk) + storage->cacheFile()));
        // Only a refusal without a cache ends with nothing. It is logged as an error, and no file
        // name is stored.
        if (c.expected == -1) {
            EXPECT_TRUE(findLogged(QStringLiteral("[ConfigIO] No permission to access external storage."), LogLevel::error));
            EXPECT_EQ(preference(Preferences::fileName), std::nullopt);
        }
    }
}

TEST_F(ConfigFileFinderTest, AnUnreadablePackWithoutACacheFails)
{
    PanelStorage::put(storage->volume() + QStringLiteral("/broken.orvane"), "not a pack at all", base);
    // With no cache to fall back on, the error of the unreadable pack reaches the caller instead
    // of a null configuration.
    EXPECT_THROW(test::runTask(ConfigFileFinder::find(storage->cacheFile())), PackError);
    EXPECT_FALSE(QFileInfo::exists(storage->cacheFile()));
    // The name is stored although loading failed, so it tells which pack was chosen and not which
    // was read.
    EXPECT_EQ(preference(Preferences::fileName), QStringLiteral("broken.orvane"));
}

TEST_F(ConfigFileFinderTest, AnUnreadableNewestPackFallsBackToTheCacheWhichStaysAsItWas)
{
    putPack(storage->internal() + QStringLiteral("/good.orvane"), 11, base);
    find();
    const QString storedTime = *preference(Preferences::cacheFileTime);
    // One second later than the good pack, so this one is chosen first and find has to recover
    // from it.
    PanelStorage::put(storage->volume() + QStringLiteral("/broken.orvane"), "not a pack at all", base + 1s);

    QStringList reasons;
    // The second argument is called with the reason when find falls back. The list is captured by
    // reference, which holds because runTask finishes the coroutine before the list goes out of
    // scope.
    const std::optional<std::shared_ptr<TouchConfig>> found
        = test::runTask(ConfigFileFinder::find(storage->cacheFile(), [&reasons](const QString& reason) { reasons << reason; }));
    // Two checks in one: the coroutine ended, and it gave a configuration.
    ASSERT_TRUE(found && *found);
    EXPECT_EQ((*found)->stateRefreshInterval, 11);
    EXPECT_EQ(reasons.size(), 1);
    EXPECT_EQ(cacheInterval(), 11);
    // The time of the unreadable pack must not be stored: the cache still holds the good pack's
    // content, and its time has to go on describing that.
    EXPECT_EQ(preference(Preferences::cacheFileTime), storedTime);
    EXPECT_EQ(preference(Preferences::fileName), QStringLiteral("config.orvane"));
}

TEST_F(ConfigFileFinderTest, TheCacheIsReplacedWholeNotRewritten)
{
    putPack(storage->internal() + QStringLiteral("/plan.orvane"), 11, base);
    find();
    const QByteArray previous = test::readFile(storage->cacheFile());
    // A second name for the cache's present content: an in-place rewrite
    // would change it, a replacement leaves it whole.
    const QString keep = tempPath(QStringLiteral("kept.orvane"));
    // A hard link, so both names share one file on disk. Writing into the cache would show through
    // the second name, while renaming a new file over it leaves the old content reachable there.
    ASSERT_EQ(::link(QFile::encodeName(storage->cacheFile()).constData(), QFile::encodeName(keep).constData()), 0);

    putPack(storage->volume() + QStringLiteral("/newer.orvane"), 22, base + 1s);
    EXPECT_EQ(interval(find()), 22);
    EXPECT_EQ(cacheInterval(), 22);
    EXPECT_EQ(test::readFile(keep), previous);
    // Hidden files are listed as well, so a temporary copy left behind under a dotted name would
    // be noticed.
    EXPECT_TRUE(QFileInfo(storage->cacheFile()).dir().entryList(QDir::Files | QDir::Hidden) == QStringList{QStringLiteral("config.orvane")});
}

TEST_F(ConfigFileFinderTest, APackReachedThroughALinkIsNoCandidate)
{
    const QString outside = tempPath(QStringLiteral("outside/elsewhere.orvane"));
    putPack(outside, 7, base);
    QDir().mkpath(storage->internal());
    ASSERT_TRUE(QFile::link(outside, storage->internal() + QStringLiteral("/linked.orvane")));

    // The link's name and its target's time would both qualify, so being a link is the only thing
    // that rules it out.
    EXPECT_EQ(find(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(storage->cacheFile()));

    // A regular pack beside it is the one taken.
    putPack(storage->internal() + QStringLiteral("/own.orvane"), 3, base - 1h);
    // The pack is an hour older than the link's target. It could not win if the link were weighed
    // at all.
    EXPECT_EQ(interval(find()), 3);
}

TEST_F(ConfigFileFinderTest, ACacheThatIsALinkIsReplacedByTheCopyAndItsTargetIsLeftAsItWas)
{
    const QString outside = tempPath(QStringLiteral("outside/precious.bin"));
    QDir().mkpath(QFileInfo(outside).absolutePath());
    test::writeFile(outside, "not the panel's");
    QDir().mkpath(QFileInfo(storage->cacheFile()).absolutePath());
    // Opening the cache path for writing would follow this link and overwrite the outside file.
    // The copy has to take the place of the link itself.
    ASSERT_TRUE(QFile::link(outside, storage->cacheFile()));
    putPack(storage->internal() + QStringLiteral("/plan.orvane"), 4, base);

    EXPECT_EQ(interval(find()), 4);

    EXPECT_EQ(test::readFile(outside), QByteArray("not the panel's"));
    // The path now holds a file of its own, so later runs no longer touch the outside one.
    EXPECT_FALSE(QFileInfo(storage->cacheFile()).isSymLink());
    EXPECT_EQ(cacheInterval(), 4);
    EXPECT_TRUE(findLogged(QStringLiteral("the link's target is left as it was."), LogLevel::warning));
}

TEST_F(ConfigFileFinderTest, ACacheFolderThatIsALinkIsReplacedByAFolderOfItsOwn)
{
    const QString outside = tempPath(QStringLiteral("outside"));
    QDir().mkpath(outside);
    // The outside folder has a file under the cache's own name, so through the link a cache would
    // seem to exist, and a copy written there would destroy it.
    test::writeFile(outside + QStringLiteral("/config.orvane"), "not the panel's");
    const QString folder = QFileInfo(storage->cacheFile()).absolutePath();
    // Only the parent is made: the folder's own name has to stay free, since creating a link fails
    // where something already exists.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    ASSERT_TRUE(QFile::link(outside, folder));
    putPack(storage->internal() + QStringLiteral("/plan.orvane"), 4, base);

    EXPECT_EQ(interval(find()), 4);

    EXPECT_EQ(test::readFile(outside + QStringLiteral("/config.orvane")), QByteArray("not the panel's"));
    // The link is gone and a real folder stands in its place, with the new cache inside, while the
    // outside folder keeps its file.
    EXPECT_FALSE(QFileInfo(folder).isSymLink());
    EXPECT_EQ(cacheInterval(), 4);
    EXPECT_TRUE(findLogged(QStringLiteral("a folder of its own takes its place."), LogLevel::warning));
}

} // namespace
} // namespace panel
