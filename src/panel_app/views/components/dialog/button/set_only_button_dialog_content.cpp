/*
 * Edits a set-only button in one of two modes, each with its own group of rows: device, command
 * and delay in normal mode, device, press command and release command in the other. The
 * constructor loads both groups, and both are kept while the mode is switched, but the form, the
 * Save check and apply use the group of the chosen mode. Handlers find a row by the index it was
 * drawn with, so adding or removing one ends in a redraw. A guide step on the Save button can
 * fill, clear and save the form through the same state.
 */
#include "panel_app/views/components/dialog/button/set_only_button_dialog_content.h"

#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/icon_preset.h"
#include "panel_app/domain/value/enum_names.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/dialog/button/button_editor_fields.h"
#include "panel_app/views/components/form/device_selector.h"
#include "panel_app/views/components/form/name_input.h"
#include "panel_app/views/components/form/radio_row_selector.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/guide/app_guide_step.h"

namespace panel::detail {

SetOnlyButtonDialogContent::SetOnlyButtonDialogContent(std::shared_ptr<SetOnlyTouchButton> record, OnApply onApply, QWidget* parent)
    : ButtonEditor(410, parent)
    , m_onApply(std::move(onApply))
{
    SetOnlyTouchButton& button = *record;
    // Both groups are padded whatever the record's mode is, so that a switch finds a row to draw,
    // and with it the button that adds more. An empty optional stands for a row whose device has
    // not been chosen.
    if (button.devices.isEmpty()) {
        button.devices << std::nullopt;
        button.commands << QString();
        button.delayTimes << 0;
        button.longPressInterval = 0;
    }
    if (button.pressDevices.isEmpty()) {
        button.pressDevices << std::nullopt;
        button.pressCommands << QString();
        button.releaseCommands << QString();
    }
    m_nameCtrl = controller(button.name);
    m_surnameCtrl = controller(button.surname);
    m_icon = button.icon;
    m_mode = button.mode;
    // As read, also past the slider's range: Save keeps what was not touched.
    m_longPressTenths = button.longPressInterval;
    // Each text gets its controller here, once. formRows hands the same ones to the new fields at
    // each redraw, so typed text is kept.
    for (const SetOnlyTouchButton::Row& row : button.rows())
        m_rows << Row{deviceOf(row.device), controller(row.command), row.delayTime};
    for (const SetOnlyTouchButton::PressRow& row : button.pressRows())
        m_pressRows << PressRow{deviceOf(row.device), controller(row.pressCommand), controller(row.releaseCommand)};
    build();
}

bool SetOnlyButtonDialogContent::isSaveEnabled() const
{
    if (!enabled())
        return false;
    // The hidden group does not count: in normal mode a press row without a device leaves Save
    // enabled, and the other way round.
    if (m_mode == SetOnlyTouchButtonMode::normal)
        return std::all_of(m_rows.begin(), m_rows.end(), [](const Row& row) { return row.device.has_value(); });
    return std::all_of(m_pressRows.begin(), m_pressRows.end(), [](const PressRow& row) { return row.device.has_value(); });
}

QList<QWidget*> SetOnlyButtonDialogContent::formRows()
{
    QList<QWidget*> rows;
    rows << nameField(m_nameCtrl);
    rows << new NameInput({.label = QStringLiteral("Surname:"),
        .controller = m_surnameCtrl,
        .hint = QStringLiteral("Input the surname"),
        .maxLength = 25,
        .onValidate = reporter()});
    rows << ButtonEditorFields::icon({.icons = ButtonEditorFields::buttonIcons(), .icon = m_icon, .onChanged = [this](std::optional<TouchIcon> icon) {
                                          onIconChanged(std::move(icon));
                                      }});
    rows << new SetOnlyTouchButtonModeSelector(m_mode, [this](SetOnlyTouchButtonMode mode) { onButtonModeChanged(mode); });

    // The row buttons stand one above the other: side by side the two would
    // not fit beside the 360-wide command field in the 410-wide column.
    if (m_mode == SetOnlyTouchButtonMode::normal) {
        rows << longPressField(&m_longPressTenths, 360);
        // With three rows, each can be deleted and the third alone may add, as long as the limit
        // is not reached. The handlers keep i as it was when drawn.
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            const QString k = QString::number(i + 1);
            rows << rowDivider(formWidth());
            rows << new DeviceSelector([this, i](const TouchDevice& device) { onDeviceChanged(i, device); }, m_rows[i].device,
                {.label = QStringLiteral("Device %1:").arg(k)});
            rows << ButtonEditorFields::testableCommand({.label = QStringLiteral("Command %1:").arg(k),
                .controller = m_rows[i].command,
                .device = m_rows[i].device,
                .onValidate = reporter(),
                .sideChild = rowButtons({.row = static_cast<int>(i + 1),
                    .canDelete = m_rows.size() > 1,
                    .canAdd = i == m_rows.size() - 1 && m_rows.size() < ConfigLimits::maxCommandsPerButton,
                    .onDelete = [this, i] { onItemRemove(i); },
                    .onAdd = [this, i] { onItemAdd(i); },
                    .vertical = true})});
            // Stored without a redraw. The bound check drops a report from a row that has been
            // removed since, such as i = 2 with two rows left.
            rows << delayField(QStringLiteral("Delay %1:").arg(k), m_rows[i].delay, 360, 30, [this, i](int seconds) {
                if (i < m_rows.size())
                    m_rows[i].delay = seconds;
            });
        }
        return rows;
    }

