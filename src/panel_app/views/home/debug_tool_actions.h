#pragma once

#include <QCoroTask>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

namespace panel {

// What a reset does to the program's window.
struct ResetWindow {
    std::function<void()> hide;
    std::function<void()> show;
    std::function<bool()> isMaximized;
    std::function<void()> restore;
    // Sets the size and the minimum size, then centres the window on its screen.
    std::function<void(QSize size)> centerWithSize;

    // The operations on `window` (a frameless window or any other); they do
    // nothing once it is gone.
    static ResetWindow of(QWidget* window);
};

// The service actions of the debug tool's tool box, on the logger's files
// and the application state. Failures are thrown (std::runtime_error): the
// tool box hands them to the program's error guard, which logs them.
namespace DebugToolActions {

inline constexpr QSize resetWindowSize{1370, 890};

// The archive of all logs: the application's name without blanks + "_logs.zip".
QString allLogsArchiveName(const QString& appName);
// Where it is written first: storagePath + "/tmp/" + its name.
QString allLogsArchivePath();

// Desktop: saves a copy of the current log file where the user chooses.
// Panel: offers it to the share sheet.
QCoro::Task<> exportCurrentLog();
// Zips the logs folder into the temporary archive, then, on the desktop,
// saves a copy where the user chooses and removes the temporary archive
// (also when the user cancels); on the panel the archive is shared and stays.
QCoro::Task<> exportAllLogs();
// Starts the desktop's file browser on the logs folder without waiting.
void openLogsFolder();
// Deletes every "*.log" file (any case) directly in the logs folder, the
// current one too: the log first continues in a new file, so logging never
// stops and no line goes into a deleted file. Other files and sub-folders stay.
void cleanAllLogs();
// Brings the designer back to how it starts: no configuration (the welcome
// view), edit mode, the debug tool closed, the window restored, centred and
// at its start size. The window is shown again however the steps end.
QCoro::Task<> resetSoftware(ResetWindow window);
// The panel's app lock off and on; neither waits for the device.
void unLockApp();
void lockApp();

} // namespace DebugToolActions

} // namespace panel
