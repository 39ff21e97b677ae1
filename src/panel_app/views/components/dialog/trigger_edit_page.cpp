/*
 * Builds the form that makes or edits a trigger and hands the outcome to a callback. The text
 * controllers and the row list hold what is being edited, and the constructor fills them before it
 * builds widgets on them. A change to the number of rows or to a row's device goes through
 * buildRows, which replaces all the row widgets, and then rebuild, which sets the Save button. The
 * row callbacks carry an index, which stays right because the rows are built again after each
 * insertion or removal. The page ends once, by a save with a new trigger or by a cancel with null.
 */
#include "panel_app/views/components/dialog/trigger_edit_page.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/trigger/trigger.h"
#include "panel_app/platform/ui/animation.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/platform/ui/toasts.h"
#include "panel_app/utils/helper/validators.h"
#include "panel_app/views/components/form/address_input.h"
#include "panel_app/views/components/form/device_selector.h"
#include "panel_app/views/components/form/multiline_input.h"
#include "panel_app/views/components/form/name_input.h"
#include "panel_app/views/components/form/port_input.h"
#include "panel_app/views/components/form/protocol_selector.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/form/ui_input.h"
#include "panel_app/views/components/form/ui_labeled.h"
#include "panel_app/views/components/form/ui_slider.h"
#include "panel_app/views/components/internal/editor_dialog_scaffold.h"
#include "panel_app/views/components/others/ui_button.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace std::chrono_literals;

namespace panel::detail {

namespace {

constexpr int leftInset = 42;
constexpr int fieldWidth = 210;
constexpr int fieldGap = 20;
constexpr int rowPartGap = 10;
constexpr int rowFieldWidth = 243;
constexpr qsizetype nameLength = 25;
const QString nameHint = QStringLiteral("Input the trigger name");

// Returns a copy, so a row keeps its device without pointing into the configuration. An empty
// uuid, a null configuration and a uuid that is not in the list all give a row without a device.
std::optional<TouchDevice> deviceOf(const TouchConfig* config, const QString& uuid)
{
    if (uuid.isEmpty() || !config)
        return std::nullopt;
    if (const TouchDevice* device = config->devices.find(uuid))
        return *device;
    return std::nullopt;
}

// Address and port of a stored trigger: both only when its address splits
// at ":" into exactly an address and a whole number.
std::pair<QString, QString> splitAddress(const Trigger& trigger)
{
    // "host:5000" gives "host" and "5000". "host" has one part and "a:b:5000" has three, so both
    // leave the two fields empty.
    const QStringList parts = trigger.address().split(QLatin1Char(':'));
    if (parts.size() != 2)
        return {};
    bool ok = false;
    const int port = parts[1].toInt(&ok);
    if (!ok)
        return {};
    // The port is written back from the parsed number, so "host:0080" shows as "80".
    return {parts[0], QString::number(port)};
}

// The new layout belongs to the row widget passed in; the caller fills it and may change its
// spacing, as buildRow does.
QHBoxLayout* insetRow(QWidget* row)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(leftInset, 0, 0, 0);
    layout->setSpacing(fieldGap);
    return layout;
}

QWidget* loginField(const QString& label, TextController* controller, bool hidden, const QString& key)
{
    auto* input = new UiInput({.controller = controller, .width = fieldWidth, .obscure = hidden, .padding = QMargins(8, 0, 8, 0)});
    // The name goes on the input itself, not on the labelled box returned, so a lookup by name
    // reaches the field that holds the text.
    input->setObjectName(key);
    return new UiLabeled({.label = label, .child = input, .width = fieldWidth});
}

QString delayText(int seconds)
{
    return QString::number(seconds) + QLatin1Char('s');
}

} // namespace

