#pragma once

#include "panel_app/views/guide/card_content.h"

namespace panel::detail {

// What the standard card of the tour step numbered `number` says (1 to 34
// without 5; the last step draws a card of its own). Empty for any other.
const CardContent& tourCardContent(int number);

} // namespace panel::detail
