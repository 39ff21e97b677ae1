/*
 * Takes the upgrade path from finding a package to installing it, against a simulated device.
 * Small JSON files stand for packages on simulated volumes; findApks() lists them,
 * getNewestAvailableApk() picks one, and upgrade() hands the pick to the device's installer. The
 * fixture opens the storage directories and gathers whatever reaches the global error handler,
 * while the tests compare results, log lines, recorded installs and the state of the lock.
 */
#include "panel_app/modules/upgrade/app_upgrade.h"

#include "panel_app/platform/core/build_info.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/native_channel.h"
#include "panel_app/platform/permissions.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/simulated_panel_device.h"
#include "panel_app/utils/logger/log_factory.h"

#include "app/app_test_helpers.h"
#include "support/files.h"
#include "support/panel_test.h"
#include "support/wait.h"

#include <QDir>

namespace panel {
namespace {

using test::findLogged;
using test::PanelStorage;

class AppUpgradeTest : public test::PanelTest {
protected:
    AppUpgradeTest()
        : PanelTest({QStringLiteral("1A2B-3C4D"), QStringLiteral("5E6F-7A8B")})
    {
    }
    void SetUp() override
    {
        PanelTest::SetUp();
        // Only the first of the two volumes gets a directory here. The second has none until
        // putApk() writes to it, so a test decides by its files whether that volume is there.
        QDir().mkpath(storage->internal());
        QDir().mkpath(storage->volume(0));
        // The handler captures the fixture, so TearDown() has to replace it before the fixture is
        // destroyed.
        setErrorHandler([this](const QString& error, const QString&) { uncaught << error; });
    }
    void TearDown() override
    {
        setErrorHandler({});
        PanelTest::TearDown();
    }

    // A simulated package: its facts as the device reads them.
    static QString putApk(const QString& path, qint64 versionCode, const QString& packageName = BuildInfo::packageName())
    {
        // Missing parent directories are made as well, which lets a test write into a subfolder or
        // onto the second volume without further setup.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The version code fills both places marked %2: a code of 15 gives versionName "1.15" and
        // versionCode 15.
        test::writeFile(path,
            QStringLiteral(R"({"appName": "Velmora Touch", "packageName": "%1", "versionName": "1.%2", "versionCode": %2})")
                .arg(packageName)
                .arg(versionCode)
                .toUtf8());
        return path;
    }
    QString onVolume(const QString& name, int volume = 0) const { return storage->volume(volume) + QLatin1Char('/') + name; }

    // The fallback is a list no test expects, so a search that never ends fails the comparison and
    // isn't mistaken for one that found nothing.
    QStringList findApks() { return test::runTask(AppUpgrade::findApks()).value_or(QStringList{"(did not end)"}); }
    std::optional<ApkInfo> newest(const QStringList& files, qint64 running)
    {
        // The outer optional belongs to the task and is unwrapped here. The one returned is the
        // offer itself, empty when no file qualifies.
        return *test::runTask(AppUpgrade::getNewestAvailableApk(files, BuildInfo::packageName(), running));
    }

