/*
 * Builds buttons by filling in a look and giving it, with the press action, to a new widget. The
 * text buttons share one helper for size and state, the icon button is set up on its own, and the
 * tile builders describe a glyph, a label and colour functions that the tile calls again at each
 * paint. Theme colours are copied while building, also into those functions. The lookups at the
 * end turn a kind into the label and glyph its tile uses.
 */
#include "panel_app/views/components/others/ui_button.h"

#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/views/components/others/button_tile.h"

#include <QFontMetrics>

namespace panel {

namespace {

// Room on each side of a label, so it counts twice in the width.
constexpr int horizontalPadding = 16;
constexpr qreal cornerRadius = 2;
constexpr int labelPixelSize = 14;

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(static_cast<float>(color.alphaF() * alpha));
    return color;
}

QColor whiteAt(qreal alpha)
{
    return withAlpha(Qt::white, alpha);
}

QColor blackAt(qreal alpha)
{
    return withAlpha(Qt::black, alpha);
}

// The label's button: at least `minWidth` wide (wider for a long label with
// its padding), exactly `height` high.
ButtonBase* labelled(UiButton::Action onPressed, const QString& text, const ButtonLook& look, bool enabled, const QString& key, int minWidth,
    int height)
{
    auto* button = new ButtonBase;
    button->setObjectName(key);
    button->setLook(look);
    button->setText(text);
    // Measured at the look's label size, which can differ from the size the new button's font
    // starts with.
    QFont font = button->font();
    font.setPixelSize(look.labelPixelSize);
    const int labelWidth = QFontMetrics(font).horizontalAdvance(text) + 2 * horizontalPadding;
    // A 110 px label needs 110 + 32 = 142 px and gets them; a 60 px label needs 92 and gets a
    // `minWidth` of 128.
    button->setMinimumWidth(std::max(minWidth, labelWidth));
    button->setFixedHeight(height);
    // A layout may make the button wider, but its height stays fixed.
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    button->setPressAction(std::move(onPressed));
    button->setButtonEnabled(enabled);
    return button;
}

} // namespace

ButtonBase* UiButton::submit(Action onPressed, const QString& text, const SubmitOptions& options)
{
    const QColor primary = Theme::current().primaryColor();
    ButtonLook look;
    // Compares the whole ARGB value, so only that exact opaque colour turns black; a shade next to
    // it is used as it is.
    look.fill = primary.rgba() == whiteThemePrimary ? QColor(Qt::black) : primary;
    look.disabledFill = withAlpha(primary, 0.7);
    look.hover = whiteAt(0.10);
    look.highlight = whiteAt(0.24);
    look.content = Qt::white;
    look.disabledContent = QColor::fromRgb(0xFFBDBDBD);
    look.radius = cornerRadius;
    look.labelPixelSize = labelPixelSize;
    ButtonBase* button = labelled(std::move(onPressed), text, look, options.enabled, options.key, 128, 40);
    // Only this builder marks its button as the main one; the others here leave the mark alone.
    button->setMainButton(true);
    return button;
}

ButtonBase* UiButton::primary(Action onPressed, const QString& text, const PrimaryOptions& options)
{
    const QColor primary = Theme::current().primaryColor();
    ButtonLook look;
    look.fill = QColor::fromRgb(0xFF424242);
    // The fill is the same in both states, so a disabled button is told apart by its fainter
    // outline and label.
    look.disabledFill = look.fill;
    look.outline = primary;
    look.disabledOutline = withAlpha(primary, 0.5);
    look.hover = whiteAt(0.10);
    look.highlight = whiteAt(0.10);
    look.content = primary;
    look.disabledContent = withAlpha(primary, 0.7);
    look.radius = cornerRadius;
    look.labelPixelSize = labelPixelSize;
    return labelled(std::move(onPressed), text, look, options.enabled, options.key, options.minWidth, options.height);
}

ButtonBase* UiButton::text(Action onPressed, const QString& text, const TextOptions& options)
{
    const QColor light = QColor::fromRgb(0xFFCDCDCD);
    ButtonLook look;
    // Each colour falls back on its own, so a caller can replace one and keep the defaults of the
    // rest. No fill is set here, which leaves the default of ButtonLook.
    look.outline = options.borderColor.value_or(light);
    look.disabledOutline = options.disabledBorderColor.value_or(whiteAt(0.38));
    look.hover = whiteAt(0.10);
    look.highlight = whiteAt(0.10);
    look.content = options.textColor.value_or(light);
    look.disabledContent = options.disabledTextColor.value_or(QColor::fromRgb(0xFF9E9E9E));
    look.radius = cornerRadius;
    look.labelPixelSize = labelPixelSize;
    return labelled(std::move(onPressed), text, look, options.enabled, options.key, options.minWidth, options.height);
}

