/*
 * Derives a cell's icon and text sizes from its own size, so that the content scales with the
 * grid.
 */
#include "panel_app/views/components/touch/touch_button_metrics.h"

#include <algorithm>
#include <limits>

namespace panel {

TouchButtonMetrics TouchButtonMetrics::of(QSizeF size, bool hasIcon, qsizetype labelLength, bool hasSecondLine)
{
    const double w = size.width();
    const double h = size.height();
    const double a = std::min(w, h);
    TouchButtonMetrics m;
    m.row = h > 0 && w / h >= 1.8;
    if (hasIcon) {
        m.iconSize = (m.row ? 0.4 : 0.3) * a;
        m.iconMargin = (m.row ? 0.12 : 0.08) * a;
    }
    // In a row the icon takes its share first. For 200 x 100 with an icon, the side is 40 and the
    // text gets 200 - 44 - 12 = 144; ten characters then allow 14.4 pixels, less than both 24 and
    // 0.25 * 100, so the label is 14.4.
    m.textWidth = m.row && hasIcon ? w - 1.1 * m.iconSize - 0.12 * a : w;
    const double base = m.row ? 24 : 32;
    // An empty label leaves the width unbounded: the other terms decide.
    const double perCharacter = labelLength > 0 ? m.textWidth / static_cast<double>(labelLength) : std::numeric_limits<double>::infinity();
    if (hasSecondLine) {
        m.labelSize = std::min({base, perCharacter, 0.15 * h});
        m.secondLineSize = std::min({base, perCharacter, 0.1 * h});
    } else {
        m.labelSize = std::min({base, perCharacter, 0.25 * h});
    }
    m.labelSize = std::max(0.0, m.labelSize);
    m.secondLineSize = std::max(0.0, m.secondLineSize);
    return m;
}

} // namespace panel
