#include "panel_app/views/components/form/name_input.h"

#include "panel_app/views/components/form/ui_input.h"
#include "panel_app/views/components/form/ui_labeled.h"

#include <QVBoxLayout>

namespace panel::detail {

NameInput::NameInput(NameInputOptions options, QWidget* parent)
    : QWidget(parent)
{
    m_input = new UiInput({.controller = options.controller,
        .hint = options.hint,
        .width = options.width,
        .required = options.required,
        .trim = options.trim,
        .maxLength = options.maxLength,
        .padding = QMargins(8, 0, 8, 0),
        .onError = reportTo(options.onValidate, options.controller)});
    m_labeled = new UiLabeled({.label = options.label, .child = m_input, .width = options.width, .required = options.required}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_labeled);
}

} // namespace panel::detail
