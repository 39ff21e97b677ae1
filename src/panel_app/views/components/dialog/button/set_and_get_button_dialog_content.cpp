/*
 * Edits a set and get button, whose record spreads each status over parallel lists. The
 * constructor joins them into one Status per set command, with controllers for the two texts and
 * plain members for delay and icon; apply splits them into lists again for a new record. In
 * between, the rows are drawn from that state, and the handlers change it by index. Expected
 * results must differ from one another, so a change in one makes the other drawn fields validate
 * again through a shared list of inputs.
 */
#include "panel_app/views/components/dialog/button/set_and_get_button_dialog_content.h"

#include "panel_app/utils/helper/validators.h"
#include "panel_app/views/components/dialog/button/button_editor_fields.h"
#include "panel_app/views/components/form/device_selector.h"
#include "panel_app/views/components/form/multiline_input.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/form/ui_input.h"

#include <QHBoxLayout>

namespace panel::detail {

SetAndGetButtonDialogContent::SetAndGetButtonDialogContent(std::shared_ptr<SetAndGetTouchButton> record, OnApply onApply, QWidget* parent)
    : ButtonEditor(1000, parent)
    , m_onApply(std::move(onApply))
{
    SetAndGetTouchButton& button = *record;
    m_device = deviceOf(button.device);
    // The set commands decide how many statuses there are. With none, the form would have no
    // status line and so no button to add the first one.
    if (button.setCommands.isEmpty()) {
        button.setCommands << QString();
        button.expResponses << QString();
        button.delayTimes << 0;
        // Built in place: GCC 12 at -O3 takes a copied empty optional<TouchIcon>
        // for an uninitialised read.
        button.statusIcons.emplaceBack();
        button.longPressInterval = 0;
    }
    m_defaultIcon = button.defaultIcon;
    m_nameCtrl = controller(button.name);
    m_getCmdCtrl = controller(button.getCommand);
    // As read, also past the sliders' ranges: Save keeps what was not touched.
    m_longPressTenths = button.longPressInterval;
    // Every status the record holds is shown and saved, also beyond the five
    // the editor adds up to (a hand-edited file, another tool): an edit
    // never drops one unseen. Never an index past a list's end.
    for (qsizetype i = 0; i < button.setCommands.size(); ++i) {
        Status status = newStatus();
        status.icon = button.statusIconAt(i);
        status.setCommand->setText(button.setCommands[i]);
        // With three set commands and one expected result, the second and third status start with
        // an empty text here. A recheck started by this change finds no inputs, as none have been
        // drawn yet.
        status.expected->setText(button.expResponses.value(i));
        status.delay = button.delayAt(i);
        m_statuses << status;
    }
    build();
}

SetAndGetButtonDialogContent::Status SetAndGetButtonDialogContent::newStatus()
{
    // The connection is made here, once per controller, and not in statusLine, where each redraw
    // would add another one to the same controller. The lambda keeps the controller, so that the
    // recheck knows which field was changed.
    Status status{.setCommand = controller({}), .expected = controller({})};
    connect(status.expected, &TextController::textChanged, this, [this, changed = status.expected] { recheckExpected(changed); });
    return status;
}

bool SetAndGetButtonDialogContent::isSaveEnabled() const
{
    return enabled() && m_device;
}

QList<QWidget*> SetAndGetButtonDialogContent::formRows()
{
    // Points into m_device, or is null while no device is chosen. The rule list is then empty, and
    // no format rule is handed to the command fields.
    const TouchDevice* device = m_device ? &*m_device : nullptr;
    const QList<Validator> format = device ? QList<Validator>{Validators::format(device->commandFormat)} : QList<Validator>{};

    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(20);
    headerRow->addWidget(new DeviceSelector([this](const TouchDevice& chosen) { onDeviceChanged(chosen); }, m_device,
                             {.boxWidth = 243, .formatIsDisplayedBelow = true}),
        0, Qt::AlignTop);
    headerRow->addWidget(nameField(m_nameCtrl, 210), 0, Qt::AlignTop);
    headerRow->addWidget(longPressField(&m_longPressTenths, 170), 0, Qt::AlignTop);
    headerRow->addWidget(ButtonEditorFields::icon({.label = QStringLiteral("Icon for Unmatched Status:"),
                             .icons = ButtonEditorFields::buttonIcons(),
                             .icon = m_defaultIcon,
                             .onChanged = [this](std::optional<TouchIcon> icon) { onIconChanged(std::nullopt, std::move(icon)); },
                             .width = 200}),
        0, Qt::AlignTop);
    headerRow->addStretch(1);

    QList<QWidget*> rows{header};
    rows << MultilineInput::command({.controller = m_getCmdCtrl,
        .device = device,
        .label = QStringLiteral("Get Command:"),
        .onValidate = reporter(),
        .required = true,
        .boxHeight = 32,
        .boxWidth = 243,
        .validators = format});
    rows << rowDivider(formWidth());
    // statusLine appends the inputs it makes. Without this the list would grow with each redraw
    // and keep entries of earlier rows.
    m_expectedInputs.clear();
    for (qsizetype i = 0; i < m_statuses.size(); ++i)
        rows << statusLine(i);
    return rows;
}

QWidget* SetAndGetButtonDialogContent::statusLine(qsizetype i)
{
    const TouchDevice* device = m_device ? &*m_device : nullptr;
    const QList<Validator> format = device ? QList<Validator>{Validators::format(device->commandFormat)} : QList<Validator>{};
    const Status& status = m_statuses[i];
    const QString k = QString::number(i + 1);

    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("status-") + k);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    // The five parts at their widths, with their required marks, fill the
    // 1000-wide column with 14 between them; a wider gap squeezed the
    // command field under its own box.
    row->setSpacing(14);
    // Unlike a form that adds at its end, each status can add one right below itself, so the
    // handler takes i along. With five statuses, or more from the record, adding is off while
    // deleting stays possible.
    row->addWidget(rowButtons({.row = static_cast<int>(i + 1),
                       .canDelete = m_statuses.size() > 1,
                       .canAdd = m_statuses.size() < maxStatuses,
                       .onDelete = [this, i] { onStatusRemove(i); },
                       .onAdd = [this, i] { onStatusAdd(i); },
                       .disable = true,
                       .vertical = true}),
        0, Qt::AlignTop);
    row->addWidget(MultilineInput::command({.controller = status.setCommand,
                       .device = device,
                       .label = QStringLiteral("Set Command %1:").arg(k),
                       .onValidate = reporter(),
                       .required = true,
                       .boxHeight = 32,
                       .boxWidth = 243,
                       .validators = format}),
        0, Qt::AlignTop);
    // The texts are given as a function, not as a list, so that the rule can read them as they are
    // when it runs and not as they were when the line was drawn. The index tells it which entry is
    // the field's own, which would otherwise count as its duplicate.
    QList<Validator> expectedRules{Validators::unique<QString>({.items =
                                                                    [this] {
                                                                        QStringList texts;
                                                                        for (const Status& each : m_statuses)
                                                                            texts << each.expected->text();
                                                                        return texts;
                                                                    },
        .index = i})};
    expectedRules << format;
    auto* expected = new MultilineInput({.label = QStringLiteral("Expected Results %1:").arg(k),
        .controller = status.expected,
        .hint = QStringLiteral("Input the response value"),
        .required = true,
        .boxWidth = 210,
        .boxHeight = 32,
        .validators = expectedRules,
        .onValidate = reporter()});
    m_expectedInputs << expected->input();
    row->addWidget(expected, 0, Qt::AlignTop);
    // A new delay goes straight into the status without a redraw. The bound check covers a report
    // from a line whose status is gone: with i = 1 and one status left, nothing is written.
    row->addWidget(delayField(QStringLiteral("Delay %1:").arg(k), status.delay, 170, 30,
                       [this, i](int seconds) {
                           if (i < m_statuses.size())
                               m_statuses[i].delay = seconds;
                       }),
        0, Qt::AlignTop);
    row->addWidget(ButtonEditorFields::icon({.label = QStringLiteral("Icon for Status %1:").arg(k),
                       .icons = ButtonEditorFields::buttonIcons(),
                       .icon = status.icon,
                       .onChanged = [this, i](std::optional<TouchIcon> icon) { onIconChanged(i, std::move(icon)); },
                       .width = 200}),
        0, Qt::AlignTop);
    row->addStretch(1);
    return line;
}

