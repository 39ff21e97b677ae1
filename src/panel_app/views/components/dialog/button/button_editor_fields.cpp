/*
 * Builds the input fields that button editors place in their forms, each by passing a plain struct
 * of options on to a form widget. The structs are taken by value so that lists and callbacks can
 * be moved into the widget.
 */
#include "panel_app/views/components/dialog/button/button_editor_fields.h"

#include "panel_app/domain/icon_preset.h"
#include "panel_app/views/components/form/command_test_input.h"
#include "panel_app/views/components/form/dropdown.h"
#include "panel_app/views/components/form/icon_picker.h"
#include "panel_app/views/components/form/image_uploader.h"
#include "panel_app/views/components/form/labeled_dropdown.h"
#include "panel_app/views/components/form/ui_dropdown_pickers.h"

namespace panel::detail::ButtonEditorFields {

QWidget* testableCommand(CommandField field)
{
    return new CommandTestInput({.device = std::move(field.device),
        .controller = field.controller,
        .label = field.label,
        .required = field.required,
        .onValidate = std::move(field.onValidate),
        .sideChild = field.sideChild});
}

QList<TouchIcon> buttonIcons()
{
    QList<TouchIcon> icons;
    // Each SVG preset is wrapped as a general TouchIcon, the type the icon picker takes, and the
    // presets' order is kept.
    for (const SvgTouchIcon& each : TouchPresets::icons().buttonIcons())
        icons << TouchIcon(each);
    return icons;
}

QWidget* icon(IconField field)
{
    return new IconPicker({.icons = std::move(field.icons),
        .icon = std::move(field.icon),
        .label = field.label,
        .onChanged = std::move(field.onChanged),
        .width = field.width});
}

QWidget* color(ColorField field)
{
    // Without a width the labelled frame falls back to 360, while the picker inside still receives
    // the empty value and applies its own rule.
    auto* body = new LabeledDropdown(field.label, true, field.width.value_or(360));
    body->build(UiDropdown::colorPicker(std::move(field.colors), std::move(field.color), std::move(field.onChanged), field.width));
    return body;
}

QWidget* background(BackgroundField field)
{
    // The size is fixed here at 150 × 90, so callers can't choose it through the struct.
    return new ImageUploader({.label = field.label,
        .zoomable = true,
        .image = std::move(field.image),
        .size = QSize(150, 90),
        .onChanged = std::move(field.onChanged),
        .onValidityChanged = std::move(field.onValidityChanged),
        .room = std::move(field.room)});
}

} // namespace panel::detail::ButtonEditorFields
