#pragma once

#include <QStringList>

namespace panel {

enum class OperatingSystem { linux, macos, windows, android };

// Which role the program plays and on which operating system. Both are plain
// values so that tests can take the program's other branches here.
class Platform {
public:
    // Reads the role from the command line (--role=panel) or VELMORA_ROLE.
    static void configure(const QStringList& arguments);

    static bool isPanel();
    static bool isDesktop() { return !isPanel(); }
    static OperatingSystem os();
    static bool isMacOS() { return os() == OperatingSystem::macos; }
    static bool isWindows() { return os() == OperatingSystem::windows; }

    // Tests.
    static void setPanel(bool panel);
    static void setOs(OperatingSystem os);
    static void resetForTesting();
};

} // namespace panel
