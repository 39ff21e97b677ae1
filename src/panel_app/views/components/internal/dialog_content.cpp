/*
 * Stacks the rows from the top in the order given; the closing stretch takes spare height so that
 * they don't spread.
 */
#include "panel_app/views/components/internal/dialog_content.h"

#include <QVBoxLayout>

#include <cmath>

namespace panel::detail {

DialogContent::DialogContent(DialogContentOptions options, QWidget* parent)
    : QWidget(parent)
{
    // The padding lies within this width: 400 with 20 at each side leaves 360.
    setFixedWidth(static_cast<int>(std::lround(options.width)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(options.padding);
    column->setSpacing(0);
    for (QWidget* child : options.children)
        column->addWidget(child, 0, Qt::AlignLeft);
    column->addStretch(1);
}

} // namespace panel::detail
