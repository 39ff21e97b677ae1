#pragma once

#include "panel_app/domain/touch_icon.h"
#include "panel_app/domain/value/touch_button_shape.h"

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>

#include <optional>

namespace panel {

// Everything a cell's picture is drawn from, and nothing else: two cells of
// equal looks show the same pixels, so one picture serves both and serves
// the next paint of either until something in it changes.
struct TouchCellLook {
    enum class Kind { grid, matrix };

    Kind kind = Kind::grid;
    QSize size;
    qreal devicePixelRatio = 1;
    TouchButtonShape shape = TouchButtonShape::entire;
    bool hasButton = false;
    bool editable = false;
    // The dashed outline: a grid cell's in edit mode, a sink's drop outline.
    bool outlined = false;
    // A dragged element that may be dropped here is over the cell.
    bool dropHighlight = false;
    // Held outside edit mode.
    bool highlighted = false;
    // How far the pressed look has faded in, 0 to 1.
    qreal pressLevel = 0;
    bool hovered = false;
    QRgb primary = 0;
    QFont font;
    QString label;
    QString secondLine;
    std::optional<TouchIcon> icon;
    // The label's colour where it is not its icon's: a sink keeps the colour
    // of its own icon when a routed source lends it the source's.
    std::optional<QRgb> labelColor;
    std::optional<QRgb> border;

    bool operator==(const TouchCellLook& other) const = default;
};

size_t qHash(const TouchCellLook& look, size_t seed = 0);

} // namespace panel
