/*
 * Draws one glyph rotated about the button's centre and animates the rotation on hover. A hover
 * change animates the `turn` property towards its new value, and each value set asks for a
 * repaint.
 */
#include "panel_app/views/components/dialog/turning_icon_button.h"

#include "panel_app/platform/ui/animation.h"
#include "panel_app/platform/ui/icon_cache.h"
#include "panel_app/platform/ui/painted_effects.h"

#include <QPainter>

namespace panel {

namespace {
constexpr std::chrono::milliseconds turnTime{200};
} // namespace

TurningIconButton::TurningIconButton(Look look, QWidget* parent)
    : ButtonBase(parent)
    , m_glyph(std::move(look))
{
    ButtonLook flat;
    flat.hover = Qt::transparent;
    flat.highlight = Qt::transparent;
    setLook(flat);
    setFixedSize(m_glyph.glyphSize, m_glyph.glyphSize);
    connect(this, &ButtonBase::hoveredChanged, this, [this](bool hovered) {
        Animation::animate(this, "turn", hovered ? m_glyph.hoverTurns : 0.0, turnTime);
        // The colour follows the hover state at once, so a repaint is needed even if no turn value
        // has changed yet.
        update();
    });
}

void TurningIconButton::setTurn(qreal turn)
{
    m_turn = turn;
    update();
}

QColor TurningIconButton::glyphColor() const
{
    return isHovered() ? m_glyph.hoverColor : m_glyph.color;
}

void TurningIconButton::paintEvent(QPaintEvent*)
{
    const QSizeF box(m_glyph.glyphSize, m_glyph.glyphSize);
    const QPixmap glyph = IconCache::glyph(m_glyph.glyph, box, glyphColor(), devicePixelRatioF());
    if (glyph.isNull())
        return;
    QPainter painter(this);
    painter.setOpacity(Effects::effectiveOpacity(this));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(width() / 2.0, height() / 2.0);
    // The origin now lies at the button's centre, so the glyph spins in place: a turn of 0.25
    // gives 90 degrees.
    painter.rotate(m_turn * 360.0);
    painter.drawPixmap(QPointF(-box.width() / 2, -box.height() / 2), glyph);
}

} // namespace panel