TriggerEditPage::TriggerEditPage(std::shared_ptr<const TouchConfig> config, std::shared_ptr<const Trigger> trigger, Back onBack, QWidget* parent)
    : QWidget(parent)
    , m_config(std::move(config))
    , m_trigger(std::move(trigger))
    , m_onBack(std::move(onBack))
{
    setObjectName(QStringLiteral("trigger-edit-page"));
    // The controllers are children of the page and the fields are given pointers to them, so the
    // text outlives a field widget that is replaced.
    m_name = new TextController(this);
    m_command = new TextController(this);
    m_address = new TextController(this);
    m_port = new TextController(this);
    m_username = new TextController(this);
    m_password = new TextController(this);

    if (!m_trigger) {
        // A new trigger starts with one empty row: index -1 inserts at the front. No redraw is
        // asked for because m_rowsLayout, which buildRows adds to, does not exist yet; the
        // constructor builds the rows at its end.
        onStatusAdd(-1, false);
    } else {
        m_name->setText(m_trigger->name);
        m_command->setText(m_trigger->command);
        const auto [ip, port] = splitAddress(*m_trigger);
        m_address->setText(ip);
        m_port->setText(port);
        m_username->setText(m_trigger->username);
        m_password->setText(m_trigger->password);
        m_protocol = m_trigger->protocol;
        for (const TriggerDeviceCommand& step : m_trigger->deviceCommandList) {
            // The clamp serves the slider, whose position must lie between 0 and 1. The row keeps
            // the stored delay unchanged, so the label shows that number and onSave writes it back
            // unless onDelayIntervalChanged has replaced it.
            const int delay = std::clamp(step.delayTime, 0, maxDelay);
            m_rows.push_back({.device = deviceOf(m_config.get(), step.device),
                .command = new TextController(step.command, this),
                .desc = new TextController(step.desc, this),
                .delay = step.delayTime,
                .position = std::make_shared<Observable<double>>(double(delay) / maxDelay)});
        }
    }

    auto* body = new QWidget;
    body->setFixedWidth(1080);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 20, 0, 20);
    bodyLayout->setSpacing(0);
    bodyLayout->addWidget(buildHead());
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(20);
    divider->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 26);"));
    bodyLayout->addWidget(divider);
    // This holder keeps the rows' place between the divider and the stretch, so buildRows can swap
    // its content without knowing where it stands in the body.
    auto* rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(rows);
    bodyLayout->addStretch(1);

    // The callbacks hold a guarded pointer instead of the bare page, so one that runs after the
    // page is gone does nothing.
    QPointer<TriggerEditPage> self(this);
    // Save starts disabled here, and the rebuild call that ends the constructor gives it its real
    // state, once the head and the rows exist.
    m_scaffold = new EditorDialogScaffold({
        .body = body,
        .submitEnabled = false,
        .onCancel =
            [self] {
                if (self)
                    self->onBack();
            },
        .onSubmit =
            [self] {
                if (self)
                    self->onSave();
            },
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    buildRows();
    rebuild();
}

TriggerEditPage::~TriggerEditPage()
{
    // The rows merely point to their text controllers. Those are children of the page and are
    // deleted later, when the QObject part of the page is destroyed.
    m_rows.clear();
    dispose();
}

QWidget* TriggerEditPage::buildHead()
{
    auto* head = new QWidget;
    auto* column = new QVBoxLayout(head);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* fields = new QWidget;
    QHBoxLayout* fieldsLayout = insetRow(fields);
    auto* name = new NameInput({.label = QStringLiteral("Trigger Name"),
        .controller = m_name,
        .hint = nameHint,
        .required = true,
        .maxLength = nameLength,
        .width = fieldWidth,
        .onValidate = validator()});
    name->input()->setObjectName(QStringLiteral("trigger-name"));
    auto* command = new NameInput({.label = QStringLiteral("Trigger Command"),
        .controller = m_command,
        .hint = QStringLiteral("Input the trigger command"),
        .required = true,
        .maxLength = nameLength,
        .width = fieldWidth,
        .onValidate = validator()});
    command->input()->setObjectName(QStringLiteral("trigger-command"));
    auto* port = new PortInput({.label = QStringLiteral("Local Listen Port"), .controller = m_port, .width = fieldWidth, .onValidate = validator()});
    port->input()->setObjectName(QStringLiteral("trigger-port"));
    auto* address
        = new AddressInput({.label = QStringLiteral("Remote Address"), .controller = m_address, .width = fieldWidth, .onValidate = validator()});
    address->input()->setObjectName(QStringLiteral("trigger-address"));
    for (QWidget* field : {static_cast<QWidget*>(name), static_cast<QWidget*>(command), static_cast<QWidget*>(port), static_cast<QWidget*>(address)})
        fieldsLayout->addWidget(field, 0, Qt::AlignTop);
    // By their set widths the four fields and their gaps take 42 + 4 × 210 + 3 × 20 = 942 of the
    // body's 1080 pixels. The stretch takes the rest, so the fields stay together at the left.
    fieldsLayout->addStretch(1);
    column->addWidget(fields);

    // The protocol is fixed: a new trigger listens over UDP, a stored one keeps its own.
    auto* protocolRow = new QWidget;
    QHBoxLayout* protocolLayout = insetRow(protocolRow);
    auto* protocol = new ProtocolSelector([](Protocol) {}, m_protocol, {.boxWidget = fieldWidth, .enabled = false});
    protocol->setObjectName(QStringLiteral("trigger-protocol"));
    protocolLayout->addWidget(protocol, 0, Qt::AlignTop);
    // Choosing the login fields once is enough, because the disabled selector gives the user no
    // way to change the protocol while the page is open.
    if (showUserInput())
        protocolLayout->addWidget(loginField(QStringLiteral("Username:"), m_username, false, QStringLiteral("trigger-username")), 0, Qt::AlignTop);
    if (showPasswordInput())
        protocolLayout->addWidget(loginField(QStringLiteral("Password:"), m_password, true, QStringLiteral("trigger-password")), 0, Qt::AlignTop);
    protocolLayout->addStretch(1);
    column->addWidget(protocolRow);
    return head;
}

void TriggerEditPage::buildRows()
{
    // The old rows go on the next turn: the press that asked for the
    // rebuild may come from one of their buttons.
    if (m_rowsView) {
        // The old view stays in the layout until it is deleted. Hiding it at once makes the layout
        // give its room to the new view, so the two are not shown one below the other.
        m_rowsView->hide();
        m_rowsView->deleteLater();
    }
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("trigger-rows"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_rows.empty()) {
        // A stored trigger may come without steps; this is its only way to get one.
        auto* row = new QWidget;
        QHBoxLayout* rowLayout = insetRow(row);
        QPointer<TriggerEditPage> self(this);
        rowLayout->addWidget(UiButton::primary(
            [self] {
                if (self)
                    self->onStatusAdd(-1);
            },
            QStringLiteral("Add a device command"), {.key = QStringLiteral("trigger-row-add-first"), .minWidth = 180}));
        rowLayout->addStretch(1);
        layout->addWidget(row);
    }
    for (int k = 0; k < rowCount(); ++k)
        layout->addWidget(buildRow(k));
    m_rowsLayout->addWidget(view);
    m_rowsView = view;
}

QWidget* TriggerEditPage::buildRow(int k)
{
    // The row's state is read from m_rows and the widgets get its controllers, so building a row
    // again brings back its texts, device and delay.
    const Row& row = m_rows[static_cast<std::size_t>(k)];
    // Labels count from 1 and object names from 0: the first row reads "Device 1:" and its
    // selector is named "trigger-row-device-0".
    const QString n = QString::number(k + 1);
    const QString index = QString::number(k);
    QPointer<TriggerEditPage> self(this);

    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("trigger-row-") + index);
    QHBoxLayout* layout = insetRow(view);
    // The five parts of a row stand closer than the fields above: at the
    // fields' gap the description would run past the dialog's right edge.
    layout->setSpacing(rowPartGap);

    auto* buttons = new QWidget;
    auto* buttonsLayout = new QVBoxLayout(buttons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    buttonsLayout->setSpacing(0);
    // Disabled on a single row, so a list that has rows can't be emptied by its buttons.
    // onStatusRemove makes the same check for calls that come another way.
    ButtonBase* remove = UiButton::icon(
        [self, k] {
            if (self)
                self->onStatusRemove(k);
        },
        QStringLiteral("icon-delete-setbtn"),
        {.enabled = rowCount() > 1,
            .height = 40,
            .iconColor = QColor::fromRgba(0xFFDA4D4B),
            .key = QStringLiteral("trigger-row-remove-") + index,
            .minWidth = 40,
            .size = 32});
    remove->setRowEdit(ButtonBase::RowEdit::deletes);
    buttonsLayout->addWidget(remove);
    // Adds a row directly below this one. The button goes off when the list holds maxRows, the
    // limit that onStatusAdd checks as well.
    ButtonBase* add = UiButton::icon(
        [self, k] {
            if (self)
                self->onStatusAdd(k);
        },
        QStringLiteral("icon-add-setbtn"),
        {.enabled = rowCount() < maxRows,
            .height = 40,
            .iconColor = Theme::current().primaryColor(),
            .key = QStringLiteral("trigger-row-add-") + index,
            .minWidth = 40,
            .size = 32});
    add->setRowEdit(ButtonBase::RowEdit::adds);
    buttonsLayout->addWidget(add);
    layout->addWidget(buttons, 0, Qt::AlignTop);

    auto* device = new DeviceSelector(
        [self, k](const TouchDevice& picked) {
            if (self)
                self->onDeviceChanged(picked, k);
        },
        row.device, {.boxWidth = rowFieldWidth, .formatIsDisplayedBelow = true, .label = QStringLiteral("Device ") + n + QLatin1Char(':')});
    device->setObjectName(QStringLiteral("trigger-row-device-") + index);
    layout->addWidget(device, 0, Qt::AlignTop);

    // A row without a device has its command checked as ASCII until a device is picked;
    // onDeviceChanged then builds the field again with that device's format.
    const CommandFormat format = row.device ? row.device->commandFormat : CommandFormat::ascii;
    const TouchDevice* rowDevice = row.device ? &*row.device : nullptr;
    layout->addWidget(MultilineInput::command({.controller = row.command,
                          .device = rowDevice,
                          .label = QStringLiteral("Set Command ") + n + QLatin1Char(':'),
                          .onValidate = validator(),
                          .required = true,
                          .boxHeight = 31,
                          .boxWidth = rowFieldWidth,
                          .key = QStringLiteral("trigger-row-command-") + index,
                          .validators = {Validators::format(format)}}),
        0, Qt::AlignTop);

    auto* delay = new QWidget;
    auto* delayLayout = new QVBoxLayout(delay);
    delayLayout->setContentsMargins(0, 0, 0, 0);
    auto* seconds = new QLabel(delayText(row.delay));
    seconds->setObjectName(QStringLiteral("trigger-row-delay-") + index);
    seconds->setStyleSheet(QStringLiteral("color: #F2F2F2; font-weight: bold; background: transparent;"));
    delayLayout->addWidget(seconds);
    // The position belongs to the row, not to the slider, so a slider built again is given the
    // same one. Behind its shared pointer it also keeps its address when rows shift within m_rows.
    auto* slider = new UiSlider({.value = row.position.get(), .width = 170, .onChanged = [self, k](double position) {
                                     if (self)
                                         self->onDelayIntervalChanged(position, k);
                                 }});
    slider->setObjectName(QStringLiteral("trigger-row-slider-") + index);
    delayLayout->addWidget(slider);
    layout->addWidget(new UiLabeled({.label = QStringLiteral("Delay ") + n + QLatin1Char(':'), .child = delay, .width = 180}), 0, Qt::AlignTop);

    auto* desc = new NameInput({.label = QStringLiteral("Desc ") + n + QLatin1Char(':'),
        .controller = row.desc,
        .hint = nameHint,
        .maxLength = nameLength,
        .width = fieldWidth,
        .onValidate = validator()});
    desc->input()->setObjectName(QStringLiteral("trigger-row-desc-") + index);
    layout->addWidget(desc, 0, Qt::AlignTop);
    layout->addStretch(1);
    return view;
}

// Despite its name this builds no widgets; it brings the Save button in line with the current
// state. The null check lets it be called before the constructor has made the scaffold.
void TriggerEditPage::rebuild()
{
    if (m_scaffold)
        m_scaffold->setSubmitEnabled(saveEnabled());
}

bool TriggerEditPage::saveEnabled() const
{
    // The check on the rows matters for a stored trigger without steps: its fields may all be in
    // order, yet Save stays off until a device command is added.
    return enabled() && !m_rows.empty();
}

void TriggerEditPage::onDeviceChanged(const TouchDevice& device, int k)
{
    if (k < 0 || k >= rowCount())
        return;
    // The command's controller is left alone, so the text already typed stays in the row and is
    // then checked against the new device's format.
    m_rows[static_cast<std::size_t>(k)].device = device;
    // The command field is built again with the new device's format and presets.
    buildRows();
    rebuild();
}

void TriggerEditPage::onStatusAdd(int k, bool redraw)
{
    if (rowCount() >= maxRows)
        return;
    // The new row goes below row k: with 5 rows, k = 2 inserts at 3, k = -1 inserts at the front,
    // and a k past the end appends.
    const int at = std::clamp(k + 1, 0, rowCount());
    m_rows.insert(m_rows.begin() + at,
        Row{.command = new TextController(this), .desc = new TextController(this), .position = std::make_shared<Observable<double>>(0.0)});
    if (!redraw)
        return;
    buildRows();
    rebuild();
    scrollToEndSoon();
}

void TriggerEditPage::onStatusRemove(int k)
{
    if (k < 0 || k >= rowCount() || rowCount() <= 1)
        return;
    // Copied before the erase, because a reference would afterwards stand for the next row, and
    // that row's controllers would be taken out of the validation instead.
    Row row = m_rows[static_cast<std::size_t>(k)];
    m_rows.erase(m_rows.begin() + k);
    // An empty required command that stayed registered would go on counting against Save, with no
    // field left on the page to correct it.
    removeValidatingTarget(row.command);
    // The description leaves too: a removed row's message must not hold Save.
    removeValidatingTarget(row.desc);
    buildRows();
    rebuild();
}

void TriggerEditPage::onDelayIntervalChanged(double position, int k)
{
    if (k < 0 || k >= rowCount())
        return;
    Row& row = m_rows[static_cast<std::size_t>(k)];
    // Rounds to the nearest whole second. With a maxDelay of 10, position 0.26 gives floor(2.6 +
    // 0.5) = 3 and 0.24 gives floor(2.4 + 0.5) = 2.
    row.delay = static_cast<int>(std::floor(maxDelay * std::clamp(position, 0.0, 1.0) + 0.5));
    // Changes the label in place, since buildRows would replace the slider while it is being
    // dragged. The search starts at the current view because a replaced one, until it is deleted,
    // holds labels of the same names.
    if (auto* label = m_rowsView ? m_rowsView->findChild<QLabel*>(QStringLiteral("trigger-row-delay-") + QString::number(k)) : nullptr)
        label->setText(delayText(row.delay));
}

void TriggerEditPage::scrollToEndSoon()
{
    QPointer<TriggerEditPage> self(this);
    // Waits one turn of the event loop and then a short while longer, so that the layout can take
    // in the new row before the scroll bar is read.
    QTimer::singleShot(0, this, [self] {
        QTimer::singleShot(Animation::scaled(100ms), self, [self] {
            if (!self || !self->m_scaffold->scrollArea())
                return;
            // The maximum is read at the end of the wait: read at the time of the press, it would
            // not yet include the added row's height.
            QScrollBar* bar = self->m_scaffold->scrollArea()->verticalScrollBar();
            Animation::animate(bar, "value", bar->maximum(), 200ms);
        });
    });
}

void TriggerEditPage::onSave()
{
    // Checked again here, so a call that does not come through the enabled button can't hand over
    // an unfinished trigger, and a second press after a save has no effect.
    if (m_done || !saveEnabled())
        return;
    const bool telnet = m_protocol == Protocol::telnet;
    QList<TriggerDeviceCommand> steps;
    for (const Row& row : m_rows) {
        // A row without a device is saved with an empty uuid. That includes a stored step whose
        // device deviceOf did not find in the configuration.
        steps << TriggerDeviceCommand{.device = row.device ? row.device->uuid : QString(),
            .command = row.command->text(),
            .desc = row.desc->text(),
            .delayTime = row.delay};
    }
    // A new trigger is made from the fields and the stored one stays as it was. The login is kept
    // for telnet alone, so a trigger of another protocol is saved with both parts empty. Port text
    // that is not a whole number becomes 0.
    auto result = std::make_shared<Trigger>(Trigger::Options{
        .name = m_name->text(),
        .ip = m_address->text(),
        .port = m_port->text().toInt(),
        .command = m_command->text(),
        .protocol = m_protocol,
        .username = telnet ? m_username->text() : QString(),
        .password = telnet ? m_password->text() : QString(),
        .deviceCommandList = steps,
    });

    // Two triggers on one port would fight over it, whatever their protocols.
    if (m_config) {
        for (const auto& [uuid, other] : m_config->triggers) {
            // The trigger being edited is skipped by its uuid: saved again on its own port 5000,
            // it would otherwise meet itself in the list and be refused. A new trigger has no
            // entry to skip.
            if (other && other->port == result->port && !(m_trigger && uuid == m_trigger->uuid)) {
                Toasts::error(QStringLiteral("Port is occupied"));
                // m_done is still false here, so the page stays open with its texts and the user
                // can choose another port and save again.
                return;
            }
        }
    }
    // Set before the callback runs, so a save or cancel that arrives during it can't report a
    // second outcome.
    m_done = true;
    if (m_onBack)
        m_onBack(std::move(result));
}

void TriggerEditPage::onBack()
{
    if (m_done)
        return;
    m_done = true;
    // Null tells the receiver that the page was left without a save; the edits stay in the page's
    // own controllers and rows, and the stored trigger is untouched.
    if (m_onBack)
        m_onBack(nullptr);
}

} // namespace panel::detail
