/*
 * Edits a get-only button on working state and makes a new record from it on Save. The constructor
 * copies the record into text controllers and members; the form rows are made from these, and the
 * handlers change them and draw again. Typed text stays in the controllers until apply reads it.
 * The background also has a validity flag that Save waits for and a size budget worked out from
 * the open configuration.
 */
#include "panel_app/views/components/dialog/button/get_only_button_dialog_content.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/config/config_size.h"
#include "panel_app/domain/config/for_each_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/touch_defaults.h"
#include "panel_app/views/components/dialog/button/button_editor_fields.h"
#include "panel_app/views/components/form/device_selector.h"
#include "panel_app/views/components/form/hint_icon.h"
#include "panel_app/views/components/form/multiline_input.h"
#include "panel_app/views/components/form/text_controller.h"

namespace panel::detail {

GetOnlyButtonDialogContent::GetOnlyButtonDialogContent(std::shared_ptr<GetOnlyTouchButton> record, OnApply onApply, QWidget* parent)
    : ButtonEditor(410, parent)
    , m_onApply(std::move(onApply))
{
    GetOnlyTouchButton& button = *record;
    m_device = deviceOf(button.device);
    m_icon = button.icon;
    // A record without an image shows the default bytes. Since apply writes m_bgBytes, Save makes
    // them the button's own image.
    m_bgBytes = button.backgroundImage ? *button.backgroundImage : TouchDefaults::getOnlyButtonBackgroundImageBytes();
    if (const std::shared_ptr<TouchConfig>& config = app().config()) {
        forEachButton(*config, [&](ITouchButton& held) {
            // Matched by address, not by content: a record that is not the very object held in the
            // configuration leaves the stored size at 0. The record's own optional is measured,
            // not the default bytes chosen above, which the configuration does not hold for it.
            if (&held == &button)
                m_storedBgText = ConfigSize::bytesTextSize(button.backgroundImage);
        });
    }
    m_nameCtrl = controller(button.name);
    m_msgCtrl = controller(button.message);
    if (button.commands.isEmpty())
        button.commands << QString();
    for (const QString& command : button.commands)
        m_commands << controller(command);
    build();
}

bool GetOnlyButtonDialogContent::isSaveEnabled() const
{
    // m_bgValid starts as false, so Save stays off until the background field has reported that
    // its bytes decode.
    return enabled() && m_device && m_bgValid;
}

QList<QWidget*> GetOnlyButtonDialogContent::formRows()
{
    QList<QWidget*> rows;
    rows << new DeviceSelector([this](const TouchDevice& device) { onDeviceChanged(device); }, m_device);
    rows << nameField(m_nameCtrl);
    rows << new MultilineInput({.label = QStringLiteral("Message"),
        .controller = m_msgCtrl,
        .hint = QStringLiteral("Input the message what you want to show"),
        .required = true,
        .sideChild = new HintIcon(QStringLiteral("You can use wildcards such as $GO1 or $GO2 here, \n"
                                                 "to instead of the result of the corresponding command.")),
        .onValidate = reporter()});
    // With three commands the rows are numbered 1 to 3, each can be deleted, and the third alone
    // may offer to add. The delete handler keeps the index it was drawn with, so a changed list
    // has to be drawn again.
    for (qsizetype i = 0; i < m_commands.size(); ++i) {
        rows << ButtonEditorFields::testableCommand({.label = QStringLiteral("Command %1:").arg(i + 1),
            .controller = m_commands[i],
            .device = m_device,
            .onValidate = reporter(),
            .sideChild = rowButtons({.row = static_cast<int>(i + 1),
                .canDelete = m_commands.size() > 1,
                .canAdd = i == m_commands.size() - 1 && m_commands.size() < ConfigLimits::maxCommandsPerButton,
                .onDelete = [this, i] { onCommandRemove(i); },
                .onAdd = [this] { onCommandAdd(); }})});
    }
    rows << ButtonEditorFields::icon({.icons = ButtonEditorFields::buttonIcons(), .icon = m_icon, .onChanged = [this](std::optional<TouchIcon> icon) {
                                          onIconChanged(std::move(icon));
                                      }});
    rows << ButtonEditorFields::background({.label = QStringLiteral("Background:"),
        .image = m_bgBytes,
        .onChanged = [this](const std::optional<QByteArray>& bytes) { onBackgroundImageChanged(bytes); },
        .onValidityChanged = [this](bool valid) { onBackgroundImageValidityChanged(valid); },
        .room = [this] { return backgroundRoom(); }});
    return rows;
}

qint64 GetOnlyButtonDialogContent::backgroundRoom() const
{
    const std::shared_ptr<TouchConfig>& config = app().config();
    const qint64 stored = config ? ConfigSize::textSize(*config) : 0;
    // A picked image replaces the stored one, so the old image's text is taken off first: with
    // 1000 stored, 300 of it this background, imageRoom is given 700.
    return ConfigSize::imageRoom(stored - m_storedBgText);
}

void GetOnlyButtonDialogContent::onDeviceChanged(const TouchDevice& device)
{
    m_device = device;
    redraw();
}

void GetOnlyButtonDialogContent::onIconChanged(std::optional<TouchIcon> icon)
{
    m_icon = std::move(icon);
    redraw();
}

void GetOnlyButtonDialogContent::onBackgroundImageChanged(const std::optional<QByteArray>& bytes)
{
    if (!bytes)
        return;
    m_bgBytes = *bytes;
    redraw();
}

void GetOnlyButtonDialogContent::onBackgroundImageValidityChanged(bool valid)
{
    // A repeated report makes no difference to Save and needs no rebuild.
    if (valid == m_bgValid)
        return;
    m_bgValid = valid;
    // The uploader tells after its frame: only Save has to follow.
    rebuild();
}

void GetOnlyButtonDialogContent::onCommandAdd()
{
    if (m_commands.size() >= ConfigLimits::maxCommandsPerButton)
        return;
    m_commands << controller({});
    redraw();
}

void GetOnlyButtonDialogContent::onCommandRemove(qsizetype k)
{
    // The last command stays, so there is a row left that can offer to add another.
    if (k < 0 || k >= m_commands.size() || m_commands.size() <= 1)
        return;
    removeValidatingTarget(m_commands.takeAt(k));
    redraw();
}

void GetOnlyButtonDialogContent::apply()
{
    QStringList commands;
    for (const TextController* command : m_commands)
        commands << command->text();
    // The values go into a new object; the edited record is not written to here.
    auto button = std::make_shared<GetOnlyTouchButton>(GetOnlyTouchButton::Options{.device = deviceUuid(m_device),
        .name = m_nameCtrl->text(),
        .icon = m_icon,
        .message = m_msgCtrl->text(),
        .commands = commands,
        .backgroundImage = m_bgBytes});
    if (m_onApply)
        m_onApply(std::move(button));
}

} // namespace panel::detail
