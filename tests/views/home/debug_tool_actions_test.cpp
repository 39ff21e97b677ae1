/*
 * Tests the actions of the debug tool: exporting logs, deleting them, opening their folder,
 * resetting the application and switching the panel lock. Each export needs its dialog answer
 * queued with answerSave beforehand; the test then reads the recorded requests and the files on
 * disk. Exports and resets are tasks driven by runTask, which also lets their exceptions reach the
 * test. Under the plain fixture an export goes to a save dialog and the temporary archive
 * disappears, while under the panel fixture it goes through a share request and the archive stays.
 */
#include "panel_app/views/home/debug_tool_actions.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/modules/io/folder_archive.h"
#include "panel_app/platform/core/detach.h"

#include "support/files.h"
#include "support/zip_contents.h"
#include "views/home/debug_tool_test.h"

#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>

#include <stdexcept>

namespace panel::test {
namespace {

using testing::ElementsAre;

// Returns the names in archive order, so callers can check the order too. An archive that can't be
// read gives an empty list, which makes the caller's comparison fail instead of dereferencing a
// missing value.
QStringList entryNames(const QString& archive)
{
    QStringList names;
    if (const auto entries = zipContents(archive)) {
        for (const ZipEntry& entry : *entries)
            names << entry.name;
    }
    return names;
}

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

TEST(DebugToolArchiveName, BlanksAreRemovedFromTheAppName)
{
    struct Case {
        const char* appName;
        const char* archive;
    };
    // The second case covers a leading, a doubled, an inner and a trailing blank at once: all of
    // them go, and the words close up to VelmoraTouchPanel before _logs.zip is appended.
    const Case cases[] = {
        {"Velmora Touch", "VelmoraTouch_logs.zip"},
        {" Velmora  Touch Panel ", "VelmoraTouchPanel_logs.zip"},
        {"Velmora", "Velmora_logs.zip"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DebugToolActions::allLogsArchiveName(QString::fromLatin1(c.appName)), QString::fromLatin1(c.archive)) << c.appName;
}

using DebugToolActionsTest = DebugToolTest;

TEST_F(DebugToolActionsTest, ExportAllLogsSavesTheZipAndLeavesNoArchiveBehind)
{
    // A log in a subfolder shows that the export descends into folders. It accounts for two
    // entries in the archive, the folder itself as old/ and the file below it.
    ASSERT_TRUE(QDir().mkpath(logsDir() + QStringLiteral("/old")));
    writeFile(logsDir() + QStringLiteral("/old/20230101000000.log"), "old line\n");
    Log::info(QStringLiteral("before the export"));
    // The log's name is only known at run time, so it is taken from the logger before the expected
    // entry list is built.
    const QString current = fileName(*LogFactory::logFilePath());
    const QString target = tempPath(QStringLiteral("chosen.zip"));

    // Twice in a row to the same place: the second export replaces the first.
    for (int round = 0; round < 2; ++round) {
        dialogs->answerSave(target);
        ASSERT_TRUE(runTask(DebugToolActions::exportAllLogs()));
        // ElementsAre compares order as well as content: the current log first, then the folder,
        // then the file inside it. A stray entry left over from the first round would fail the
        // second.
        EXPECT_THAT(entryNames(target), ElementsAre(current, QStringLiteral("old/"), QStringLiteral("old/20230101000000.log")));
        EXPECT_FALSE(QFileInfo::exists(tmpDir() + QStringLiteral("/VelmoraTouch_logs.zip")));
    }
    ASSERT_EQ(dialogs->saveRequests().size(), 2u);
    const FileDialogRequest& request = dialogs->saveRequests().front();
    EXPECT_EQ(request.title, QStringLiteral("Export all logs of Velmora Touch"));
    EXPECT_EQ(request.proposedName, QStringLiteral("VelmoraTouch_logs.zip"));
    EXPECT_EQ(request.extensions, QStringList{QStringLiteral("zip")});
    const auto entries = zipContents(target);
    ASSERT_TRUE(entries);
    // The current log is the first entry, as the name check in the loop requires, so its text is
    // looked for at the front.
    EXPECT_TRUE(entries->front().content.contains("before the export"));

    // Cancelled: nothing is saved and the archive is gone all the same.
    QFile::remove(target);
    dialogs->answerSave(std::nullopt);
    // Cancelling counts as a normal end: the task has to finish without throwing.
    ASSERT_TRUE(runTask(DebugToolActions::exportAllLogs()));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(tmpDir() + QStringLiteral("/VelmoraTouch_logs.zip")));
}

TEST_F(DebugToolActionsTest, ExportCurrentLogCopiesOverAChosenFile)
{
    Log::info(QStringLiteral("line to export"));
    const QString target = tempPath(QStringLiteral("saved.log"));
    // The old content differs from any log text, so the comparison below fails if part of it
    // survives the export.
    writeFile(target, "an older export that the user agreed to replace");
    dialogs->answerSave(target);
    ASSERT_TRUE(runTask(DebugToolActions::exportCurrentLog()));

    // This compares whole files, so a line that reached the log after the copy was made would
    // break it. An export that logs its own success would have to take that into account.
    EXPECT_EQ(readFile(target), readFile(*LogFactory::logFilePath()));
    EXPECT_TRUE(readFile(target).contains("line to export"));
    ASSERT_EQ(dialogs->saveRequests().size(), 1u);
    const FileDialogRequest& request = dialogs->saveRequests().front();
    EXPECT_EQ(request.title, QStringLiteral("Export current log of Velmora Touch"));
    EXPECT_EQ(request.proposedName, fileName(*LogFactory::logFilePath()));
    EXPECT_EQ(request.extensions, QStringList{QStringLiteral("log")});
    // No temporary file is left beside the target.
    EXPECT_EQ(QDir(tempPath()).entryList({QStringLiteral("saved*")}, QDir::Files | QDir::Hidden), QStringList{QStringLiteral("saved.log")});

    dialogs->answerSave(std::nullopt);
    // The target still holds the first export. Cancelling must leave those bytes alone, so an
    // export must not empty or remove the target before it has an answer.
    const QByteArray before = readFile(target);
    ASSERT_TRUE(runTask(DebugToolActions::exportCurrentLog()));
    EXPECT_EQ(readFile(target), before);
}

TEST_F(DebugToolActionsTest, AFailedCopyIsThrownAndLeavesNoHalfFile)
{
    // The current log deleted behind the logger's back: nothing to copy.
    QFile::remove(*LogFactory::logFilePath());
    const QString target = tempPath(QStringLiteral("saved.log"));
    dialogs->answerSave(target);
    // The dialog is answered with a valid target, so the exception comes from the missing source
    // and not from a cancelled choice.
    EXPECT_THROW(runTask(DebugToolActions::exportCurrentLog()), std::runtime_error);
    EXPECT_FALSE(QFileInfo::exists(target));

    // Detached, as the tool box starts it, the error is logged as uncaught.
    dialogs->answerSave(target);
    detach(DebugToolActions::exportCurrentLog());
    // A detached task has no caller to receive its exception and may end after detach returns, so
    // the test polls the log for the error.
    EXPECT_TRUE(waitUntil([] { return findLogged(QStringLiteral("Uncaught Error!"), LogLevel::error).has_value(); }));
}

TEST_F(DebugToolActionsTest, CleanAllLogsDeletesLogFilesAndLoggingGoesOnInANewFile)
{
    // Kept as a copy, because the logger reports a different path once cleaning has moved it to a
    // new file.
    const QString old = *LogFactory::logFilePath();
    // The first three names differ only in the case of their ending and must all go. a.txt stays
    // because of its ending, and sub/d.log stays because cleaning doesn't descend into subfolders.
    for (const char* name : {"a.log", "B.LOG", "c.Log", "a.txt", "sub/d.log"}) {
        QDir().mkpath(QFileInfo(logsDir() + QLatin1Char('/') + QLatin1String(name)).absolutePath());
        writeFile(logsDir() + QLatin1Char('/') + QLatin1String(name), "x\n");
    }
    Log::info(QStringLiteral("before cleaning"));

    DebugToolActions::cleanAllLogs();
    Log::info(QStringLiteral("after cleaning"));

    const QString now = *LogFactory::logFilePath();
    EXPECT_NE(now, old);
    EXPECT_FALSE(QFileInfo::exists(old));
    // Listing the whole folder also catches a leftover such as B.LOG, which checks on single files
    // could miss.
    EXPECT_EQ(QDir(logsDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList{fileName(now), QStringLiteral("a.txt"), QStringLiteral("sub")}));
    EXPECT_TRUE(QFileInfo::exists(logsDir() + QStringLiteral("/sub/d.log")));
    // Logged lines may not be on disk yet, so they are flushed before the file is read directly.
    LogFactory::flush();
    const QByteArray text = readFile(now);
    EXPECT_TRUE(text.contains("after cleaning"));
    EXPECT_FALSE(text.contains("before cleaning"));

    // The next export of the current log finds its file.
    const QString target = tempPath(QStringLiteral("after.log"));
    dialogs->answerSave(target);
    ASSERT_TRUE(runTask(DebugToolActions::exportCurrentLog()));
    EXPECT_TRUE(readFile(target).contains("after cleaning"));
}

TEST_F(DebugToolActionsTest, OpenLogsFolderStartsTheFileBrowserWithThePath)
{
    // Fixes the platform, so the expected command is xdg-open whatever system runs the test.
    Platform::setOs(OperatingSystem::linux);
    DebugToolActions::openLogsFolder();
    ASSERT_EQ(launcher->started.size(), 1u);
    EXPECT_EQ(launcher->started[0], (LaunchCommand{"xdg-open", {logsDir()}}));

    // With a failure set, the launcher refuses the start, and the action has to pass that on as an
    // exception.
    launcher->failure = QStringLiteral("no such program");
    EXPECT_THROW(DebugToolActions::openLogsFolder(), std::runtime_error);
}

// What a reset did to the window, in order.
struct WindowRecord {
    QStringList calls;
    bool maximized = true;
    bool failOnResize = false;

