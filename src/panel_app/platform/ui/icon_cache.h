#pragma once

#include "panel_app/domain/image_limits.h"

#include <QByteArray>
#include <QColor>
#include <QPixmap>
#include <QSizeF>
#include <QString>

#include <optional>

namespace panel {

// Rendered icons, kept by source, size, colour and device pixel ratio, so
// that cells and buttons that repaint often (and a page shown again) don't
// parse, decode and render their icons every time. An icon is fitted into its box (aspect kept, centred);
// with a colour it is tinted with SourceIn: the colour replaces its colours
// wherever it is drawn, keeping its coverage.
namespace IconCache {

// The program's glyph "assets/svg/<name>.svg". A width or height of 0 or
// less means the SVG's own. A null pixmap when there is no such glyph.
QPixmap glyph(const QString& name, QSizeF size, std::optional<QColor> color, qreal devicePixelRatio);

// An icon given as SVG text (a configuration's own icon). A null pixmap when
// the text is not a readable SVG, or asks more than an icon may (a
// reference outside it, its text, elements or inline images past their
// bounds): that one is not rendered at all, with a warning once.
QPixmap svg(const QByteArray& xml, QSizeF size, std::optional<QColor> color, qreal devicePixelRatio);

// A raster image (PNG icons, the logo), fitted and tinted by the same rule.
// It is decoded at most at the size it is drawn. One whose header announces
// more than `maxPixels`, or that holds more, is not decoded: a null pixmap,
// and a warning once.
QPixmap image(const QByteArray& bytes, QSizeF size, std::optional<QColor> color, qreal devicePixelRatio,
    qint64 maxPixels = ImageLimits::maxIconPixels);

// The same two for a page that shows many icons at once: rendered now while
// this turn of the event loop has time for them (`IconTurns`), else a
// transparent picture of the box while the icon waits for a later turn.
QPixmap svgInTurn(const QByteArray& xml, QSizeF size, std::optional<QColor> color, qreal devicePixelRatio);
QPixmap imageInTurn(const QByteArray& bytes, QSizeF size, std::optional<QColor> color, qreal devicePixelRatio,
    qint64 maxPixels = ImageLimits::maxIconPixels);

// The SVG's own size, or none when it can't be read or is refused.
std::optional<QSizeF> naturalSize(const QByteArray& xml);

// How many rendered icons are kept.
int keptCount();

void clear();

} // namespace IconCache

} // namespace panel
