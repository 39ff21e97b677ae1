/*
 * Turns a glyph name or an icon record into a new IconView. For a record, the size and colour are
 * settled first, with the caller's options going before the record's own values, and the record's
 * concrete type then picks the SVG or the image source. What neither gives stays none and is left
 * to IconView.
 */
#include "panel_app/views/components/icon/ui_icon.h"

#include "panel_app/domain/png_touch_icon.h"
#include "panel_app/domain/svg_touch_icon.h"

#include <stdexcept>

namespace panel {

IconView* UiIcon::svg(const QString& name, const SvgOptions& options)
{
    return new IconView(IconView::Source::glyph, name.toUtf8(), options.width, options.height, options.color);
}

IconView* UiIcon::touch(const ITouchIcon& icon, const TouchOptions& options)
{
    const std::optional<double> width = options.size ? options.size : icon.width();
    const std::optional<double> height = options.size ? options.size : icon.height();
    std::optional<QColor> color = options.color;
    if (!color && icon.color())
        color = QColor::fromRgba(*icon.color());

    if (const auto* svgIcon = dynamic_cast<const SvgTouchIcon*>(&icon))
        return new IconView(IconView::Source::svg, svgIcon->xml().toUtf8(), width, height, color);
    if (const auto* pngIcon = dynamic_cast<const PngTouchIcon*>(&icon))
        return new IconView(IconView::Source::image, pngIcon->bytes(), width, height, color);
    // Reached before a view is created, so nothing is left behind.
    throw std::runtime_error("Unsupported icon type: " + icon.type().toStdString());
}

} // namespace panel
