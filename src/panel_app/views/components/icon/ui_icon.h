#pragma once

#include "panel_app/views/components/icon/icon_view.h"

#include <QColor>
#include <QString>

#include <optional>

namespace panel {

class ITouchIcon;

// The one way to draw an icon: the program's own interface glyphs
// ("assets/svg/<name>.svg") and the icons that a configuration carries.
// Both return a new, unparented view sized to its box.
class UiIcon {
public:
    UiIcon() = delete;

    struct SvgOptions {
        // Replaces the glyph's colours wherever it is opaque.
        std::optional<QColor> color;
        // None: the SVG's own.
        std::optional<double> width;
        std::optional<double> height;
    };
    static IconView* svg(const QString& name, const SvgOptions& options = {});

    struct TouchOptions {
        // Both sides; none: the icon's own width and height, else the source's.
        std::optional<double> size;
        // None: the icon's own colour, else the source's colours.
        std::optional<QColor> color;
    };
    // An SVG or PNG icon record. Any other kind throws a std::runtime_error
    // "Unsupported icon type: <type>".
    static IconView* touch(const ITouchIcon& icon, const TouchOptions& options = {});
};

} // namespace panel
