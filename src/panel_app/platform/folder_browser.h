#pragma once

#include "panel_app/platform/platform.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace panel {

// A program and its arguments.
struct LaunchCommand {
    QString program;
    QStringList arguments;

    bool operator==(const LaunchCommand&) const = default;
};

// The desktop's file browser, shown on a folder.
struct FolderBrowser {
    // What starts the file browser of `os` on `folder`, the folder as its one
    // argument: "explorer" with a Windows path on Windows, "open" on macOS,
    // "xdg-open" on Linux; none where there is no file browser to start.
    static std::optional<LaunchCommand> command(OperatingSystem os, const QString& folder);

    // Starts it on this system through the installed launcher without
    // waiting; none once started (or where there is none), else the error.
    static std::optional<QString> open(const QString& folder);
};

} // namespace panel
