/*
 * Builds a captioned multi-line field, and on top of it a command variant with a menu of preset
 * commands in the caption row. The constructor assembles input, side child and caption; command()
 * makes the menu first, hands it over as the trailing widget and then records it. Menu and field
 * meet only in the owner's TextController: a pick sets the text there and does not touch the
 * UiInput.
 */
#include "panel_app/views/components/form/multiline_input.h"

#include "panel_app/domain/device/touch_device.h"
#include "panel_app/views/components/form/dropdown.h"
#include "panel_app/views/components/form/field_with_side.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/form/ui_dropdown.h"
#include "panel_app/views/components/form/ui_input.h"
#include "panel_app/views/components/form/ui_labeled.h"

#include <QPointer>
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

MultilineInput* MultilineInput::command(CommandInputOptions options, QWidget* parent)
{
    // The presets are copied: the device may be edited or removed while the
    // field is shown.
    const OrderedMap<QString> presets = options.device ? options.device->presetCommands : OrderedMap<QString>();
    // QPointer turns null when the controller is destroyed, so a pick made after that returns
    // early instead of writing through a dangling pointer.
    QPointer<TextController> controller(options.controller);
    // The callback holds its own copies of the guarded pointer and the presets, so it depends
    // neither on the locals of this function nor on the device.
    auto* menu = new Dropdown(UiDropdown::command(options.device,
        [controller, presets](const QString& name) {
            if (!controller)
                return;
            const QString* command = presets.find(name);
            controller->setText(command ? *command : QString());
        },
        {.popupWidth = options.boxWidth}));
    auto* input = new MultilineInput({.label = options.label,
                                         .controller = options.controller,
                                         .hint = QStringLiteral("Input the command"),
                                         .required = options.required,
                                         .boxWidth = options.boxWidth,
                                         .boxHeight = options.boxHeight,
                                         .validators = options.validators,
                                         .sideChild = options.sideChild,
                                         .key = options.key,
                                         .onValidate = options.onValidate,
                                         .trailing = menu},
        parent);
    // The constructor sees the menu only as a plain `trailing` widget, so presetMenu() would
    // return null without this line.
    input->m_menu = menu;
    return input;
}

} // namespace panel::detail