    // What reached the error guard: an unreadable package is no crash.
    QStringList uncaught;
};

TEST_F(AppUpgradeTest, OnlyPackagesAtTheTopOfRemovableVolumesAreFound)
{
    // The whole list is compared below, so a single extra file fails the test: the one on internal
    // storage, the one in a subfolder, the one with the upper-case extension, myself.apk or the
    // text file. b is written before a yet expected after it, so the result doesn't follow the
    // order of creation.
    putApk(storage->internal() + QStringLiteral("/internal.apk"), 20);
    const QString b = putApk(onVolume(QStringLiteral("b.apk")), 13);
    const QString a = putApk(onVolume(QStringLiteral("a.apk")), 14);
    putApk(onVolume(QStringLiteral("inner/deep.apk")), 30);
    putApk(onVolume(QStringLiteral("LOUD.APK")), 31);
    putApk(onVolume(QStringLiteral("myself.apk")), 32);
    test::writeFile(onVolume(QStringLiteral("notes.txt")), "x");
    // The second volume is not mounted: skipped.
    EXPECT_EQ(findApks(), (QStringList{a, b}));
    // Both directories are logged although neither adds a file to the result.
    EXPECT_TRUE(findLogged(QStringLiteral("Directory apk:") + storage->internal()));
    EXPECT_TRUE(findLogged(QStringLiteral("Directory apk:") + storage->volume(1)));
}

TEST_F(AppUpgradeTest, WithoutTheStoragePermissionNothingIsFound)
{
    putApk(onVolume(QStringLiteral("a.apk")), 14);
    // A denied status alone isn't enough to block the search, since the permission may still be
    // granted on request; the request has to be refused too.
    Permissions::setStatus(Permission::storage, PermissionStatus::denied);
    Permissions::setRequestGrants(Permission::storage, false);
    EXPECT_EQ(findApks(), QStringList());
    EXPECT_TRUE(findLogged(QStringLiteral("[AppUpgrade] No permission to access external storage."), LogLevel::error));

    // The status isn't set again, only the answer to the request changes. Finding the file now
    // shows that an earlier refusal isn't remembered.
    Permissions::setRequestGrants(Permission::storage, true);
    EXPECT_EQ(findApks().size(), 1);
}

TEST_F(AppUpgradeTest, TheNewestPackageOfThisProgramAboveTheRunningBuildIsOffered)
{
    const QString v12 = putApk(onVolume(QStringLiteral("v12.apk")), 12);
    const QString v15 = putApk(onVolume(QStringLiteral("v15.apk")), 15);
    // Its code is the highest of all, so a choice made by code alone would wrongly offer this
    // package.
    const QString other = putApk(onVolume(QStringLiteral("other.apk")), 99, QStringLiteral("com.example.other"));
    const QString v15b = putApk(onVolume(QStringLiteral("v15b.apk"), 1), 15);
    const QString broken = onVolume(QStringLiteral("broken.apk"));
    test::writeFile(broken, "PK\x03\x04 not readable");
    const QString noCode = onVolume(QStringLiteral("nocode.apk"));
    test::writeFile(noCode, QStringLiteral(R"({"packageName": "%1"})").arg(BuildInfo::packageName()).toUtf8());
    const QString textCode = onVolume(QStringLiteral("textcode.apk"));
    // The code is a string, not a number. Were it converted, 40 would beat the 15 it competes with
    // below.
    test::writeFile(textCode, QStringLiteral(R"({"packageName": "%1", "versionCode": "40"})").arg(BuildInfo::packageName()).toUtf8());

    // The running build is a strict lower bound: with 12 running, 15 is offered, and with 15
    // running, nothing is. Between equal codes the place in the list decides, which is why v15b
    // stands first in its case.
    const struct {
        const char* name;
        QStringList files;
        qint64 running;
        std::optional<QString> expected;
    } cases[] = {
        {"newer of two", {v12, v15}, 12, v15},
        {"none newer", {v12, v15}, 15, std::nullopt},
        {"other program ignored", {other, v12}, 11, v12},
        {"equal codes: the first", {v15b, v15}, 12, v15b},
        {"unreadable skipped", {broken, textCode, v15}, 12, v15},
        {"no version code", {noCode}, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ApkInfo> offered = newest(c.files, c.running);
        // Offers are compared by path, and an empty offer becomes nullopt so that "nothing
        // offered" can be expected like any other result.
        EXPECT_EQ(offered ? std::optional<QString>(offered->file) : std::nullopt, c.expected);
    }
    EXPECT_TRUE(findLogged(QStringLiteral(": ") + broken, LogLevel::warning));
    EXPECT_TRUE(findLogged(QStringLiteral(": ") + textCode, LogLevel::warning));
    EXPECT_EQ(uncaught, QStringList());

    const ApkInfo info = *newest({v15}, 12);
    EXPECT_EQ(info, (ApkInfo{.versionName = "1.15", .versionCode = 15, .packageName = BuildInfo::packageName(), .file = v15}));
}

TEST_F(AppUpgradeTest, AnUpgradeHandsThePackageToTheInstallerWithTheLockOff)
{
    device->lockOn = true;
    const QString v15 = putApk(onVolume(QStringLiteral("v15.apk")), 15);
    // The result is false here as in the failing cases further down, so only the log and the
    // device's state tell the outcomes apart.
    EXPECT_EQ(test::runTask(AppUpgrade::upgrade(*newest({v15}, 12))), false);
    EXPECT_FALSE(device->lockOn);
    // This has to stop the test on a mismatch, because first() below needs an entry.
    ASSERT_EQ(device->installs.size(), 1);
    EXPECT_EQ(device->installs.first().filePath, v15);
    EXPECT_EQ(device->installs.first().appId, BuildInfo::packageName());
    EXPECT_TRUE(findLogged(QStringLiteral("[AppUpgrade] Upgrading version 1.15 from `%1`...").arg(v15)));
    EXPECT_TRUE(findLogged(QStringLiteral("[AppUpgrade] Successfully install the upgraded package.")));
}

TEST_F(AppUpgradeTest, AFailedInstallIsLoggedAndTheLockGoesBackOn)
{
    device->lockOn = true;
    device->failingMethods << "installApk";
    const QString v15 = putApk(onVolume(QStringLiteral("v15.apk")), 15);
    EXPECT_EQ(test::runTask(AppUpgrade::upgrade(*newest({v15}, 12))), false);
    EXPECT_TRUE(findLogged(QStringLiteral("[AppUpgrade] Failed to install the upgraded package."), LogLevel::error));
    // The lock is waited for, as it may come back on only after upgrade() has ended.
    EXPECT_TRUE(test::waitUntil([&] { return device->lockOn; }));
}

TEST_F(AppUpgradeTest, NoInstallWithoutThePermissionOrTheStorage)
{
    const QString v15 = putApk(onVolume(QStringLiteral("v15.apk")), 15);
    const ApkInfo info = *newest({v15}, 12);

    Permissions::setStatus(Permission::installPackages, PermissionStatus::denied);
    Permissions::setRequestGrants(Permission::installPackages, false);
    EXPECT_EQ(test::runTask(AppUpgrade::upgrade(info)), false);
    EXPECT_TRUE(findLogged(QStringLiteral("[AppUpgrade] No permission to install packages."), LogLevel::error));
    // Without this reset the refused permission would also stop the second attempt, and the
    // missing storage would never be put to the test.
    Permissions::reset();

    // The package itself lies on the removable volume and stays readable; only internal storage is
    // gone. The message expected here says "upgrade package", while the one for a failed install
    // says "upgraded package".
    QDir(storage->internal()).removeRecursively();
    EXPECT_EQ(test::runTask(AppUpgrade::upgrade(info)), false);
    EXPECT_TRUE(findLogged(QStringLiteral("[AppUpgrade] Failed to install the upgrade package."), LogLevel::error));
    EXPECT_TRUE(device->installs.isEmpty());
}

} // namespace
} // namespace panel
