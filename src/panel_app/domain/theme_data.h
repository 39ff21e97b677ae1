#pragma once

#include "panel_app/domain/color_swatch.h"

#include <QRgb>
#include <QString>

namespace panel {

// The program's visual theme, made from a theme's swatch: what the root view
// and every themed control read (fonts, primary colours, page background and
// the light wash of pressed and hovered controls).
struct ThemeData {
    QString fontFamily;
    ColorSwatch primarySwatch;
    QRgb primaryColor = 0;
    QRgb scaffoldBackgroundColor = 0;
    QRgb splashColor = 0;
    QRgb highlightColor = 0;
    QRgb hoverColor = 0;

    bool operator==(const ThemeData& other) const = default;
};

ThemeData makeThemeData(const ColorSwatch& swatch);

} // namespace panel
