/*
 * Draws a button as an icon above a single line of text, centred together as one block. The icon's
 * box is worked out once, at construction, from the look and the glyph's SVG; the size hints and
 * the painting then share that box and the same label height. Colours are instead asked for at
 * each paint, and a hover change requests one.
 */
#include "panel_app/views/components/others/button_tile.h"

#include "panel_app/platform/core/assets.h"
#include "panel_app/platform/ui/icon_cache.h"
#include "panel_app/platform/ui/painted_effects.h"

#include <QPainter>

#include <cmath>

namespace panel {

namespace {

// With one side given, the other keeps the glyph's proportions: a 40 x 20 glyph at width 128
// becomes 128 x 64. If the natural size is unknown, the given side makes a square; with no side
// given either, the box is empty and no icon is drawn.
QSizeF boxFor(const TileLook& look)
{
    std::optional<QSizeF> natural;
    if (const auto xml = Assets::read(QStringLiteral("assets/svg/") + look.glyph + QStringLiteral(".svg")))
        natural = IconCache::naturalSize(*xml);
    const QSizeF own = natural.value_or(QSizeF(0, 0));
    if (look.iconWidth && look.iconHeight)
        return {*look.iconWidth, *look.iconHeight};
    if (look.iconWidth)
        return {*look.iconWidth, own.width() > 0 ? *look.iconWidth * own.height() / own.width() : *look.iconWidth};
    if (look.iconHeight)
        return {own.height() > 0 ? *look.iconHeight * own.width() / own.height() : *look.iconHeight, *look.iconHeight};
    return own;
}

} // namespace

// boxFor reads m_tile, so m_tile must stay declared before m_iconBox: members are initialised in
// order of declaration.
ButtonTile::ButtonTile(const QString& label, TileLook look, QWidget* parent)
    : ButtonBase(parent)
    , m_tile(std::move(look))
    , m_iconBox(boxFor(m_tile))
{
    ButtonBase::setText(label);
    connect(this, &ButtonBase::hoveredChanged, this, qOverload<>(&QWidget::update));
}

QColor ButtonTile::iconColor() const
{
    return m_tile.iconColor ? m_tile.iconColor(isButtonEnabled(), isHovered()) : contentColor();
}

QColor ButtonTile::labelColor() const
{
    return m_tile.labelColor ? m_tile.labelColor(isButtonEnabled(), isHovered()) : contentColor();
}

QFont ButtonTile::labelFont() const
{
    QFont font = this->font();
    font.setPixelSize(m_tile.labelPixelSize);
    return font;
}

int ButtonTile::labelBoxHeight() const
{
    // Rounded up so that the line is not cut: 14 px at 1.2 is 16.8 and gives 17.
    return static_cast<int>(std::ceil(m_tile.labelPixelSize * m_tile.lineHeight));
}

QSize ButtonTile::sizeHint() const
{
    const int labelWidth = QFontMetrics(labelFont()).horizontalAdvance(text());
    const int width = std::max(static_cast<int>(std::ceil(m_iconBox.width())), labelWidth) + 2 * m_tile.padding;
    const int height = static_cast<int>(std::ceil(m_iconBox.height())) + m_tile.gap + labelBoxHeight() + 2 * m_tile.padding;
    return {width, height};
}

QSize ButtonTile::minimumSizeHint() const
{
    // Leaves out the label's width, the gap and the padding, since a narrow tile can shorten its
    // label.
    return {static_cast<int>(std::ceil(m_iconBox.width())), static_cast<int>(std::ceil(m_iconBox.height())) + labelBoxHeight()};
}

void ButtonTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(Effects::effectiveOpacity(this));
    paintBackground(painter);

    const int labelHeight = labelBoxHeight();
    const qreal contentHeight = m_iconBox.height() + m_tile.gap + labelHeight;
    qreal top = (height() - contentHeight) / 2;
    if (!m_iconBox.isEmpty()) {
        const QPixmap icon = IconCache::glyph(m_tile.glyph, m_iconBox, iconColor(), devicePixelRatioF());
        // A glyph without a pixmap still keeps its room, so the label stays where it would be.
        if (!icon.isNull())
            painter.drawPixmap(QPointF((width() - m_iconBox.width()) / 2, top), icon);
        top += m_iconBox.height() + m_tile.gap;
    }
    const QFont font = labelFont();
    // Keeps 4 px free on either side of the centred label; a tile under 8 px wide gets 0, not a
    // negative width.
    const int available = std::max(0, width() - 8);
    const QString shown = QFontMetrics(font).elidedText(text(), Qt::ElideRight, available);
    painter.setFont(font);
    painter.setPen(labelColor());
    painter.drawText(QRectF(0, top, width(), labelHeight), Qt::AlignCenter | Qt::TextSingleLine, shown);
}

} // namespace panel
