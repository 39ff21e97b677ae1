#pragma once

#include <QString>

namespace panel {

// A new time-based (version 1) UUID in lower-case text form, the identity of
// new devices, triggers and matrix buttons.
QString newTimeBasedUuid();

} // namespace panel
