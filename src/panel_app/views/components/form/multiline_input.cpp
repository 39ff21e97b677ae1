#include "panel_app/views/components/form/multiline_input.h"

#include "panel_app/views/components/form/field_with_side.h"
#include "panel_app/views/components/form/ui_input.h"
#include "panel_app/views/components/form/ui_labeled.h"

#include <QVBoxLayout>

namespace panel::detail {

MultilineInput::MultilineInput(MultilineInputOptions options, QWidget* parent)
    : QWidget(parent)
{
    if (!options.key.isEmpty())
        setObjectName(options.key);
    m_input = new UiInput({.controller = options.controller,
        .hint = options.hint,
        .width = options.boxWidth,
        .height = options.boxHeight.value_or(64),
        .required = options.required,
        .padding = QMargins(10, 8, 1, 8),
        .validators = options.validators,
        .onError = reportTo(options.onValidate, options.controller),
        .multiline = true});
    m_labeled = new UiLabeled({.label = options.label,
                                  .child = fieldWithSide(m_input, options.sideChild, 22),
                                  .trailing = options.trailing,
                                  .width = options.boxWidth,
                                  .required = options.required},
        this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_labeled);
}

} // namespace panel::detail
