#include "panel_app/domain/theme_data.h"

namespace panel {

ThemeData makeThemeData(const ColorSwatch& swatch)
{
    // White at 10 % opacity: presses and hovers lighten whatever colour lies below.
    constexpr QRgb wash = 0x1AFFFFFF;
    return ThemeData{
        .fontFamily = QStringLiteral("Segoe UI"),
        .primarySwatch = swatch,
        .primaryColor = *swatch.shade(500),
        .scaffoldBackgroundColor = 0xFF1A1A1A,
        .splashColor = wash,
        .highlightColor = wash,
        .hoverColor = wash,
    };
}

} // namespace panel
