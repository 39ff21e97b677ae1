#pragma once

#include <QSizeF>
#include <QtGlobal>

namespace panel {

// The content layout of a grid cell of size w x h (a = min(w, h)): a row
// (icon left of the text) when w / h >= 1.8, else a column; the icon's side
// and its margin; the width left for the text; and the label's and the
// second line's pixel sizes, both divided by the label's length n.
struct TouchButtonMetrics {
    bool row = false;
    double iconSize = 0;
    double iconMargin = 0;
    double textWidth = 0;
    double labelSize = 0;
    double secondLineSize = 0; // 0 without a second line

    static TouchButtonMetrics of(QSizeF size, bool hasIcon, qsizetype labelLength, bool hasSecondLine);
};

} // namespace panel
