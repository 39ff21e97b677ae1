#pragma once

#include "panel_app/domain/value/command_format.h"

#include <QString>

namespace panel {

// A command text rewritten for the target format: to `hex`, the text's UTF-8
// bytes as upper-case pairs joined by single blanks ("HI" gives "48 49"); to
// `ascii`, the hex text's bytes decoded as UTF-8 (malformed sequences become
// U+FFFD), or the empty text when it is not a hex text.
QString convertCommandFormat(CommandFormat format, const QString& text);

} // namespace panel
