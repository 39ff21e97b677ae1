/*
 * Builds page layouts from fixed geometry. The uniform presets describe their grid as a start, a
 * cell size and gaps, and one shared generator turns that into rectangles; the preset with uneven
 * rows computes its own. Both go through the same cell helper, which asks the optional builder for
 * a button. The two-cell preset bypasses the grid and the builder, and forType picks a preset with
 * default options, so its cells hold no buttons.
 */
#include "panel_app/domain/layout_preset.h"

#include "panel_app/domain/button/i_touch_button.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"

namespace panel {

namespace {

struct UniformGrid {
    int columns;
    int rows;
    double width;
    double height;
    double x0;
    double y0;
    double gapX;
    double gapY;
};

std::shared_ptr<TouchLayoutElement> cell(TouchRect position, const LayoutPreset::GridOptions& options, int row, int column)
{
    return std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{
        .position = position,
        .shape = TouchButtonShape::entire,
        .button = options.buttonBuilder ? options.buttonBuilder(row, column) : nullptr,
    });
}

std::shared_ptr<TouchLayout> generateUniformLayout(const UniformGrid& grid, const LayoutPreset::GridOptions& options)
{
    // The callback holds `grid` and `options` by reference, and both may be temporaries of the
    // caller, so it must not be called after this function returns.
    return TouchLayout::grid(
        grid.columns,
        [&](int row, int column) {
            // The step is cell plus gap: column 2 of the 3 × 3 grid starts at 94 + 2 × (220 + 36)
            // = 606 and ends at 826.
            const double left = grid.x0 + column * (grid.width + grid.gapX);
            const double top = grid.y0 + row * (grid.height + grid.gapY);
            return cell({left, top, left + grid.width, top + grid.height}, options, row, column);
        },
        grid.rows);
}

} // namespace

std::shared_ptr<TouchLayout> LayoutPreset::uniform2x2(const GridOptions& options)
{
    return generateUniformLayout({.columns = 2, .rows = 2, .width = 348, .height = 264, .x0 = 94, .y0 = 98, .gapX = 36, .gapY = 36}, options);
}

std::shared_ptr<TouchLayout> LayoutPreset::uniform3x3(const GridOptions& options)
{
    return generateUniformLayout({.columns = 3, .rows = 3, .width = 220, .height = 160, .x0 = 94, .y0 = 99, .gapX = 36, .gapY = 42}, options);
}

std::shared_ptr<TouchLayout> LayoutPreset::uniform3x4(const GridOptions& options)
{
    return generateUniformLayout({.columns = 4, .rows = 3, .width = 200, .height = 150, .x0 = 30, .y0 = 139, .gapX = 20, .gapY = 20}, options);
}

std::shared_ptr<TouchLayout> LayoutPreset::specific4x3(const GridOptions& options)
{
    return TouchLayout::grid(
        3,
        [&](int row, int column) {
            const double left = 94 + 256 * column;
            // The tops are 98, 286, 474 and 584. Both formulas give 474 for row 2, where the step
            // shrinks from 188 to 110 because the cells get lower; the gap stays 32 throughout
            // (188 - 156 and 110 - 78).
            const double top = row <= 2 ? 98 + 188 * row : 474 + 110 * (row - 2);
            const double height = row < 2 ? 156 : 78;
            return cell({left, top, left + 220, top + height}, options, row, column);
        },
        4);
}

std::shared_ptr<TouchLayout> LayoutPreset::uniform2xN()
{
    auto layout = std::make_shared<TouchLayout>(TouchLayout::Options{.type = TouchLayoutPositionType::matrix});
    for (const TouchRect& position : {TouchRect{94, 98, 314, 176}, TouchRect{350, 98, 570, 176}})
        layout->elements << std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.position = position});
    return layout;
}

std::shared_ptr<TouchLayout> LayoutPreset::forType(TouchLayoutType type)
{
    switch (type) {
    case TouchLayoutType::uniform2x2:
        return uniform2x2();
    case TouchLayoutType::uniform3x3:
        return uniform3x3();
    case TouchLayoutType::uniform3x4:
        return uniform3x4();
    case TouchLayoutType::specific4x3:
        return specific4x3();
    case TouchLayoutType::specific2xN:
        return uniform2xN();
    }
    // Reached only by a value outside the cases above; the switch has no default, so a compiler
    // can warn when a new type is not handled.
    return uniform2x2();
}

} // namespace panel
