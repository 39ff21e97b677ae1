/*
 * Draws and arranges the cells of colour pickers: a markable swatch button, a plain swatch and a
 * helper that places cells in a grid. SwatchCell changes its button look together with its mark,
 * and paints that background first with the swatch over it. layoutGrid positions the cells and
 * returns a height, leaving the size of the grid widget to the caller.
 */
#include "panel_app/views/components/form/picker_cells.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace panel::detail {

namespace {

constexpr int swatchInset = 6;
constexpr qreal swatchRadius = 2;
const QColor faint(255, 255, 255, 61); // white at 24 %

} // namespace

ButtonLook pickerCellLook(bool marked)
{
    ButtonLook look;
    look.fill = marked ? QColor(0xFF4A4A4Au) : QColor(Qt::transparent);
    look.hover = QColor(255, 255, 255, 26);
    look.highlight = QColor(255, 255, 255, 26);
    return look;
}

SwatchCell::SwatchCell(std::optional<QColor> color, bool led, QWidget* parent)
    : ButtonBase(parent)
    , m_color(color)
    , m_led(led)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(size, size);
    setLook(pickerCellLook(false));
}

void SwatchCell::setMarked(bool marked)
{
    if (marked == m_marked)
        return;
    m_marked = marked;
    setLook(pickerCellLook(marked));
    update();
}

void SwatchCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackground(painter);
    // A 36 px cell less 6 px on each side leaves a swatch of 24 px.
    const QRectF swatch = QRectF(rect()).adjusted(swatchInset, swatchInset, -swatchInset, -swatchInset);
    if (!m_color) {
        painter.setPen(QPen(faint, 1));
        painter.setBrush(Qt::NoBrush);
        // A 1 px pen is centred on its path, so half a pixel inwards keeps the whole frame inside
        // the swatch.
        painter.drawRoundedRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), swatchRadius, swatchRadius);
        // The prohibition sign: a ring of 20 px crossed by a bar.
        const QPointF centre = swatch.center();
        // The 2 px pen reaches 1 px beyond its path, so a path radius of 9 gives the ring its
        // outer 20 px.
        const qreal radius = 10 - 1;
        painter.setPen(QPen(faint, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawEllipse(centre, radius, radius);
        // The offset along each axis of a point on the ring at 45 degrees: 9 * 0.707 is about
        // 6.36, so the bar ends on the ring.
        const qreal leg = radius * std::sqrt(0.5);
        painter.drawLine(centre + QPointF(-leg, -leg), centre + QPointF(leg, leg));
        // A cell without a colour stops here, so it shows no "LED" even when m_led is set.
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(*m_color);
    painter.drawRoundedRect(swatch, swatchRadius, swatchRadius);
    if (m_led) {
        QFont font = painter.font();
        font.setPixelSize(10);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(0, 0, 0, 97)); // black at 38 %
        painter.drawText(swatch, Qt::AlignCenter, QStringLiteral("LED"));
    }
}

Swatch::Swatch(QColor color, QSize size, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
{
    setFixedSize(size);
}

void Swatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawRoundedRect(QRectF(rect()), swatchRadius, swatchRadius);
}

int layoutGrid(QWidget* grid, const QList<QWidget*>& cells, int columns, QSizeF slot, QPointF inset, qreal padding)
{
    // With zero columns the division and remainder below would divide by zero.
    columns = std::max(columns, 1);
    // Rounds up: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows, and no cells give 0 rows, leaving
    // only the padding as height.
    const qsizetype rows = (cells.size() + columns - 1) / columns;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        QWidget* cell = cells[i];
        // The grid takes ownership. Qt hides a widget that moves to a new parent, so cells added
        // to a grid already on screen must be shown by the caller.
        cell->setParent(grid);
        const qreal x = padding + static_cast<qreal>(i % columns) * slot.width() + inset.x();
        const qreal y = padding + static_cast<qreal>(i / columns) * slot.height() + inset.y();
        // Rounding the full position keeps errors from adding up: with slots of 33.3 px and no
        // offsets, column 3 lands at 100 and not at 3 * 33 = 99.
        cell->move(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    }
    return static_cast<int>(std::ceil(2 * padding + static_cast<qreal>(rows) * slot.height()));
}

} // namespace panel::detail
