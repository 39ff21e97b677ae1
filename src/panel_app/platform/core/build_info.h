#pragma once

#include <QString>

#include <utility>

namespace panel {

// Facts fixed when the program is built (see the CMake cache variables).
namespace BuildInfo {
QString appName();
QString version();
// The build number, an integer, as text: the panel's upgrade check compares it.
QString buildNumber();
QString packageName();
// The two name servers a static Ethernet set-up gets when it names none.
std::pair<QString, QString> defaultNameServers();
// The configuration pack's password and entry name: one value for every
// installation. Never log or show them.
QByteArray packPassword();
QString packEntryName();
} // namespace BuildInfo

} // namespace panel
