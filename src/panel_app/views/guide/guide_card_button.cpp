/*
 * Draws a guide card's button by handing the style's colours and radius to ButtonBase as its look,
 * and stroking the outline itself between the base's background and content. The outline is
 * painted from the kept style, as the look set here doesn't carry it.
 */
#include "panel_app/views/guide/guide_card_button.h"

#include "panel_app/platform/ui/painted_effects.h"

#include <QPainter>
#include <QPainterPath>

namespace panel {

namespace {
// Used for both the look and sizeHint(), which must agree or the label would outgrow its measured
// room.
constexpr int labelPixelSize = 14;
// Totals for both sides together: a label 30 px wide asks for a button 54 px wide.
constexpr QSize padding{24, 12};
} // namespace

GuideCardButton::GuideCardButton(const QString& label, const CardButtonStyle& style, std::function<void()> action, QWidget* parent)
    : ButtonBase(parent)
    , m_style(style)
{
    if (!style.fontFamily.isEmpty()) {
        QFont font = this->font();
        font.setFamily(style.fontFamily);
        setFont(font);
    }
    ButtonLook look;
    look.fill = Qt::transparent;
    look.disabledFill = Qt::transparent;
    // White at 8 %, and at 15 % for the highlight, over the transparent fill.
    look.hover = QColor(255, 255, 255, 20);
    look.highlight = QColor(255, 255, 255, 38);
    look.content = style.text;
    look.disabledContent = style.textDisabled;
    look.radius = style.cornerRadius;
    look.labelPixelSize = labelPixelSize;
    setLook(look);
    setText(label);
    setPressAction(std::move(action));
}

QSize GuideCardButton::sizeHint() const
{
    QFont font = this->font();
    font.setPixelSize(labelPixelSize);
    const QFontMetrics metrics(font);
    return QSize(metrics.horizontalAdvance(text()), metrics.height()) + padding;
}

void GuideCardButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(Effects::effectiveOpacity(this));
    paintBackground(painter);
    const QColor outline = isButtonEnabled() ? m_style.outline : m_style.outlineDisabled;
    if (m_style.outlineWidth > 0 && outline.alpha() > 0) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so the path moves in by half the width: at 1.5 px it moves
        // 0.75 px and the stroke covers 0 to 1.5 px from the edge. Without this the widget's edge
        // would cut off the outer half.
        const qreal half = m_style.outlineWidth / 2;
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), m_style.cornerRadius, m_style.cornerRadius);
        painter.setPen(QPen(outline, m_style.outlineWidth));
        painter.drawPath(shape);
        painter.restore();
    }
    paintContent(painter);
}

} // namespace panel
