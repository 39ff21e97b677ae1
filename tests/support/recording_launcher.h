#pragma once

#include "panel_app/platform/folder_browser.h"
#include "panel_app/platform/program_launcher.h"

#include <vector>

namespace panel::test {

// A launcher that records what would be started and starts nothing: tests
// never open a file browser.
class RecordingLauncher : public ProgramLauncher {
public:
    static std::shared_ptr<RecordingLauncher> install()
    {
        auto launcher = std::make_shared<RecordingLauncher>();
        ProgramLauncher::install(launcher);
        return launcher;
    }

    std::optional<QString> startDetached(const QString& program, const QStringList& arguments) override
    {
        started.push_back({program, arguments});
        return failure;
    }

    std::vector<LaunchCommand> started;
    // What every start answers (none: started).
    std::optional<QString> failure;
};

} // namespace panel::test
