/*
 * Builds a captioned one-line field from the inside out: the input, then whatever `place` wraps
 * round it, then the caption, then a layout without margins.
 */
#include "panel_app/views/components/form/labeled_field.h"

#include "panel_app/views/components/form/ui_labeled.h"

#include <QVBoxLayout>

namespace panel::detail {

LabeledField::LabeledField(QString label, UiInputOptions input, OnValidate onValidate, QWidget* parent,
    const std::function<QWidget*(UiInput*)>& place)
    : QWidget(parent)
{
    // Read before `input` is moved into the UiInput below, since the caption needs both values
    // after that.
    const std::optional<qreal> width = input.width;
    const bool required = input.required;
    input.padding = QMargins(8, 0, 8, 0);
    input.onError = reportTo(std::move(onValidate), input.controller);
    m_input = new UiInput(std::move(input));
    QWidget* child = place ? place(m_input) : m_input;
    m_labeled = new UiLabeled({.label = std::move(label), .child = child, .width = width, .required = required}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_labeled);
}

} // namespace panel::detail