ButtonBase* UiButton::icon(Action onPressed, const QString& iconName, const IconOptions& options)
{
    ButtonLook look;
    look.fill = options.color.value_or(Qt::transparent);
    // A colour from the options fills the enabled button only; a disabled one drops it.
    look.disabledFill = Qt::transparent;
    look.hover = options.hoverColor.value_or(blackAt(0.12));
    // No ripples here: a press shows the highlight, else the splash colour.
    look.highlight = options.highlightColor.value_or(options.splashColor.value_or(blackAt(0.12)));
    look.content = options.iconColor.value_or(QColor::fromRgb(0xFFF2F2F2));
    look.disabledContent = QColor::fromRgb(0xFF9E9E9E);

    auto* button = new ButtonBase;
    button->setObjectName(options.key);
    button->setLook(look);
    button->setIcon(iconName, options.size);
    button->setMinimumSize(options.minWidth, options.height);
    // The starting size also has room for the glyph: a size of 60 with minimums of 44 starts at 60
    // x 60. The minimum stays 44, so a layout can still make the button smaller than its glyph.
    button->resize(std::max(options.minWidth, options.size), std::max(options.height, options.size));
    button->setPressAction(std::move(onPressed));
    button->setButtonEnabled(options.enabled);
    return button;
}

ButtonTile* UiButton::iconText(bool enabled, Action onPressed)
{
    const QColor grey = QColor::fromRgb(0xFF9E9E9E);
    TileLook tile;
    tile.glyph = QStringLiteral("icon-new-add");
    tile.iconWidth = 36;
    tile.iconHeight = 36;
    tile.gap = 6;
    tile.labelPixelSize = 14;
    tile.lineHeight = 1.2;
    tile.padding = 4;
    // The colour functions outlive this call, so they hold the grey by copy. `on` is the state at
    // the time of painting, not the `enabled` given here, so a later setButtonEnabled recolours
    // the tile. Hovering changes neither colour.
    tile.iconColor = [grey](bool on, bool) { return on ? QColor::fromRgb(0xFFF2F2F2) : grey; };
    tile.labelColor = [grey](bool on, bool) { return on ? QColor::fromRgb(0xFFCDCDCD) : grey; };
    auto* button = new ButtonTile(QStringLiteral("Add"), std::move(tile));
    ButtonLook look;
    look.fill = QColor::fromRgb(0xFF424242);
    look.disabledFill = look.fill;
    look.hover = blackAt(0.12);
    look.highlight = blackAt(0.12);
    button->setLook(look);
    // 73.5 x 81 logical pixels, on whole pixels.
    button->setFixedSize(74, 81);
    button->setPressAction(std::move(onPressed));
    button->setButtonEnabled(enabled);
    return button;
}

ButtonTile* UiButton::touchButton(Action onPressed, TouchButtonType type, const TouchButtonOptions& options)
{
    // Looked up before anything is created, so a kind without a glyph leaves no widget behind.
    // Callers must be ready for null; the action is then dropped.
    const std::optional<QString> glyph = touchButtonIcon(type);
    if (!glyph)
        return nullptr;
    const QColor primary = Theme::current().primaryColor();
    const QColor off = QColor::fromRgb(0xFF757575);
    TileLook tile;
    // No icon size is given, so the tile takes the glyph's natural size.
    tile.glyph = *glyph;
    // Disabled is tested first, so a disabled tile stays grey under the pointer.
    tile.iconColor = [primary, off](bool on, bool hovered) { return !on ? off : hovered ? primary : QColor::fromRgb(0xFF9B9B9B); };
    tile.labelColor = [primary, off](bool on, bool hovered) { return !on ? off : hovered ? primary : QColor::fromRgb(0xFFF2F2F2); };
    auto* button = new ButtonTile(touchButtonLabel(type), std::move(tile));
    ButtonLook look;
    // Hover and press leave the background clear; the pointer shows only in the colours of icon
    // and label.
    look.hover = Qt::transparent;
    look.highlight = Qt::transparent;
    button->setLook(look);
    button->setPressAction(std::move(onPressed));
    button->setButtonEnabled(options.enabled);
    return button;
}

