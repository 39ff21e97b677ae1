#pragma once

#include "panel_app/domain/json/arriving_text.h"
#include "panel_app/domain/json/json.h"

namespace panel {

// The JSON tree of `text`, read as it arrives, refusing text past `limits`
// before building what would pass them. With `byteLists`, the parser is led
// past the lists found ahead and takes their bytes, and any other list under a byte list key is
// gathered as bytes while it holds nothing else, and becomes a list again
// at the first element that is not a byte. A key given twice keeps its
// first place and its last value. Throws as JsonText::parse, and
// ArrivingText::Restart.
Json buildJsonTree(ArrivingText& text, JsonText::Limits limits, bool byteLists);

} // namespace panel
