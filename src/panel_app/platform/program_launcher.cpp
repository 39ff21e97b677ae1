/*
 * Starts other programs through one process-wide launcher, which current() creates on first use
 * and install() replaces.
 */
#include "panel_app/platform/program_launcher.h"

#include <QProcess>

namespace panel {

namespace {

class SystemLauncher final : public ProgramLauncher {
public:
    std::optional<QString> startDetached(const QString& program, const QStringList& arguments) override
    {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        // With the null device on all three streams, the started program neither reads this
        // program's input nor writes into its output.
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        // The detached program outlives the local QProcess object, which is still needed here for
        // its error text.
        if (!process.startDetached())
            return QStringLiteral("cannot start `%1`: %2").arg(program, process.errorString());
        return std::nullopt;
    }
};

std::shared_ptr<ProgramLauncher>& installed()
{
    static std::shared_ptr<ProgramLauncher> launcher;
    return launcher;
}

} // namespace

std::shared_ptr<ProgramLauncher> ProgramLauncher::current()
{
    // Installing null empties the slot, so the next call builds a system launcher again.
    if (!installed())
        installed() = std::make_shared<SystemLauncher>();
    return installed();
}

void ProgramLauncher::install(std::shared_ptr<ProgramLauncher> launcher)
{
    installed() = std::move(launcher);
}

} // namespace panel
