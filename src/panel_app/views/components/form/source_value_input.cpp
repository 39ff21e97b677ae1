#include "panel_app/views/components/form/source_value_input.h"

#include "panel_app/views/components/form/field_with_side.h"
#include "panel_app/views/components/form/hint_icon.h"
#include "panel_app/views/components/form/ui_input.h"
#include "panel_app/views/components/form/ui_labeled.h"

#include <QVBoxLayout>

namespace panel::detail {

SourceValueInput::SourceValueInput(SourceValueInputOptions options, QWidget* parent)
    : QWidget(parent)
{
    m_input = new UiInput({.controller = options.controller,
        .hint = QStringLiteral("Input the source value"),
        .width = options.width,
        .required = true,
        .padding = QMargins(8, 0, 8, 0),
        .onError = reportTo(options.onValidate, options.controller)});
    if (options.hintMessage && !options.hintMessage->isEmpty())
        m_hint = new HintIcon(*options.hintMessage);
    m_labeled = new UiLabeled({.label = options.label, .child = fieldWithSide(m_input, m_hint, 5), .width = options.width, .required = true}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_labeled);
}

} // namespace panel::detail
