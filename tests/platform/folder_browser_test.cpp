/*
 * Checks how a folder is shown in the system's file browser: command() builds the program and
 * argument for an operating system, and open() passes them to the installed ProgramLauncher. A
 * recording launcher takes the real one's place, so the tests read what would have been started.
 * Launcher and operating system are both set globally, hence the uninstall in TearDown().
 */
#include "panel_app/platform/folder_browser.h"
#include "panel_app/platform/program_launcher.h"

#include "support/app_test.h"
#include "support/recording_launcher.h"

namespace panel::test {
namespace {

class FolderBrowserTest : public AppTest {
protected:
    void TearDown() override
    {
        ProgramLauncher::install(nullptr);
        AppTest::TearDown();
    }
};

TEST_F(FolderBrowserTest, CommandPerSystemTakesThePathAsItsOneArgument)
{
    // An empty expected value means that the system has no command for opening a folder.
    struct Case {
        OperatingSystem os;
        QString folder;
        std::optional<LaunchCommand> expected;
    };
    // The spaces show that the path is neither split nor quoted.
    const QString spaced = QStringLiteral("/home/a b/.local/share/Velmora Touch/logs");
    const Case cases[] = {
        {OperatingSystem::linux, spaced, LaunchCommand{"xdg-open", {spaced}}},
        {OperatingSystem::macos, spaced, LaunchCommand{"open", {spaced}}},
        {OperatingSystem::windows, QStringLiteral("C:/Users/a b/AppData/Velmora Touch/logs"),
            LaunchCommand{"explorer", {QStringLiteral("C:\\Users\\a b\\AppData\\Velmora Touch\\logs")}}},
        // Text a shell would act on stays one plain argument.
        {OperatingSystem::linux, QStringLiteral("/tmp/x; rm -rf ~"), LaunchCommand{"xdg-open", {QStringLiteral("/tmp/x; rm -rf ~")}}},
        {OperatingSystem::android, spaced, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderBrowser::command(c.os, c.folder), c.expected) << c.folder.toStdString();
}

TEST_F(FolderBrowserTest, OpenGoesThroughTheInstalledLauncher)
{
    const auto launcher = RecordingLauncher::install();
    Platform::setOs(OperatingSystem::linux);
    // An empty result means no error; a failure comes back as the launcher's own text, as the next
    // step shows.
    EXPECT_EQ(FolderBrowser::open(QStringLiteral("/data/logs")), std::nullopt);
    ASSERT_EQ(launcher->started.size(), 1u);
    EXPECT_EQ(launcher->started[0], (LaunchCommand{"xdg-open", {"/data/logs"}}));

    launcher->failure = QStringLiteral("cannot start `xdg-open`: not found");
    EXPECT_EQ(FolderBrowser::open(QStringLiteral("/data/logs")), launcher->failure);

    // Nothing to start off the desktop.
    Platform::setOs(OperatingSystem::android);
    // The result is the same as for a successful start, so the count below has to prove that
    // nothing ran. It stays at 2: the first start and the failed one, which is recorded too.
    EXPECT_EQ(FolderBrowser::open(QStringLiteral("/data/logs")), std::nullopt);
    EXPECT_EQ(launcher->started.size(), 2u);
}

TEST_F(FolderBrowserTest, TheInjectedSystemChoosesTheLauncher)
{
    const auto launcher = RecordingLauncher::install();
    Platform::setOs(OperatingSystem::macos);
    EXPECT_EQ(FolderBrowser::open(QStringLiteral("/Users/a b/Library/Application Support/Velmora Touch/logs")), std::nullopt);
    ASSERT_EQ(launcher->started.size(), 1u);
    EXPECT_EQ(launcher->started[0], (LaunchCommand{"open", {"/Users/a b/Library/Application Support/Velmora Touch/logs"}}));
}

} // namespace
} // namespace panel::test
