/*
 * Sets up a labeled, required field with fixed hint text and puts an optional help icon beside its
 * input.
 */
#include "panel_app/views/components/form/source_value_input.h"

#include "panel_app/views/components/form/field_with_side.h"
#include "panel_app/views/components/form/hint_icon.h"

namespace panel::detail {

SourceValueInput::SourceValueInput(SourceValueInputOptions options, QWidget* parent)
    : LabeledField(options.label,
        {.controller = options.controller, .hint = QStringLiteral("Input the source value"), .width = options.width, .required = true},
        options.onValidate, parent, [&options](UiInput* field) {
            // The lambda holds the constructor's parameter by reference, so it may run only while
            // this constructor runs.
            HintIcon* hint = options.hintMessage && !options.hintMessage->isEmpty() ? new HintIcon(*options.hintMessage) : nullptr;
            return fieldWithSide(field, hint, 5);
        })
{
}

} // namespace panel::detail
