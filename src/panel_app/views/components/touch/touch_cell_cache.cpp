/*
 * Keeps rendered cell pictures in one static cache keyed by the whole look. `picture` returns a
 * kept one or renders anew, and stores the result only when the caller wants it kept and no icon
 * was missed during the drawing.
 */
#include "panel_app/views/components/touch/touch_cell_cache.h"

#include "panel_app/platform/ui/icon_turns.h"
#include "panel_app/views/components/touch/touch_cell_look.h"

#include <QCache>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace panel {

// Equal looks must hash equally, so this may use only fields that `operator==` compares.
size_t qHash(const TouchCellLook& look, size_t seed)
{
    seed = qHashMulti(seed, int(look.kind), look.size.width(), look.size.height(), look.devicePixelRatio, int(look.shape), look.hasButton,
        look.editable, look.outlined, look.dropHighlight, look.highlighted, look.pressLevel, look.hovered, look.primary);
    seed = qHashMulti(seed, look.font, look.label, look.secondLine, look.border.has_value(), look.border.value_or(0), look.labelColor.has_value(),
        look.labelColor.value_or(0));
    return look.icon ? qHash(*look.icon, seed) : seed;
}

namespace TouchCellCache {

namespace {

// About 8 MiB of pixels (the cost is in KiB): a few full pages of cells.
constexpr int cacheCost = 8 * 1024;

QCache<TouchCellLook, QPixmap>& cache()
{
    static QCache<TouchCellLook, QPixmap> pictures(cacheCost);
    return pictures;
}

QPixmap render(const TouchCellLook& look, Painter paint)
{
    // Rounds up so that a fractional ratio cuts nothing off: 33 logical pixels at 1.5 are 49.5 and
    // take 50. `paint` still works in logical pixels, through the layer's ratio.
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(look.size.width() * look.devicePixelRatio))),
        std::max(1, static_cast<int>(std::ceil(look.size.height() * look.devicePixelRatio))));
    QPixmap layer(pixels);
    layer.setDevicePixelRatio(look.devicePixelRatio);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    paint(painter, look);
    return layer;
}

} // namespace

QPixmap picture(const TouchCellLook& look, Painter paint, bool keep)
{
    if (look.size.isEmpty())
        return {};
    // The cache owns the object and may delete it at a later insert, so a copy is returned.
    if (const QPixmap* kept = cache().object(look))
        return *kept;
    const quint64 missed = IconTurns::instance().missedCount();
    QPixmap made = render(look, paint);
    // Drawn while its icon waits for its turn: drawn again when it comes.
    if (keep && IconTurns::instance().missedCount() == missed) {
        // Four bytes a pixel: 100 x 100 pixels cost 39 KiB. The minimum of 1 makes tiny pictures
        // count towards the limit too.
        const qsizetype kib = std::max<qsizetype>(1, static_cast<qsizetype>(made.width()) * made.height() * 4 / 1024);
        cache().insert(look, new QPixmap(made), kib);
    }
    return made;
}

void clear()
{
    cache().clear();
}

} // namespace TouchCellCache

} // namespace panel
