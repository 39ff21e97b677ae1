#pragma once

#include "panel_app/domain/value/touch_button_type.h"
#include "panel_app/views/guide/card_content.h"

#include <optional>

namespace panel::detail {

// What the help card of an editor of `kind` says; none for a kind without one.
std::optional<CardContent> editHelpContent(TouchButtonType kind);

} // namespace panel::detail
