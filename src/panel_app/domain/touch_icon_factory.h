#pragma once

#include "panel_app/domain/touch_icon.h"

#include <optional>

namespace panel {

// Reads any icon from its JSON object.
namespace TouchIconFactory {
// Null, an object without "type" (or with a null one) and an object of a
// type other than "svg" and "png" give no icon. Anything but an object or
// null, a "type" that is not a text, and a bad icon of a known type throw
// JsonReadError.
std::optional<TouchIcon> fromJson(const Json& json, const QString& context = {});
} // namespace TouchIconFactory

} // namespace panel