ButtonTile* UiButton::touchLayout(Action onPressed, TouchLayoutType type)
{
    const QColor primary = Theme::current().primaryColor();
    TileLook tile;
    tile.glyph = touchLayoutIcon(type);
    // Only the width is fixed; the height follows the glyph's proportions, so glyphs of different
    // shapes give tiles of different heights.
    tile.iconWidth = 128;
    tile.gap = 5;
    // This builder has no enabled option, so the first argument is ignored and hovering alone
    // decides the colour.
    tile.iconColor = [primary](bool, bool hovered) { return hovered ? primary : QColor::fromRgb(0xFF9B9B9B); };
    tile.labelColor = [primary](bool, bool hovered) { return hovered ? primary : QColor::fromRgb(0xFFF2F2F2); };
    auto* button = new ButtonTile(touchLayoutLabel(type), std::move(tile));
    ButtonLook look;
    look.hover = Qt::transparent;
    look.highlight = Qt::transparent;
    button->setLook(look);
    button->setPressAction(std::move(onPressed));
    return button;
}

QString UiButton::touchButtonLabel(TouchButtonType type)
{
    // There is no default case, so a compiler that checks switches can report a newly added kind.
    // The return below covers values outside the enumeration and gives an empty label.
    switch (type) {
    case TouchButtonType::setOnly:
        return QStringLiteral("Set only");
    case TouchButtonType::getOnly:
        return QStringLiteral("Get only");
    case TouchButtonType::setAndGet:
        return QStringLiteral("Set & Get");
    case TouchButtonType::source:
        return QStringLiteral("Source");
    case TouchButtonType::sink:
        return QStringLiteral("Sink");
    case TouchButtonType::sourceAndSink:
        return QStringLiteral("Src & Sink");
    case TouchButtonType::matrix:
        return QStringLiteral("Matrix");
    case TouchButtonType::allInOne:
        return QStringLiteral("All in One");
    }
    return {};
}

std::optional<QString> UiButton::touchButtonIcon(TouchButtonType type)
{
    switch (type) {
    case TouchButtonType::setOnly:
        return QStringLiteral("icon-set-only");
    case TouchButtonType::getOnly:
        return QStringLiteral("icon-get-only");
    case TouchButtonType::setAndGet:
        return QStringLiteral("icon-set-get");
    case TouchButtonType::sourceAndSink:
        return QStringLiteral("icon-source-and-sink");
    case TouchButtonType::matrix:
        return QStringLiteral("icon-matrix");
    case TouchButtonType::allInOne:
        return QStringLiteral("icon-all-in-one");
    // Listed by name although the result equals the final return, so the switch still covers each
    // kind. touchButton relies on the empty result to build no tile.
    case TouchButtonType::source:
    case TouchButtonType::sink:
        return std::nullopt;
    }
    return std::nullopt;
}

QString UiButton::touchLayoutLabel(TouchLayoutType type)
{
    switch (type) {
    case TouchLayoutType::uniform2x2:
        return QStringLiteral("2×2");
    case TouchLayoutType::uniform3x3:
        return QStringLiteral("3×3");
    case TouchLayoutType::uniform3x4:
        return QStringLiteral("3×4");
    case TouchLayoutType::specific4x3:
        return QStringLiteral("4×3");
    case TouchLayoutType::specific2xN:
        return QStringLiteral("Slide Layout");
    }
    return {};
}

// The names must match the SVG files, since the tile reads them as assets/svg/<name>.svg:
// `icon-2-x-2` is read from assets/svg/icon-2-x-2.svg.
QString UiButton::touchLayoutIcon(TouchLayoutType type)
{
    switch (type) {
    case TouchLayoutType::uniform2x2:
        return QStringLiteral("icon-2-x-2");
    case TouchLayoutType::uniform3x3:
        return QStringLiteral("icon-3-x-3");
    case TouchLayoutType::uniform3x4:
        return QStringLiteral("icon-3-x-4");
    case TouchLayoutType::specific4x3:
        return QStringLiteral("icon-4-x-3");
    case TouchLayoutType::specific2xN:
        return QStringLiteral("icon-slide-layout");
    }
    return {};
}

} // namespace panel
