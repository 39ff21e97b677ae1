/*
 * Keeps the fields of a source and of a sink side by side and shows one set at a time. The
 * constructor fills the members from the record, and formRows turns those of the shown role into
 * widgets. The handlers store what was chosen and then call redraw, so the rows can be built again
 * from the members. isSaveEnabled judges the role shown, and apply builds a new button from the
 * same members and hands it to the callback.
 */
#include "panel_app/views/components/dialog/button/source_and_sink_button_dialog_content.h"

#include "panel_app/domain/color_preset.h"
#include "panel_app/views/components/dialog/button/button_editor_fields.h"
#include "panel_app/views/components/form/device_selector.h"
#include "panel_app/views/components/form/hint_icon.h"
#include "panel_app/views/components/form/multiline_input.h"
#include "panel_app/views/components/form/radio_row_selector.h"
#include "panel_app/views/components/form/source_value_input.h"
#include "panel_app/views/components/form/text_controller.h"

namespace panel::detail {

namespace {

const QString wildcardHint = QStringLiteral("Use wildcard $SRC to represent the value from its source.");

} // namespace

SourceAndSinkButtonDialogContent::SourceAndSinkButtonDialogContent(std::shared_ptr<SourceAndSinkTouchButton> record, OnApply onApply, QWidget* parent)
    : ButtonEditor(410, parent)
    , m_role(record->role())
    , m_onApply(std::move(onApply))
{
    m_nameCtrl = controller(record->name);
    m_icon = record->icon;
    // At most one role's values come from the record. For a SourceTouchButton the sink cast gives
    // null, so the four sink texts start empty and no device is set.
    const auto source = std::dynamic_pointer_cast<SourceTouchButton>(record);
    const auto sink = std::dynamic_pointer_cast<SinkTouchButton>(record);
    // The controllers of both roles are created whatever the record is, because the role can
    // change later and formRows and apply use these pointers without a null check.
    m_valueCtrl = controller(source ? source->value : QString());
    if (source)
        m_color = source->color;
    if (sink)
        m_device = deviceOf(sink->device);
    m_setCmdCtrl = controller(sink ? sink->setCommand : QString());
    m_setNullCmdCtrl = controller(sink ? sink->setNullCommand : QString());
    m_getCmdCtrl = controller(sink ? sink->getCommand : QString());
    m_responseCtrl = controller(sink ? sink->expResponse : QString());
    // Called last, and not left to the base constructor, where a virtual call would not yet reach
    // this class's formRows and the controllers would still be null.
    build();
}

// A sink also needs a device whose format is not hex. The selector is created with enableHex off,
// but a device loaded from the record has not been chosen there, so the format is tested again
// here. A source has no such condition and depends on the filter alone.
bool SourceAndSinkButtonDialogContent::isSaveEnabled() const
{
    // Fields of the hidden role that reported while they were shown never block Save.
    if (m_role == TouchButtonRole::sink)
        return m_device && m_device->commandFormat != CommandFormat::hex && enabledFilter({m_valueCtrl});
    return enabledFilter({m_setCmdCtrl, m_setNullCmdCtrl, m_getCmdCtrl, m_responseCtrl});
}

QList<QWidget*> SourceAndSinkButtonDialogContent::formRows()
{
    QList<QWidget*> rows;
    rows << new SourceAndSinkRoleSelector(m_role, [this](TouchButtonRole role) { onRoleChanged(role); });
    // Both roles end with the same icon row. The lambda creates the widget where it is added, so
    // one call of formRows makes a single icon field.
    auto iconField = [this] {
        return ButtonEditorFields::icon({.icons = ButtonEditorFields::buttonIcons(),
            .icon = m_icon,
            .onChanged = [this](std::optional<TouchIcon> icon) { onIconChanged(std::move(icon)); }});
    };
    if (m_role == TouchButtonRole::source) {
        rows << nameField(m_nameCtrl);
        rows << new SourceValueInput({.label = QStringLiteral("Value:"),
            .controller = m_valueCtrl,
            .hintMessage = QStringLiteral("The value will be used as the part of command of the Sink, \n"
                                          "and the wildcard $SRC will be replaced by the content of this field."),
            .onValidate = reporter()});
        rows << ButtonEditorFields::color({.label = QStringLiteral("Color of Button:"),
            .colors = ColorPreset::all(),
            .color = m_color,
            .onChanged = [this](const TouchColor& color) { onColorChanged(color); }});
        rows << iconField();
        return rows;
    }
    // Points at the value inside m_device, not at a local copy, so the address does not dangle
    // once this function returns. It is null while no device is chosen.
    const TouchDevice* device = m_device ? &*m_device : nullptr;
    rows << new DeviceSelector([this](const TouchDevice& chosen) { onDeviceChanged(chosen); }, m_device, {.enableHex = false});
    rows << nameField(m_nameCtrl);
    rows << MultilineInput::command({.controller = m_setCmdCtrl,
        .device = device,
        .label = QStringLiteral("Set Command:"),
        .onValidate = reporter(),
        .required = true,
        .sideChild = new HintIcon(wildcardHint)});
    // The one text of the sink that is not required: a sink can be saved without a command for the
    // null state.
    rows << ButtonEditorFields::testableCommand({.label = QStringLiteral("Set Null Command:"),
        .controller = m_setNullCmdCtrl,
        .device = m_device,
        .required = false,
        .onValidate = reporter()});
    rows << MultilineInput::command({.controller = m_getCmdCtrl,
        .device = device,
        .label = QStringLiteral("Get Command:"),
        .onValidate = reporter(),
        .required = true,
        .sideChild = new HintIcon(wildcardHint)});
    rows << new MultilineInput({.label = QStringLiteral("Expected Results:"),
        .controller = m_responseCtrl,
        .hint = QStringLiteral("Input the response value"),
        .required = true,
        .sideChild = new HintIcon(wildcardHint),
        .onValidate = reporter()});
    rows << iconField();
    return rows;
}

void SourceAndSinkButtonDialogContent::onRoleChanged(TouchButtonRole role)
{
    if (role == m_role)
        return;
    // Nothing but the role changes here. A value typed for the source is still in its controller
    // after a switch to sink and back.
    m_role = role;
    redraw();
}

void SourceAndSinkButtonDialogContent::onDeviceChanged(const TouchDevice& device)
{
    // Stored before the redraw, because formRows hands the device to the command rows when it
    // creates them.
    m_device = device;
    redraw();
}

void SourceAndSinkButtonDialogContent::onColorChanged(const TouchColor& color)
{
    m_color = color;
    redraw();
}

void SourceAndSinkButtonDialogContent::onIconChanged(std::optional<TouchIcon> icon)
{
    m_icon = std::move(icon);
    redraw();
}

void SourceAndSinkButtonDialogContent::apply()
{
    // A new identity either way: the saved bindings of the old button must
    // not follow the new one, which starts without routing.
    std::shared_ptr<SourceAndSinkTouchButton> button;
    // The shown role decides what is built, and the other role's input is dropped. A value typed
    // as source is not part of a button saved as sink.
    if (m_role == TouchButtonRole::sink) {
        button = std::make_shared<SinkTouchButton>(SinkTouchButton::Options{.icon = m_icon,
            .name = m_nameCtrl->text(),
            .device = deviceUuid(m_device),
            .getCommand = m_getCmdCtrl->text(),
            .expResponse = m_responseCtrl->text(),
            .setCommand = m_setCmdCtrl->text(),
            .setNullCommand = m_setNullCmdCtrl->text()});
    } else {
        button = std::make_shared<SourceTouchButton>(
            SourceTouchButton::Options{.icon = m_icon, .name = m_nameCtrl->text(), .value = m_valueCtrl->text(), .color = m_color});
    }
    // Without a callback the new button is simply released. Otherwise its ownership moves on, and
    // the dialog keeps no pointer to it.
    if (m_onApply)
        m_onApply(std::move(button));
}

} // namespace panel::detail
