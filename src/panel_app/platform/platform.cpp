/*
 * Holds the program's role and operating system in one process-wide state. The system is chosen at
 * compile time, and the role is designer until configure() or setPanel() changes it.
 */
#include "panel_app/platform/platform.h"

#include "panel_app/platform/settings.h"

namespace panel {

namespace {

OperatingSystem hostOs()
{
#if defined(Q_OS_MACOS)
    return OperatingSystem::macos;
#elif defined(Q_OS_WIN)
    return OperatingSystem::windows;
#elif defined(Q_OS_ANDROID)
    return OperatingSystem::android;
#else
    // Any other system, a BSD for example, counts as linux.
    return OperatingSystem::linux;
#endif
}

struct State {
    bool panel = false;
    OperatingSystem os = hostOs();
};

State& state()
{
    static State s;
    return s;
}

} // namespace

void Platform::configure(const QStringList& arguments)
{
    // The settings give the starting role and the arguments override it. The last one wins:
    // `--role=panel --role=designer` ends as designer.
    bool panel = Settings::current().panelRole;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--role=panel"))
            panel = true;
        else if (argument == QLatin1String("--role=designer"))
            panel = false;
    }
    state().panel = panel;
}

bool Platform::isPanel()
{
    return state().panel;
}

OperatingSystem Platform::os()
{
    return state().os;
}

void Platform::setPanel(bool panel)
{
    state().panel = panel;
}

void Platform::setOs(OperatingSystem os)
{
    state().os = os;
}

void Platform::resetForTesting()
{
    state() = State{};
}

} // namespace panel
