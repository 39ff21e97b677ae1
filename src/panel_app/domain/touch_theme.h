#pragma once

#include "panel_app/domain/color_swatch.h"

#include <QString>

namespace panel {

// A named colour swatch that themes the program. Equal themes have the same
// name and the same swatch.
struct TouchTheme {
    QString name;
    ColorSwatch color;

    // A new theme of the same name and swatch (the settings editor keeps one).
    TouchTheme copy() const { return *this; }

    // {"name", "color": swatch}: both required.
    Json toJson() const;
    static TouchTheme fromJson(const Json& json, const QString& context = {});

    bool operator==(const TouchTheme& other) const = default;
};

} // namespace panel
