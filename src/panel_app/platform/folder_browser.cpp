/*
 * Works out the command that shows a folder in the desktop's file browser and starts it through
 * the current ProgramLauncher; command() only computes, and open() does the starting.
 */
#include "panel_app/platform/folder_browser.h"

#include "panel_app/platform/program_launcher.h"

namespace panel {

std::optional<LaunchCommand> FolderBrowser::command(OperatingSystem os, const QString& folder)
{
    switch (os) {
    case OperatingSystem::windows: {
        QString path = folder;
        // Qt paths use forward slashes: `C:/data/x` becomes `C:\data\x`.
        path.replace(QLatin1Char('/'), QLatin1Char('\\'));
        return LaunchCommand{QStringLiteral("explorer"), {path}};
    }
    case OperatingSystem::macos:
        return LaunchCommand{QStringLiteral("open"), {folder}};
    case OperatingSystem::linux:
        return LaunchCommand{QStringLiteral("xdg-open"), {folder}};
    case OperatingSystem::android:
        return std::nullopt;
    }
    // Every enumerator returns above; this covers a value outside the enum.
    return std::nullopt;
}

std::optional<QString> FolderBrowser::open(const QString& folder)
{
    const std::optional<LaunchCommand> launch = command(Platform::os(), folder);
    if (!launch)
        return std::nullopt;
    return ProgramLauncher::current()->startDetached(launch->program, launch->arguments);
}

} // namespace panel
