/*
 * Turns a button of the domain into the plain values a cell draws, and renders a configured icon
 * to a pixmap. `TouchButtonFace::of` picks the fields by the button's kind; in edit mode it leaves
 * out what depends on the run-time state, so that the cell shows the configuration itself.
 */
#include "panel_app/views/components/touch/touch_button_face.h"

#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/png_touch_icon.h"
#include "panel_app/domain/svg_touch_icon.h"
#include "panel_app/platform/ui/icon_cache.h"

namespace panel {

QColor labelColorOf(const std::optional<TouchIcon>& icon)
{
    if (icon && (*icon)->color())
        return QColor::fromRgba(*(*icon)->color());
    return Qt::white;
}

TouchButtonFace TouchButtonFace::of(const ITouchButton* button, bool editable)
{
    TouchButtonFace face;
    // An empty cell keeps the defaults: no texts, icon or border, and no repeat.
    if (!button)
        return face;
    // The casts below are unchecked, so `type()` must name the button's actual class.
    switch (button->type()) {
    case TouchButtonType::setOnly: {
        const auto& b = static_cast<const SetOnlyTouchButton&>(*button);
        face.label = b.name;
        face.secondLine = b.surname;
        face.icon = b.icon;
        face.pressAndRelease = b.mode == SetOnlyTouchButtonMode::pressAndRelease;
        // A press-and-release button sends at the press and the release; a
        // stored interval would swallow the press, so it does not repeat.
        face.repeatInterval = face.pressAndRelease ? 0 : std::max(0, b.longPressInterval);
        break;
    }
    case TouchButtonType::setAndGet: {
        const auto& b = static_cast<const SetAndGetTouchButton&>(*button);
        face.label = b.name;
        const int status = b.status.value();
        // A status without an icon of its own falls back to the default icon: with three status
        // icons, 0 to 2 pick one, while -1 and 3 do not.
        face.icon = !editable && status >= 0 && status < b.statusIcons.size() ? b.statusIconAt(status) : b.defaultIcon;
        face.repeatInterval = std::max(0, b.longPressInterval);
        break;
    }
    case TouchButtonType::getOnly: {
        const auto& b = static_cast<const GetOnlyTouchButton&>(*button);
        face.label = b.name;
        face.icon = b.icon;
        break;
    }
    case TouchButtonType::source: {
        const auto& b = static_cast<const SourceTouchButton&>(*button);
        face.label = b.name;
        face.icon = b.icon;
        face.border = QColor::fromRgba(b.color.value);
        break;
    }
    case TouchButtonType::sink: {
        const auto& b = static_cast<const SinkTouchButton&>(*button);
        face.label = b.name;
        face.icon = b.icon;
        if (!editable) {
            // The routed source is held weakly; once it is gone, or when none is routed, the cell
            // has no border colour.
            if (const auto source = b.source.value().lock())
                face.border = QColor::fromRgba(source->color.value);
        }
        break;
    }
    case TouchButtonType::allInOne: {
        const auto& b = static_cast<const AllInOneTouchButton&>(*button);
        face.label = b.name;
        face.icon = b.icon;
        break;
    }
    default:
        break;
    }
    return face;
}

QPixmap touchIconPixmap(const TouchIcon& icon, double size, std::optional<QColor> color, qreal devicePixelRatio)
{
    if (size <= 0)
        return {};
    // The caller's colour wins over the icon's own; with neither, `color` stays empty and goes to
    // the cache that way.
    if (!color && icon->color())
        color = QColor::fromRgba(*icon->color());
    const QSizeF box(size, size);
    // The kind of icon decides the renderer; an icon that is neither SVG nor PNG gives a null
    // pixmap.
    if (const auto* svg = icon.as<SvgTouchIcon>())
        return IconCache::svgInTurn(svg->xml().toUtf8(), box, color, devicePixelRatio);
    if (const auto* png = icon.as<PngTouchIcon>())
        return IconCache::imageInTurn(png->bytes(), box, color, devicePixelRatio);
    return {};
}

} // namespace panel
