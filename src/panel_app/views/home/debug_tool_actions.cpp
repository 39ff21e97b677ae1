/*
 * Carries out the service actions of the debug tool: exporting, opening and cleaning the log
 * files, resetting the program and switching the app lock. An export goes through a save dialog
 * and a file copy on the desktop, and through the share sheet elsewhere. Errors reported by the
 * helpers become exceptions, while a dialog without a chosen target simply ends the action.
 * Clean-up that must follow every exit sits in the destructors of coroutine locals, so it runs
 * after the last awaited step as well as on a throw.
 */
#include "panel_app/views/home/debug_tool_actions.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/modules/io/file_copy.h"
#include "panel_app/modules/io/folder_archive.h"
#include "panel_app/modules/io/top_level_files.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/file_dialogs.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/folder_browser.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/ui/frameless_window.h"
#include "panel_app/plugin/native_plugin.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/logger.h"

#include <QCoroTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <stdexcept>

namespace panel {

namespace {

[[noreturn]] void fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

QString appName()
{
    return app().appInfo().appName;
}

QString logsDir()
{
    // The logger's own folder wins; the folder under the storage path is used only while the
    // logger reports none.
    if (const std::optional<QString> dir = LogFactory::logsDirPath())
        return *dir;
    return app().appInfo().storagePath + QStringLiteral("/logs");
}

// The last part of a path, "\" counted as a separator like "/".
QString fileNameOf(QString path)
{
    // With the separators unified, section -1 is whatever follows the last one: "C:\logs\a.log"
    // gives "a.log". A name without a separator comes back whole, and a path ending in one gives
    // an empty string.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path.section(QLatin1Char('/'), -1);
}

// Asks where to put a copy of `source` and copies it there.
QCoro::Task<> saveCopy(QString source, FileDialogRequest request)
{
    // Held as a local so that the dialogs object stays alive while this coroutine is suspended in
    // it.
    const std::shared_ptr<FileDialogs> dialogs = FileDialogs::current();
    const std::optional<QString> target = co_await dialogs->saveFile(std::move(request));
    if (!target)
        co_return;
    if (const std::optional<QString> error = FileCopy::replace(source, *target))
        fail(QStringLiteral("Cannot export the log: ") + *error);
}

QCoro::Task<> share(ShareRequest request)
{
    // Copied before `request` is moved from, because the error message below still needs the name.
    const QString file = request.file;
    const std::shared_ptr<FileDialogs> dialogs = FileDialogs::current();
    QCoro::Task<std::optional<QString>> sharing = dialogs->share(std::move(request));
    if (const std::optional<QString> error = co_await std::move(sharing))
        fail(QStringLiteral("Cannot share `%1`: %2").arg(file, *error));
}

bool sameFile(const QString& a, const QString& b)
{
    // Compares absolute paths as text, so a relative and an absolute spelling of one file match.
    // Symbolic links are not resolved, and letter case counts.
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// Removes the temporary archive however the export ends.
struct RemoveWhenDone {
    // A constructor of its own: clang (the fuzz tree) has no parenthesised
    // aggregate initialisation for `emplace`.
    explicit RemoveWhenDone(QString removed)
        : path(std::move(removed))
    {
    }
    ~RemoveWhenDone() { QFile::remove(path); }
    QString path;
};

// Shows the window again however the reset ends.
struct ShowWhenDone {
    // Only a reference: the ResetWindow must outlive this object. In resetSoftware it is the
    // coroutine's by-value parameter, which lives in the frame until after the locals are
    // destroyed.
    const ResetWindow& window;
    ~ShowWhenDone()
    {
        if (window.show)
            window.show();
    }
};

} // namespace

ResetWindow ResetWindow::of(QWidget* window)
{
    // Each operation captures its own copy of this QPointer, which turns null when the widget is
    // destroyed. The operations can therefore be kept across suspensions and called late.
    const QPointer<QWidget> target(window);
    ResetWindow operations;
    operations.hide = [target] {
        if (target)
            target->hide();
    };
    operations.show = [target] {
        if (target)
            target->show();
    };
    operations.isMaximized = [target] { return target && (target->windowState() & Qt::WindowMaximized); };
    operations.restore = [target] {
        if (!target)
            return;
        // A frameless window restores itself through its own method. For others only the maximised
        // and minimised bits are cleared, so a state such as full screen is kept.
        if (auto* frameless = qobject_cast<FramelessWindow*>(target.data()))
            frameless->restore();
        else
            target->setWindowState(target->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    };
    operations.centerWithSize = [target](QSize size) {
        if (!target)
            return;
        // The minimum size stays in force afterwards: the user can enlarge the window but not
        // shrink it below `size`.
        target->setMinimumSize(size);
        target->resize(size);
        if (auto* frameless = qobject_cast<FramelessWindow*>(target.data())) {
            frameless->centerOnScreen();
            return;
        }
        QScreen* screen = target->screen() ? target->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        // The frame rectangle includes the window's decorations, and move() places that frame's
        // corner, so the whole window is centred. With a free area of 1920x1040 at (0, 0) and a
        // frame of 1370x920, the centre is (959, 519) and the corner lands at (275, 60).
        QRect frame = target->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        target->move(frame.topLeft());
    };
    return operations;
}

namespace DebugToolActions {

QString allLogsArchiveName(const QString& appName)
{
    QString name = appName;
    // Only the plain space character is removed: "My App" becomes "MyApp_logs.zip".
    name.remove(QLatin1Char(' '));
    return name + QStringLiteral("_logs.zip");
}

QString allLogsArchivePath()
{
    return app().appInfo().storagePath + QStringLiteral("/tmp/") + allLogsArchiveName(appName());
}

namespace {
// The request of the save dialog that exports a file on the desktop.
FileDialogRequest exportRequest(const QString& title, const QString& extension, const QString& proposedName)
{
    FileDialogRequest request;
    request.title = title + appName();
    request.extensions = QStringList{extension};
    request.proposedName = proposedName;
    return request;
}
} // namespace

QCoro::Task<> exportCurrentLog()
{
    // Asked anew on each call, since the button that starts this fixes its enabled state earlier.
    // Without a log file the action ends quietly.
    const std::optional<QString> path = LogFactory::logFilePath();
    if (!path)
        co_return;
    // The copy holds every line logged up to the export.
    LogFactory::flush();
    if (!Platform::isDesktop()) {
        QCoro::Task<> sharing = share({.file = *path,
            .mediaType = QStringLiteral("plain/text"),
            .subject = QStringLiteral("Share current log of ") + appName(),
            .text = appName() + QStringLiteral(" log")});
        co_await std::move(sharing);
        co_return;
    }
    QCoro::Task<> saving = saveCopy(*path, exportRequest(QStringLiteral("Export current log of "), QStringLiteral("log"), fileNameOf(*path)));
    co_await std::move(saving);
}

QCoro::Task<> exportAllLogs()
{
    const QString name = allLogsArchiveName(appName());
    const QString archive = allLogsArchivePath();
    // On the desktop no archive stays behind, whether the user saves, cancels or the export fails.
    std::optional<RemoveWhenDone> removal;
    if (Platform::isDesktop())
        removal.emplace(archive);
    // Lines still buffered must reach the files before the folder is read, or the archive would
    // lack the latest ones.
    LogFactory::flush();
    if (const std::optional<QString> error = FolderArchive::write(logsDir(), archive))
        fail(QStringLiteral("Cannot archive the logs: ") + *error);
    if (!Platform::isDesktop()) {
        QCoro::Task<> sharing = share({.file = archive,
            .mediaType = QStringLiteral("application/zip"),
            .subject = QStringLiteral("Share all logs of ") + appName(),
            .text = appName() + QStringLiteral(" logs")});
        co_await std::move(sharing);
        co_return;
    }
    QCoro::Task<> saving = saveCopy(archive, exportRequest(QStringLiteral("Export all logs of "), QStringLiteral("zip"), name));
    // The copy has to be awaited here: the guard above deletes the archive as soon as this scope
    // ends, so leaving earlier would take the source away from the copy.
    co_await std::move(saving);
}

void openLogsFolder()
{
    if (const std::optional<QString> error = FolderBrowser::open(logsDir()))
        fail(QStringLiteral("Cannot open the logs folder: ") + *error);
}

void cleanAllLogs()
{
    // The listing is taken before the new log file is started, so a freshly started file is
    // normally not among the candidates. The comparison with the current path in the loop covers
    // the case where the log stays in a listed file.
    const TopLevelFiles listing = TopLevelFiles::of(logsDir());
    LogFactory::startNewFile();
    // Where no new file could be started the log goes on in the old one, which then stays.
    const std::optional<QString> current = LogFactory::logFilePath();
    // Errors are collected rather than thrown at once, so one file that cannot be deleted does not
    // keep the others from being removed. Errors from the listing itself are reported in the same
    // message.
    QStringList errors = listing.errors;
    for (const QString& file : listing.files) {
        if (!file.endsWith(QLatin1String(".log"), Qt::CaseInsensitive) || (current && sameFile(file, *current)))
            continue;
        QFile removed(file);
        if (!removed.remove())
            errors << QStringLiteral("cannot delete `%1`: %2").arg(file, removed.errorString());
    }
    if (!errors.isEmpty())
        fail(QStringLiteral("Cannot clean all logs: ") + errors.join(QStringLiteral("; ")));
}

QCoro::Task<> resetSoftware(ResetWindow window)
{
    // Declared first so that a throw from a later step, such as setConfig, still brings the window
    // back.
    const ShowWhenDone showAgain{window};
    // Every operation is tested before its call because a std::function may be empty, and calling
    // an empty one throws.
    if (window.hide)
        window.hide();
    co_await QCoro::sleepFor(Timings::current().resetHideWait);
    co_await app().setConfig(nullptr);
    app().setEditable(true);
    app().closeDebugTool();
    // Restoring comes before sizing, so that the start size is applied to a normal window and not
    // to a maximised one.
    if (window.isMaximized && window.isMaximized() && window.restore)
        window.restore();
    if (window.centerWithSize)
        window.centerWithSize(resetWindowSize);
    // The window is still hidden during this wait; it is shown when `showAgain` is destroyed at
    // the end of the body.
    co_await QCoro::sleepFor(Timings::current().resetShowWait);
}

void unLockApp()
{
    Log::info(QStringLiteral("changeLockStatus:unLockApp..."));
    // The argument is the wanted lock state: false unlocks, true locks. The call is detached, so
    // returning says nothing about whether the device has changed its state.
    detach(NativePlugin::apply(PluginMethod::changeLockStatus, false));
}

void lockApp()
{
    Log::info(QStringLiteral("changeLockStatus:LockApp..."));
    detach(NativePlugin::apply(PluginMethod::changeLockStatus, true));
}

} // namespace DebugToolActions

} // namespace panel
