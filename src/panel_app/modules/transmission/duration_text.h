#pragma once

#include <QString>

#include <chrono>

namespace panel {

// A duration as hours, two-digit minutes and two-digit seconds with six
// decimal places: "0:00:01.250000".
QString durationText(std::chrono::microseconds duration);

} // namespace panel
