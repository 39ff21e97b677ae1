#pragma once

#include <QString>

namespace panel::IntExtension {

// A byte value 0 to 255 as two upper-case hex digits ("0D").
QString toByteString(int byte);

} // namespace panel::IntExtension