void SetAndGetButtonDialogContent::recheckExpected(const TextController* changed)
{
    // If statuses 1 and 2 both expect ON and 1 is changed to OFF, field 2 was not touched but is
    // no longer a duplicate. Setting the options it already has makes it check again. Inputs
    // deleted by a redraw read as null and are skipped, and so is the field that was changed.
    for (const QPointer<UiInput>& input : m_expectedInputs) {
        if (input && input->controller() != changed)
            input->setOptions(input->options());
    }
}

void SetAndGetButtonDialogContent::onDeviceChanged(const TouchDevice& device)
{
    m_device = device;
    redraw();
}

void SetAndGetButtonDialogContent::onIconChanged(std::optional<qsizetype> k, std::optional<TouchIcon> icon)
{
    // An index outside the list changes no icon, but the form is still drawn again.
    if (!k)
        m_defaultIcon = std::move(icon);
    else if (*k >= 0 && *k < m_statuses.size())
        m_statuses[*k].icon = std::move(icon);
    redraw();
}

void SetAndGetButtonDialogContent::onStatusAdd(qsizetype k)
{
    if (m_statuses.size() >= maxStatuses)
        return;
    // The new status goes in right after status k and moves the later ones down: with three
    // statuses, k = 1 puts it at index 2 and the old third becomes the fourth. The clamp sends a k
    // below 0 to the front and one past the end to the end.
    m_statuses.insert(std::clamp<qsizetype>(k + 1, 0, m_statuses.size()), newStatus());
    redraw();
}

void SetAndGetButtonDialogContent::onStatusRemove(qsizetype k)
{
    if (k < 0 || k >= m_statuses.size() || m_statuses.size() <= 1)
        return;
    // Taken out as a copy, because its two controllers are still needed once it has left the list.
    const Status removed = m_statuses.takeAt(k);
    removeValidatingTarget(removed.setCommand);
    removeValidatingTarget(removed.expected);
    redraw();
    // The others may have been equal to the removed one only.
    recheckExpected(nullptr);
}

void SetAndGetButtonDialogContent::apply()
{
    SetAndGetTouchButton::Options options{.device = deviceUuid(m_device),
        .name = m_nameCtrl->text(),
        .getCommand = m_getCmdCtrl->text(),
        .defaultIcon = m_defaultIcon,
        .longPressInterval = m_longPressTenths};
    // Each status adds one entry to each of the four lists, so they come out equally long even if
    // the record that was read had shorter ones.
    for (const Status& status : m_statuses) {
        options.setCommands << status.setCommand->text();
        options.expResponses << status.expected->text();
        options.statusIcons << status.icon;
        options.delayTimes << status.delay;
    }
    auto button = std::make_shared<SetAndGetTouchButton>(std::move(options));
    if (m_onApply)
        m_onApply(std::move(button));
}

} // namespace panel::detail
