#include "panel_app/views/components/form/hint_icon.h"

#include "panel_app/platform/ui/painted_effects.h"

#include <QPainter>

namespace panel::detail {

namespace {

constexpr int leftSpace = 10;
constexpr int iconSize = 20;

} // namespace

HintIcon::HintIcon(const QString& message, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("hint-icon"));
    setFixedSize(leftSpace + iconSize, iconSize);
    setToolTip(message);
    // The text is white at 38 %, as the hint icon is: on the darkest ground
    // it reads best, with room around it and a border that shows the box.
    setStyleSheet(QStringLiteral("QToolTip { color: rgba(255, 255, 255, 97); background: #000000; font-size: 12px;"
                                 " padding: 6px 8px; border: 1px solid rgba(255, 255, 255, 61); border-radius: 4px; }"));
}

void HintIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(Effects::effectiveOpacity(this));
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour(255, 255, 255, 97);
    const QRectF circle(leftSpace + 1.5, 1.5, iconSize - 3, iconSize - 3);
    painter.setPen(QPen(colour, 1.5));
    painter.drawEllipse(circle);
    QFont font = this->font();
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(circle, Qt::AlignCenter, QStringLiteral("?"));
}

} // namespace panel::detail