    // The callbacks capture this and write into the record, so the record must stay alive and in
    // place until the reset has finished.
    ResetWindow operations()
    {
        return {
            .hide = [this] { calls << QStringLiteral("hide"); },
            .show = [this] { calls << QStringLiteral("show"); },
            .isMaximized = [this] { return maximized; },
            .restore =
                [this] {
                    calls << QStringLiteral("restore");
                    // Later calls to isMaximized then see a restored window, as they would with a
                    // real one.
                    maximized = false;
                },
            .centerWithSize =
                [this](QSize size) {
                    // Recorded before the possible throw, so a failed resize still shows up in the
                    // list.
                    calls << QStringLiteral("center %1x%2").arg(size.width()).arg(size.height());
                    if (failOnResize)
                        throw std::runtime_error("window system refused");
                },
        };
    }
};

TEST_F(DebugToolActionsTest, ResetDropsTheConfigurationAndReturnsToEditMode)
{
    // Configuration, edit mode and the open tool are all set to the opposite of what a reset
    // leaves, so each check below proves a change.
    ASSERT_TRUE(runTask(state->setConfig(std::make_shared<TouchConfig>())));
    state->setEditable(false);
    openDebugTool();

    WindowRecord record;
    ASSERT_TRUE(runTask(DebugToolActions::resetSoftware(record.operations())));
    EXPECT_EQ(state->config(), nullptr);
    EXPECT_TRUE(state->editable());
    EXPECT_FALSE(state->debugToolOpened());
    // Restoring comes before resizing, and both happen while the window is hidden.
    EXPECT_EQ(record.calls, (QStringList{"hide", "restore", "center 1370x890", "show"}));

    // A window that is not maximised is not restored.
    WindowRecord plain;
    plain.maximized = false;
    ASSERT_TRUE(runTask(DebugToolActions::resetSoftware(plain.operations())));
    EXPECT_EQ(plain.calls, (QStringList{"hide", "center 1370x890", "show"}));
}

TEST_F(DebugToolActionsTest, ResetShowsTheWindowAgainWhenAStepFails)
{
    WindowRecord record;
    record.failOnResize = true;
    EXPECT_THROW(runTask(DebugToolActions::resetSoftware(record.operations())), std::runtime_error);
    // The record starts out maximised, so the failure comes after hide and restore. Without the
    // final show the user would be left with an invisible window.
    EXPECT_EQ(record.calls.last(), QStringLiteral("show"));
}

TEST_F(DebugToolActionsTest, ResetBringsARealWindowBackCentredAtItsStartSize)
{
    // Starts with a smaller minimum, so the last check shows that the reset raises it.
    window->setMinimumSize(200, 200);
    window->showMaximized();
    // The window system may maximise with a delay. Resetting earlier could find a window not yet
    // maximised and skip the restore step.
    ASSERT_TRUE(waitUntil([&] { return window->isMaximized(); }));
    ASSERT_TRUE(runTask(DebugToolActions::resetSoftware(ResetWindow::of(window.get()))));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(window->size(), DebugToolActions::resetWindowSize);
    EXPECT_EQ(window->minimumSize(), DebugToolActions::resetWindowSize);
}

using PanelDebugToolActionsTest = PanelDebugToolTest;

TEST_F(PanelDebugToolActionsTest, LockAndUnlockGoThroughThePanelDevice)
{
    // Starts locked, so that unlocking is a visible change. Both calls return without a task to
    // wait for, hence the polling of the device.
    device->lockOn = true;
    DebugToolActions::unLockApp();
    EXPECT_TRUE(waitUntil([&] { return !device->lockOn; }));
    EXPECT_TRUE(findLogged(QStringLiteral("changeLockStatus:unLockApp..."), LogLevel::info));

    DebugToolActions::lockApp();
    EXPECT_TRUE(waitUntil([&] { return device->lockOn; }));
    EXPECT_TRUE(findLogged(QStringLiteral("changeLockStatus:LockApp..."), LogLevel::info));
}

TEST_F(PanelDebugToolActionsTest, ExportsOnThePanelAreSharedAndTheArchiveStays)
{
    const QString archive = tmpDir() + QStringLiteral("/VelmoraTouch_logs.zip");
    dialogs->answerSave(std::nullopt);
    ASSERT_TRUE(runTask(DebugToolActions::exportAllLogs()));
    // Even a cancelled share leaves the archive in place, unlike the export to a save dialog,
    // which removes it.
    ASSERT_TRUE(QFileInfo::exists(archive));
    ASSERT_EQ(dialogs->shareRequests().size(), 1u);
    const ShareRequest& all = dialogs->shareRequests().back();
    EXPECT_EQ(all.file, archive);
    EXPECT_EQ(all.mediaType, QStringLiteral("application/zip"));
    EXPECT_EQ(all.subject, QStringLiteral("Share all logs of Velmora Touch"));
    EXPECT_EQ(all.text, QStringLiteral("Velmora Touch logs"));
    // This machine's share sheet is the save dialog, titled with the subject.
    EXPECT_EQ(dialogs->saveRequests().back().title, QStringLiteral("Share all logs of Velmora Touch"));
    EXPECT_EQ(dialogs->saveRequests().back().proposedName, QStringLiteral("VelmoraTouch_logs.zip"));
    EXPECT_EQ(dialogs->saveRequests().back().extensions, QStringList{QStringLiteral("zip")});

    // The next export replaces it.
    Log::info(QStringLiteral("between the exports"));
    const QString shared = tempPath(QStringLiteral("shared.zip"));
    dialogs->answerSave(shared);
    ASSERT_TRUE(runTask(DebugToolActions::exportAllLogs()));
    const auto entries = zipContents(archive);
    ASSERT_TRUE(entries);
    ASSERT_FALSE(entries->empty());
    EXPECT_TRUE(entries->back().content.contains("between the exports"));
    // The saved copy must match the archive byte for byte, which also shows that the share used
    // the new archive and not the one from the first export.
    EXPECT_EQ(readFile(shared), readFile(archive));

    dialogs->answerSave(tempPath(QStringLiteral("shared.log")));
    ASSERT_TRUE(runTask(DebugToolActions::exportCurrentLog()));
    // Two shares of the archive, the cancelled one included, and one of the current log.
    ASSERT_EQ(dialogs->shareRequests().size(), 3u);
    const ShareRequest& current = dialogs->shareRequests().back();
    // The log is shared from its own path, with no temporary copy in between.
    EXPECT_EQ(current.file, *LogFactory::logFilePath());
    EXPECT_EQ(current.mediaType, QStringLiteral("plain/text"));
    EXPECT_EQ(current.subject, QStringLiteral("Share current log of Velmora Touch"));
    EXPECT_EQ(current.text, QStringLiteral("Velmora Touch log"));
    EXPECT_EQ(dialogs->saveRequests().back().title, QStringLiteral("Share current log of Velmora Touch"));
    EXPECT_EQ(dialogs->saveRequests().back().proposedName, fileName(*LogFactory::logFilePath()));
    EXPECT_TRUE(readFile(tempPath(QStringLiteral("shared.log"))).contains("between the exports"));
}

} // namespace
} // namespace panel::test
