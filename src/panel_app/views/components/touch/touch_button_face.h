#pragma once

#include "panel_app/domain/touch_icon.h"

#include <QColor>
#include <QPixmap>
#include <QString>

#include <optional>

namespace panel {

class ITouchButton;

// What a cell shows of its button, by the button's kind and its run-time
// state: the label with an optional second line, the icon, the border
// colour, and how a hold repeats.
struct TouchButtonFace {
    QString label;
    QString secondLine; // empty: none
    std::optional<TouchIcon> icon;
    std::optional<QColor> border;
    // Tenths of a second between repeats while held; 0: no repeat.
    int repeatInterval = 0;
    // Reports `action` at the press and `release` at the release.
    bool pressAndRelease = false;

    // `button` null: an empty cell.
    static TouchButtonFace of(const ITouchButton* button, bool editable);
};

// The label's colour beside `icon` when not highlighted: the icon's own, else white.
QColor labelColorOf(const std::optional<TouchIcon>& icon);

// A configuration's icon rendered `size` square (aspect kept), in `color`
// when given, else in its own colour; null when it can't be read. While it
// waits for its turn (a page of many icons), transparent: the view that
// drew it repaints when `IconTurns` says icons were rendered.
QPixmap touchIconPixmap(const TouchIcon& icon, double size, std::optional<QColor> color, qreal devicePixelRatio);

} // namespace panel