    for (qsizetype i = 0; i < m_pressRows.size(); ++i) {
        const QString k = QString::number(i + 1);
        // Used while drawing only. The handlers take i and not this reference, which an insert or
        // a removal could leave dangling.
        const PressRow& row = m_pressRows[i];
        rows << rowDivider(formWidth());
        rows << new DeviceSelector([this, i](const TouchDevice& device) { onPressDeviceChanged(i, device); }, row.device,
            {.label = QStringLiteral("Device %1:").arg(k)});
        rows << ButtonEditorFields::testableCommand(
            {.label = QStringLiteral("Press Command %1:").arg(k), .controller = row.press, .device = row.device, .onValidate = reporter()});
        // The last field of the row carries the buttons, but they act on the whole row, press
        // command included.
        rows << ButtonEditorFields::testableCommand({.label = QStringLiteral("Release Command %1:").arg(k),
            .controller = row.release,
            .device = row.device,
            .onValidate = reporter(),
            .sideChild = rowButtons({.row = static_cast<int>(i + 1),
                .canDelete = m_pressRows.size() > 1,
                .canAdd = i == m_pressRows.size() - 1 && m_pressRows.size() < ConfigLimits::maxCommandsPerButton,
                .onDelete = [this, i] { onPressItemRemove(i); },
                .onAdd = [this, i] { onPressItemAdd(i); },
                .vertical = true})});
    }
    return rows;
}

void SetOnlyButtonDialogContent::onButtonModeChanged(std::optional<SetOnlyTouchButtonMode> mode)
{
    if (!mode || *mode == m_mode)
        return;
    Log::info(QStringLiteral("_onButtonModeChanged\uFF1A") + enumText(*mode));
    // Logged before the mode changes, so the text still tells the validity of the old group's
    // fields.
    Log::info(QStringLiteral("_onButtonModeChangedMap\uFF1A") + validityText());
    m_mode = *mode;
    // The hidden group's fields leave the validity map with the old form
    // (their rows stay); the shown group's fields report again as drawn.
    redraw();
}

void SetOnlyButtonDialogContent::onIconChanged(std::optional<TouchIcon> icon)
{
    m_icon = std::move(icon);
    redraw();
}

void SetOnlyButtonDialogContent::onDeviceChanged(qsizetype k, const TouchDevice& device)
{
    if (k < 0 || k >= m_rows.size())
        return;
    m_rows[k].device = device;
    redraw();
}

void SetOnlyButtonDialogContent::onItemAdd(qsizetype k)
{
    if (m_rows.size() >= ConfigLimits::maxCommandsPerButton)
        return;
    // The new row goes right after row k and starts with that row's device, an empty command and
    // no delay. With two rows, k = 0 inserts at index 1 and moves the old second row to index 2; a
    // k of 9 is taken as the last row and inserts at the end.
    const qsizetype from = std::clamp<qsizetype>(k, 0, m_rows.size() - 1);
    m_rows.insert(from + 1, Row{m_rows.isEmpty() ? std::nullopt : m_rows[from].device, controller({}), 0});
    redraw();
}

