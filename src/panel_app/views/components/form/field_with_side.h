#pragma once

#include <QWidget>

namespace panel::detail {

// A field with a small view at its right, `drop` px lower than the field's top.
QWidget* fieldWithSide(QWidget* field, QWidget* side, int drop);

} // namespace panel::detail
