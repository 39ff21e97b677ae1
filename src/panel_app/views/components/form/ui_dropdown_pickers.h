#pragma once

#include "panel_app/domain/touch_color.h"
#include "panel_app/domain/touch_icon.h"
#include "panel_app/domain/touch_theme.h"
#include "panel_app/views/components/form/dropdown.h"

#include <QList>

#include <functional>
#include <optional>

namespace panel::UiDropdown {

// Cells per row of the pickers' grids for a popup `width` wide (at least
// one, however narrow the popup).
int iconGridColumns(qreal width);
int colorGridColumns(qreal width);

using IconChanged = std::function<void(std::optional<TouchIcon> icon)>;

// An icon from `icons`, a colour for it, or an uploaded SVG or PNG file.
// The field shows the current icon's name (key "dropdown-child-category").
// The popup holds the icon grid (cell i: key "dropdown-child-" + i), the
// colour grid (cell 0 for no colour, then the twelve preset colours: key
// "dropdown-color-" + i) and the upload row ("dropdown-popup-upload").
// Picking an icon closes the popup and reports a copy in the chosen colour;
// a colour recolours the current icon and closes the popup, or, without a
// current icon, stays open and colours the next icon picked or uploaded.
// Reports only changes; the owner builds the picker again with the new icon.
detail::DropdownDescription iconPicker(QList<TouchIcon> icons, std::optional<TouchIcon> icon, IconChanged onChanged,
    std::optional<qreal> width = std::nullopt);

// One of `colors`: the field shows the current colour's swatch
// ("dropdown-child-color") and name ("dropdown-child-text"); the popup is a
// grid of swatches (cell i: "dropdown-popup-color-" + i), those with a
// side-light code marked "LED". A pick closes the popup, then reports.
detail::DropdownDescription colorPicker(QList<TouchColor> colors, std::optional<TouchColor> color,
    std::function<void(const TouchColor& color)> onChanged, std::optional<qreal> width = std::nullopt);

// One of `themes`, 120 px wide: the field shows the theme's swatch and name;
// the popup lists every theme, 32 px a row (row i:
// "dropdown-theme-picker-item-" + i), the current one filled. A pick closes
// the popup, then reports.
detail::DropdownDescription themePicker(TouchTheme theme, std::function<void(const TouchTheme& theme)> onChanged, QList<TouchTheme> themes);

} // namespace panel::UiDropdown
