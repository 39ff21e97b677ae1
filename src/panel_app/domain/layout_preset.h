#pragma once

#include "panel_app/domain/value/touch_layout_type.h"

#include <functional>
#include <memory>

namespace panel {

class ITouchButton;
class TouchLayout;

// The five layouts a new page can start from. Every call builds a new layout
// of new elements, so no two pages share a cell. Rectangles are logical
// pixels of the 920 × 760 page area; the grids are centred on x = 460 and
// every cell is `entire`.
namespace LayoutPreset {

struct GridOptions {
    // The button of the cell at (row, column), or null; without it every
    // cell is empty (the program's own callers never pass one).
    std::function<std::shared_ptr<ITouchButton>(int row, int column)> buttonBuilder;
};

// Two columns, two rows of 348 × 264.
std::shared_ptr<TouchLayout> uniform2x2(const GridOptions& options = {});
// Three columns, three rows of 220 × 160.
std::shared_ptr<TouchLayout> uniform3x3(const GridOptions& options = {});
// Four columns, three rows of 200 × 150.
std::shared_ptr<TouchLayout> uniform3x4(const GridOptions& options = {});
// Three columns, four rows: the two upper rows 156 high, the two lower 78.
std::shared_ptr<TouchLayout> specific4x3(const GridOptions& options = {});
// The Slide Layout's start: two empty 220 × 78 cells on a `matrix` layout.
std::shared_ptr<TouchLayout> uniform2xN();

// The preset of a layout type (`specific2xN` is the Slide Layout).
std::shared_ptr<TouchLayout> forType(TouchLayoutType type);

} // namespace LayoutPreset

} // namespace panel
