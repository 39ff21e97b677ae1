#pragma once

namespace panel {

struct ThemeData;

// Puts a theme on the whole application, not only on the widgets that paint
// themselves: every ground the toolkit fills (windows, scroll areas, lists,
// grabbed copies) is the theme's page colour with light text on it, and every
// text is in the theme's font family. That family ("Segoe UI") is not on
// Linux: the closest packaged family in width stands in for it.
namespace ApplicationTheme {

void apply(const ThemeData& theme);

} // namespace ApplicationTheme

} // namespace panel
