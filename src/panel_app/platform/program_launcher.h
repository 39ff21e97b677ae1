#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace panel {

// Starts another program of the system and does not wait for it. The
// program gets its arguments as a list, never through a shell, so no
// argument can change what runs. Tests install a recording implementation.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;

    // None once started, else why it could not be.
    virtual std::optional<QString> startDetached(const QString& program, const QStringList& arguments) = 0;

    // The installed implementation (the system's unless one was installed).
    static std::shared_ptr<ProgramLauncher> current();
    // Replaces the implementation; none puts the system's back.
    static void install(std::shared_ptr<ProgramLauncher> launcher);
};

} // namespace panel