void SetOnlyButtonDialogContent::onItemRemove(qsizetype k)
{
    if (k < 0 || k >= m_rows.size() || m_rows.size() <= 1)
        return;
    // Has to come before removeAt: afterwards index k is the next row, whose field is still in
    // use, or lies past the end.
    removeValidatingTarget(m_rows[k].command);
    m_rows.removeAt(k);
    redraw();
}

void SetOnlyButtonDialogContent::onPressDeviceChanged(qsizetype k, const TouchDevice& device)
{
    if (k < 0 || k >= m_pressRows.size())
        return;
    m_pressRows[k].device = device;
    redraw();
}

void SetOnlyButtonDialogContent::onPressItemAdd(qsizetype k)
{
    if (m_pressRows.size() >= ConfigLimits::maxCommandsPerButton)
        return;
    const qsizetype from = std::clamp<qsizetype>(k, 0, m_pressRows.size() - 1);
    // Works as in onItemAdd, but with two new controllers, since the press and the release command
    // are edited apart from each other.
    m_pressRows.insert(from + 1, PressRow{m_pressRows.isEmpty() ? std::nullopt : m_pressRows[from].device, controller({}), controller({})});
    redraw();
}

void SetOnlyButtonDialogContent::onPressItemRemove(qsizetype k)
{
    if (k < 0 || k >= m_pressRows.size() || m_pressRows.size() <= 1)
        return;
    // A press row has two fields that validate, so both are taken out, again before the index
    // moves on.
    removeValidatingTarget(m_pressRows[k].press);
    removeValidatingTarget(m_pressRows[k].release);
    m_pressRows.removeAt(k);
    redraw();
}

void SetOnlyButtonDialogContent::demoFill()
{
    m_nameCtrl->setText(QStringLiteral("Power off"));
    // If the presets have no icon of this name, the one chosen before stays.
    if (const std::optional<SvgTouchIcon> out = TouchPresets::icons().buttonIcon(QStringLiteral("Out")))
        m_icon = TouchIcon(*out);
    // Fills the first row of the normal group; further rows, the surname and the mode stay as they
    // are. The device and the icon are plain members, so the form shows them after the redraw.
    if (!m_rows.isEmpty()) {
        m_rows[0].device = firstDevice();
        m_rows[0].command->setText(QStringLiteral("shutdown"));
    }
    redraw();
}

void SetOnlyButtonDialogContent::demoClear()
{
    // Empties the fields that demoFill sets; what they held before it is not brought back.
    m_nameCtrl->setText({});
    m_icon.reset();
    if (!m_rows.isEmpty()) {
        m_rows[0].device.reset();
        m_rows[0].command->setText({});
    }
    redraw();
}

QWidget* SetOnlyButtonDialogContent::wrapSave(ButtonBase* save)
{
    // The bare name save means the button parameter here, so the method has to be called through
    // this.
    new AppGuideStep27(save, {.onClear = [this] { demoClear(); }, .onFill = [this] { demoFill(); }, .onSave = [this] { this->save(); }});
    return nullptr;
}

void SetOnlyButtonDialogContent::apply()
{
    Log::info(QStringLiteral("_onButtonModeChanged1\uFF1A") + validityText());
    SetOnlyTouchButton::Options options{.name = m_nameCtrl->text(), .surname = m_surnameCtrl->text(), .icon = m_icon, .mode = m_mode};
    // Writes the lists of the chosen mode and leaves those of the other at the defaults of
    // Options; the long-press interval is likewise passed on in normal mode alone. Within a group
    // each row adds one entry to each list, so an index means the same row in all of them.
    if (m_mode == SetOnlyTouchButtonMode::normal) {
        for (const Row& row : m_rows) {
            options.devices << deviceUuid(row.device);
            options.commands << row.command->text();
            options.delayTimes << row.delay;
        }
        options.longPressInterval = m_longPressTenths;
    } else {
        for (const PressRow& row : m_pressRows) {
            options.pressDevices << deviceUuid(row.device);
            options.pressCommands << row.press->text();
            options.releaseCommands << row.release->text();
        }
    }
    auto button = std::make_shared<SetOnlyTouchButton>(std::move(options));
    if (m_onApply)
        m_onApply(std::move(button));
}

} // namespace panel::detail
