#pragma once

#include <QPixmap>

class QPainter;

namespace panel {

struct TouchCellLook;

// The pictures of the page cells by their look. Painting a cell's rounded,
// anti-aliased layers and shaping its text costs many times more than
// copying their result, and a page repaints its cells far more often than
// their looks change (every rebuild of the page, every page shown again),
// so a cell is drawn once onto a transparent layer of its size and that
// layer is what it paints. Pictures that no cell shows any more go, oldest
// first, beyond a few pages' worth.
namespace TouchCellCache {

// Draws a cell from its look alone, from its top left corner in logical pixels.
using Painter = void (*)(QPainter& painter, const TouchCellLook& look);

// The picture of `look` as `paint` draws it, at the look's size and device
// pixel ratio; kept for later paints of the same look when `keep` is set (a
// look that passes, like a frame of a fade, is not worth keeping), and
// when no icon of it was waiting for its turn.
QPixmap picture(const TouchCellLook& look, Painter paint, bool keep = true);

// Forgets every picture.
void clear();

} // namespace TouchCellCache

} // namespace panel
