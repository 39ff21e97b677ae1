#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace panel {

class TouchConfig;

// What keeps a configuration from being exported, and the name its export
// proposes.
namespace ProjectCheck {

// The problems, in order: "No layout at all." alone for a configuration
// without pages; else the empty layouts (pages none of whose elements holds
// a button), then the buttons whose device and command pairs fail (a device
// that is missing or unknown, an empty command, or text that isn't hex bytes
// for a HEX device). Source and all-in-one buttons never fail.
QStringList problems(const TouchConfig& config);

// "1. first\n2. second\n" ...
QString numberedList(const QStringList& problems);

// The first device's name (in the order of the devices), else the time as
// fourteen digits. Characters that can't stand in a file name ("/", "\" and
// control characters) become "_", so the name never leaves the folder the
// user chooses.
QString fileName(const TouchConfig& config, const QDateTime& now = QDateTime::currentDateTime());

} // namespace ProjectCheck

} // namespace panel
