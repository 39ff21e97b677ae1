#pragma once

#include "panel_app/app/touch_page_memory.h"

#include <optional>

namespace panel {

// The arithmetic of a Slide Layout page's two lists.
namespace MatrixListMetrics {

// Cells per carousel page as drawn: a hand-edited count outside 1 to 6
// would divide by zero or give a negative cell side.
int shownPerCount(int perCount);
// Carousel pages for `count` elements at `perPage` a page (0 for none).
int pageCount(int count, int perPage);
// Cells on page `page`: `perPage`, or the remainder on the last page.
int cellsOnPage(int page, int count, int perPage);
// The side of a square cell in `width` (the page's width less its 33-pixel
// sides): sources always as if six a page; sinks by their count, 1 and 2
// a page drawn as 3.
double cellSide(bool sink, double width, int perPage);

// The pages a rebuilt page view opens on and the entry it stores: `current`
// holds the counts now (its indexes are ignored). A list keeps its page only
// when neither list changed its length and its own per-page count is the
// same; a page without entry opens on 0.
TouchPageEntry restore(const std::optional<TouchPageEntry>& stored, TouchPageEntry current);

} // namespace MatrixListMetrics

} // namespace panel
