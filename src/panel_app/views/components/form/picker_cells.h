#pragma once

#include "panel_app/platform/ui/button_base.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace panel::detail {

// The look of the pickers' cells and rows: flat, filled while they hold the
// current value, white at 10 % under the pointer and while pressed.
ButtonLook pickerCellLook(bool marked);

// A square cell of a colour grid: a swatch inset by 6 px with corners of
// radius 2, marked "LED" when asked; without a colour, the "no colour" cell
// (a faint frame around a prohibition sign).
class SwatchCell : public ButtonBase {
    Q_OBJECT
public:
    static constexpr int size = 36;

    SwatchCell(std::optional<QColor> color, bool led, QWidget* parent = nullptr);

    void setMarked(bool marked);
    bool isMarked() const { return m_marked; }
    std::optional<QColor> color() const { return m_color; }
    bool showsLed() const { return m_led; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> m_color;
    bool m_led = false;
    bool m_marked = false;
};

// A plain rounded swatch (the pickers' fields and theme rows).
class Swatch : public QWidget {
    Q_OBJECT
public:
    Swatch(QColor color, QSize size, QWidget* parent = nullptr);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

// Places `cells` in rows of `columns` in `grid`: cell i at row i / columns,
// column i % columns, each in a slot of `slot` whose cell lies `inset` into it,
// below and right of `padding`. Returns the height the rows take, padding included.
int layoutGrid(QWidget* grid, const QList<QWidget*>& cells, int columns, QSizeF slot, QPointF inset, qreal padding);

} // namespace panel::detail
