/*
 * Maps the name options onto the shared labelled field, which does all the building; trimming,
 * length limit and required flag pass through unchanged.
 */
#include "panel_app/views/components/form/name_input.h"

namespace panel::detail {

NameInput::NameInput(NameInputOptions options, QWidget* parent)
    : LabeledField(options.label,
        {.controller = options.controller,
            .hint = options.hint,
            .width = options.width,
            .required = options.required,
            .trim = options.trim,
            .maxLength = options.maxLength},
        options.onValidate, parent)
{
}

} // namespace panel::detail
