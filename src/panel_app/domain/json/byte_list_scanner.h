#pragma once

#include "panel_app/domain/json/byte_list_skips.h"

#include <QByteArray>

namespace panel::ByteListScanner {

// The byte lists of `text`: the lists under a byte list key that are plain
// integers 0 to 255 and nothing else. Anything unusual (a sign, a fraction,
// a leading zero, an escape in the key) is left to the parser.
ByteListSkips find(const QByteArray& text);

// Whether lists are read sixteen bytes at a time: where the processor can,
// unless the plain loop was chosen.
bool readsWindows();
// Has every list read by the plain loop, element by element (or again by
// windows where the processor can): the tests run both on one machine.
void choosePlainLoop(bool plain);

} // namespace panel::ByteListScanner
