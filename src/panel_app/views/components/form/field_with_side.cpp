/*
 * Lays a field and an optional side view in one row, both held to the top, with the spare width
 * left at the right end.
 */
#include "panel_app/views/components/form/field_with_side.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace panel::detail {

QWidget* fieldWithSide(QWidget* field, QWidget* side, int drop)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(field, 0, Qt::AlignTop);
    if (side) {
        auto* column = new QVBoxLayout;
        // Only this column's top margin makes the drop, so the field itself stays at the row's
        // top.
        column->setContentsMargins(0, drop, 0, 0);
        column->addWidget(side, 0, Qt::AlignTop);
        column->addStretch(1);
        layout->addLayout(column);
    }
    layout->addStretch(1);
    return row;
}

} // namespace panel::detail
