/*
 * Checks the facts the program reports about itself, first as gathered from the real build and
 * data folder, then as supplied by a replacement provider. The data folder, the settings and the
 * provider are state of the whole process, so the fixture puts them back after each test. A
 * changed environment variable counts once the settings are reloaded.
 */
#include "panel_app/app/app_info.h"
#include "panel_app/platform/core/build_info.h"
#include "panel_app/platform/settings.h"

#include "support/app_test.h"

#include <QDir>
#include <QFileInfo>

namespace panel {
namespace {

class AppInfoTest : public test::AppTest {
protected:
    void TearDown() override
    {
        // An empty provider brings the real collection back. The variable is unset before the
        // reload, since a reload done first would read the test's folder again.
        AppInfo::setProvider({});
        qunsetenv("VELMORA_DATA_DIR");
        Settings::reload();
        AppTest::TearDown();
    }
};

TEST_F(AppInfoTest, PlatformFactsComeFromTheBuildAndTheDataFolder)
{
    // None of these nested folders exists yet, so the check below shows that collecting the facts
    // creates the whole path.
    const QString storage = tempPath(QStringLiteral("not/yet/there"));
    qputenv("VELMORA_DATA_DIR", storage.toUtf8());
    Settings::reload();

    const AppInfo info = AppInfo::collect();
    EXPECT_EQ(info.storagePath, QDir(storage).absolutePath());
    EXPECT_TRUE(QFileInfo(storage).isDir()) << "the storage folder is created";
    EXPECT_EQ(info.appName, BuildInfo::appName());
    EXPECT_EQ(info.version, BuildInfo::version());
    EXPECT_EQ(info.buildNumber, BuildInfo::buildNumber());
    bool isNumber = false;
    info.buildNumber.toInt(&isNumber);
    EXPECT_TRUE(isNumber) << info.buildNumber.toStdString();
    EXPECT_EQ(info.packageName, BuildInfo::packageName());
    EXPECT_EQ(info.compileMode, QStringLiteral("Release"));
    EXPECT_TRUE(info.system.startsWith(QStringLiteral("[linux] "))) << info.system.toStdString();
    EXPECT_TRUE(info.executableArguments.startsWith(QLatin1Char('[')) && info.executableArguments.endsWith(QLatin1Char(']')));
    EXPECT_TRUE(QFileInfo(info.resolvedExecutable).isExecutable());
    EXPECT_TRUE(info.script.startsWith(QStringLiteral("file://")));
    EXPECT_FALSE(info.sdkVersion.isEmpty());
    EXPECT_FALSE(info.localHostname.isEmpty());
}

TEST_F(AppInfoTest, TestsReplaceTheProvider)
{
    AppInfo fake;
    fake.appName = QStringLiteral("Fake");
    fake.storagePath = tempPath();
    // The lambda holds its own copy of the facts, so it does not depend on the local variable.
    AppInfo::setProvider([fake] { return fake; });
    EXPECT_EQ(AppInfo::collect(), fake);
    AppInfo::setProvider({});
    EXPECT_EQ(AppInfo::collect().appName, BuildInfo::appName());
}

} // namespace
} // namespace panel
