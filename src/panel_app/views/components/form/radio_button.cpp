/*
 * Paints a radio ring with an optional label and asks for the room both need. The setters store
 * state and request a repaint; paintEvent reads selection, enabled state and theme colour afresh.
 * Size hint and painting share the label font and the box and gap constants, so a change to one of
 * these moves both together.
 */
#include "panel_app/views/components/form/radio_button.h"

#include "panel_app/platform/ui/painted_effects.h"
#include "panel_app/platform/ui/theme.h"

#include <QPainter>

namespace panel {

namespace {

constexpr int box = 20; // the radio's own square
constexpr int labelGap = 4;
constexpr int labelPixelSize = 15;

QFont labelFont(const QWidget* widget)
{
    QFont font = widget->font();
    font.setPixelSize(labelPixelSize);
    return font;
}

} // namespace

RadioButton::RadioButton(QWidget* parent)
    : ButtonBase(parent)
{
    // No hover highlight and no splash.
    setLook({.hover = Qt::transparent, .highlight = Qt::transparent});
    // The selected colour is read from the theme while painting, so a theme change shows only
    // after a repaint.
    Theme::current().repaintOnChange(this);
}

void RadioButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void RadioButton::setLabel(const std::optional<QString>& label)
{
    m_label = label;
    // The label changes the width in sizeHint(), so the layout has to ask again; a new selection
    // needs only a repaint.
    updateGeometry();
    update();
}

QSize RadioButton::sizeHint() const
{
    int width = box;
    if (m_label)
        width += labelGap + QFontMetrics(labelFont(this)).horizontalAdvance(*m_label);
    return {width, box + 8};
}

QRectF RadioButton::ringRect() const
{
    // 3 + 14 + 3 fills the 20 px box across; in a button 28 px high the ring starts at y = 7.
    return QRectF(3, (height() - 14) / 2.0, 14, 14);
}

void RadioButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(Effects::effectiveOpacity(this));
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isButtonEnabled();
    // Disabled takes precedence over selected: such a radio keeps its dot, but in faint white
    // instead of the theme colour.
    const QColor fill = !enabled ? QColor(255, 255, 255, 61) : m_selected ? Theme::current().primaryColor() : QColor(0x9E, 0x9E, 0x9E);
    const QRectF ring = ringRect();
    painter.setPen(QPen(fill, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // 14 - 2 * 3.5 leaves a dot 7 px wide.
        painter.drawEllipse(ring.adjusted(3.5, 3.5, -3.5, -3.5));
    }
    if (m_label) {
        painter.setFont(labelFont(this));
        painter.setPen(enabled ? QColor(0xF2, 0xF2, 0xF2) : QColor(0x9E, 0x9E, 0x9E));
        painter.drawText(QRect(box + labelGap, 0, width() - box - labelGap, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            *m_label);
    }
}

} // namespace panel
