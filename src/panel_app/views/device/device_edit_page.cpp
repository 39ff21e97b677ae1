/*
 * Runs a device form whose typed text lives in text controllers that belong to the page, while the
 * input widgets only display it. The inputs for name, address and port are made once; the Telnet
 * part is cleared and built again when the protocol, login mode, echo mode or number of login rows
 * changes. Inputs report through the shared validator, and saveEnabled() decides from the protocol
 * which of them count. Saving gathers the controllers and chosen modes into one record for the
 * callback, and one flag shared by saving and cancelling lets the page finish a single time.
 */
#include "panel_app/views/device/device_edit_page.h"

#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/config/device_references.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/domain/value/enum_names.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/utils/helper/convert_command_format.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/form/address_input.h"
#include "panel_app/views/components/form/device_category_selector.h"
#include "panel_app/views/components/form/name_input.h"
#include "panel_app/views/components/form/port_input.h"
#include "panel_app/views/components/form/protocol_selector.h"
#include "panel_app/views/components/form/radio_row_selector.h"
#include "panel_app/views/components/form/telnet_custom_input.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/form/ui_input.h"
#include "panel_app/views/components/form/user_input.h"
#include "panel_app/views/components/internal/dialog_content.h"
#include "panel_app/views/components/internal/editor_dialog_scaffold.h"
#include "panel_app/views/components/others/ui_button.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QSet>
#include <QVBoxLayout>

namespace panel::detail {

namespace {

constexpr QRgb loginRemoveColor = 0xFFF44336;
// Used twice for the body, as its left padding and as part of its width: 42 + 412 = 454.
constexpr int formMargin = 42;

// The address and port fields of an existing device, read back from its
// address text: both empty unless it splits at ":" into exactly two parts,
// the second a whole number.
std::pair<QString, QString> splitAddress(const TouchDevice& device)
{
    // A text "panel:0023" gives "panel" and "23", because the port passes through a number and
    // loses its leading zeros. "a:b:1" has three parts and gives two empty fields.
    const QStringList parts = device.address().split(QLatin1Char(':'));
    if (parts.size() != 2)
        return {};
    bool ok = false;
    const qlonglong port = parts[1].toLongLong(&ok);
    if (!ok)
        return {};
    return {parts[0], QString::number(port)};
}

// A line one pixel high, centred by the layout in a box of 10, so the box supplies the space above
// and below it.
QWidget* thinDivider()
{
    auto* box = new QWidget;
    box->setFixedHeight(10);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 38, 0);
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 26); border: none;"));
    row->addWidget(line);
    return box;
}

// Removes a layout's views after the event that asked for it: a radio may
// be rebuilt from inside its own press.
void clearLoginRowsLater(QLayout* layout)
{
    // takeAt() hands the item over to the caller, so it is deleted here. Deleting a layout item
    // does not delete its widget, which is why the widget gets its own deleteLater().
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The old widget lives on until the event loop runs again; hidden, it is not drawn
            // over the new rows in the meantime.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// The record as logged: no password, and of the login maps only the prompts.
QString loggedRecord(const TouchDevice& device)
{
    // The edits are made on this JSON value, so the record that goes on to the callback keeps its
    // password and replies.
    Json json = device.toJson();
    json.erase("password");
    for (const char* key : {"telnetUserNameMap", "telnetPasswordMap"}) {
        // Built apart from the map it is read from, which is replaced only after the loop. A map
        // with "login:" answered by "admin" is logged as a list holding just "login:".
        Json prompts = Json::array();
        for (const auto& [prompt, reply] : json[key].items())
            prompts.push_back(prompt);
        json[key] = prompts;
    }
    return QString::fromUtf8(JsonText::dump(json));
}

} // namespace

DeviceEditPage::DeviceEditPage(std::shared_ptr<TouchConfig> config, std::optional<QString> uuid, OnBack onBack, QWidget* parent)
    : QWidget(parent)
    , m_config(std::move(config))
    , m_uuid(std::move(uuid))
    , m_onBack(std::move(onBack))
{
    // A UUID that finds no device is dropped, so from here on the page acts as if it were adding
    // one. The pointer serves only to fill the form; onSave() looks the record up again, as it may
    // have moved or gone by then.
    const TouchDevice* device = m_uuid && m_config ? m_config->devices.find(*m_uuid) : nullptr;
    if (!device)
        m_uuid.reset();

    if (device) {
        const auto [address, port] = splitAddress(*device);
        m_nameCtrl = newController(device->name);
        m_addressCtrl = newController(address);
        m_portCtrl = newController(port);
        m_usernameCtrl = newController(device->username);
        m_passwordCtrl = newController(device->password);
        m_category = device->category;
        m_protocol = device->protocol;
        m_currentMode = device->telnetMode;
        m_currentTelnetEchoMode = device->telnetEchoMode;
        m_successfulEchoCtrl = newController(device->successfulEcho);
        m_unSuccessfulEchoCtrl = newController(device->unSuccessfulEcho);
        // One row per user-name step; a password step beyond them is not shown.
        qsizetype k = 0;
        // Steps are paired by position, not by prompt. With three user-name steps and two password
        // steps, the third row gets empty password fields.
        for (const auto& [prompt, reply] : device->telnetUserNameMap) {
            m_userEchoCtrls << newController(prompt);
            m_userValueCtrls << newController(reply);
            const bool hasPassword = k < device->telnetPasswordMap.size();
            // Only an index inside the map may make an iterator.
            const OrderedMap<QString>::Entry passwordEntry = hasPassword ? *(device->telnetPasswordMap.begin() + k) : OrderedMap<QString>::Entry{};
            m_passwordEchoCtrls << newController(passwordEntry.first);
            m_passwordValueCtrls << newController(passwordEntry.second);
            ++k;
        }
    } else {
        m_nameCtrl = newController(QStringLiteral("New device"));
        m_addressCtrl = newController();
        m_portCtrl = newController();
        m_usernameCtrl = newController();
        m_passwordCtrl = newController();
        m_successfulEchoCtrl = newController();
        m_unSuccessfulEchoCtrl = newController();
    }
    // Custom mode needs at least one row to show. The index -1 places it at position 0, and since
    // m_telnet is still null, onItemAdd() does not try to draw it yet.
    if (m_userEchoCtrls.isEmpty())
        onItemAdd(-1);

    auto* name = new NameInput({.label = QStringLiteral("Device Name:"),
        .controller = m_nameCtrl,
        .hint = QStringLiteral("Input the device name"),
        .required = true,
        .trim = true,
        .maxLength = 50,
        .onValidate = validator()});
    name->setObjectName(QStringLiteral("device-name-input"));
    m_categorySelector = new DeviceCategorySelector([this](DeviceCategory c) { onDeviceCategoryChanged(c); }, m_category);
    auto* address = new AddressInput({.label = QStringLiteral("Address:"), .controller = m_addressCtrl, .onValidate = validator()});
    address->setObjectName(QStringLiteral("device-address-input"));
    auto* port = new PortInput({.label = QStringLiteral("Port:"), .controller = m_portCtrl, .onValidate = validator()});
    port->setObjectName(QStringLiteral("device-port-input"));
    m_protocolSelector = new ProtocolSelector([this](Protocol p) { onProtocolChanged(p); }, m_protocol);
    m_telnet = new QWidget;
    m_telnet->setObjectName(QStringLiteral("device-telnet"));
    m_telnetLayout = new QVBoxLayout(m_telnet);
    m_telnetLayout->setContentsMargins(0, 0, 0, 0);
    m_telnetLayout->setSpacing(0);

    // The column is 412 wide beside its margin: a login row's pair of fields
    // with its icon column takes all of it.
    auto* body = new DialogContent({.children = {name, m_categorySelector, address, port, m_protocolSelector, m_telnet},
        .width = formMargin + 412,
        .padding = QMargins(formMargin, 20, 0, 20)});
    // saveEnabled() reads the controllers, so they must all have been made before this point.
    m_scaffold = new EditorDialogScaffold(
        {.body = body, .submitEnabled = saveEnabled(), .onCancel = [this] { onCancel(); }, .onSubmit = [this] { onSave(); }, .centred = false});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    // Fills the Telnet part for the starting protocol and mode; it needs m_telnetLayout, made
    // above.
    showTelnetWidget();
}

DeviceEditPage::~DeviceEditPage()
{
    // Called while the page is still whole: QWidget deletes its children, the controllers among
    // them, only after this body has ended.
    dispose();
}

// With the page as parent, a controller outlives the inputs that showTelnetWidget() throws away.
// Switching from normal to custom and back therefore brings the typed user name and password back.
TextController* DeviceEditPage::newController(const QString& text)
{
    return new TextController(text, this);
}

// Refreshes Save alone. The Telnet part is left to showTelnetWidget(), so a field being typed in
// is not replaced by this call.
void DeviceEditPage::rebuild()
{
    m_scaffold->setSubmitEnabled(saveEnabled());
}

// Under Telnet every reported field counts. Under another protocol the login values are left out,
// as their inputs are off the screen and could not be corrected there; the custom mode's required
// fields are dealt with by forgetCustomRequired() when that mode or protocol is left.
bool DeviceEditPage::saveEnabled() const
{
    if (m_protocol == Protocol::telnet)
        return enabled();
    // The login's optional fields do not count while the protocol has no login.
    QSet<const TextController*> ignored{m_usernameCtrl, m_passwordCtrl};
    for (const TextController* controller : m_userValueCtrls)
        ignored.insert(controller);
    for (const TextController* controller : m_passwordValueCtrls)
        ignored.insert(controller);
    return enabledFilter(ignored);
}

// The two echo texts and the prompts of every row, without the replies. The list is put together
// on each call because rows come and go.
QList<TextController*> DeviceEditPage::customRequired() const
{
    return QList<TextController*>{m_successfulEchoCtrl, m_unSuccessfulEchoCtrl} + m_userEchoCtrls + m_passwordEchoCtrls;
}

// Takes these fields out of validation when they leave the screen, so that an empty one does not
// hold Save back unseen. The controllers stay in their members and lists, since the inputs are
// built on them again when custom mode returns.
void DeviceEditPage::forgetCustomRequired()
{
    for (TextController* controller : customRequired())
        removeValidatingTarget(controller, false);
}

// The category has no part in validation, so neither Save nor the Telnet part needs refreshing.
void DeviceEditPage::onDeviceCategoryChanged(DeviceCategory category)
{
    if (category == m_category)
        return;
    m_category = category;
    m_categorySelector->rebuild(m_category);
}

void DeviceEditPage::onProtocolChanged(Protocol protocol)
{
    if (protocol == m_protocol)
        return;
    // Must be tested before m_protocol is overwritten, as it asks whether the custom fields were
    // on the screen until now.
    if (m_protocol == Protocol::telnet && m_currentMode == DeviceTelnetMode::custom)
        forgetCustomRequired();
    m_protocol = protocol;
    m_protocolSelector->rebuild(m_protocol);
    showTelnetWidget();
    // Which fields count depends on the protocol, so Save is worked out again once the new one is
    // stored.
    rebuild();
}

void DeviceEditPage::onTelnetModeChanged(DeviceTelnetMode mode)
{
    if (mode == m_currentMode)
        return;
    m_currentMode = mode;
    Log::info(QStringLiteral("Telnet type: %1").arg(enumText(mode)));
    // Logged before the custom fields are forgotten, so the figures describe the validation state
    // in which the switch was made.
    Log::info(QStringLiteral("Validity of the fields: %1 reported, Save %2")
                  .arg(validity().size())
                  .arg(saveEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled")));
    if (mode != DeviceTelnetMode::custom)
        forgetCustomRequired();
    // A change of mode resets the echo mode instead of carrying it over: normal with ignore
    // becomes custom with accept. Echo mode goes with ignore alone, and buildRecord() writes the
    // same pair.
    m_currentTelnetEchoMode = mode == DeviceTelnetMode::echo ? DeviceTelnetEchoMode::ignore : DeviceTelnetEchoMode::accept;
    showTelnetWidget();
    rebuild();
}

void DeviceEditPage::onTelnetEchoModeChanged(DeviceTelnetEchoMode mode)
{
    if (mode == m_currentTelnetEchoMode)
        return;
    m_currentTelnetEchoMode = mode;
    Log::info(QStringLiteral("Telnet echo: %1").arg(enumText(mode)));
    Log::info(QStringLiteral("Validity of the fields: %1 reported, Save %2")
                  .arg(validity().size())
                  .arg(saveEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled")));
    // Builds the selectors again so that they show the new choice; the set of fields stays the
    // same.
    showTelnetWidget();
}

void DeviceEditPage::onItemAdd(qsizetype k)
{
    // The add button is disabled at the same limit; this check also covers direct calls.
    if (m_userEchoCtrls.size() >= ConfigLimits::maxDeviceCommands)
        return;
    // The new row goes after row k. With three rows, k = 0 gives position 1 and k = 2 gives 3, the
    // end; the clamp keeps any other index within what insert() accepts.
    const qsizetype at = std::clamp<qsizetype>(k + 1, 0, m_userEchoCtrls.size());
    // A login row is the same index in four lists. They must grow and shrink together, or prompts
    // would be shown and saved with the replies of other rows.
    m_userEchoCtrls.insert(at, newController());
    m_userValueCtrls.insert(at, newController());
    m_passwordEchoCtrls.insert(at, newController());
    m_passwordValueCtrls.insert(at, newController());
    if (m_telnet)
        showTelnetWidget();
}

void DeviceEditPage::onItemRemove(qsizetype k)
{
    if (k < 0 || k >= m_userEchoCtrls.size())
        return;
    // Each controller leaves its list before validation lets go of it, so the rebuild below cannot
    // place an input on it.
    for (QList<TextController*>* list : {&m_userEchoCtrls, &m_userValueCtrls, &m_passwordEchoCtrls, &m_passwordValueCtrls})
        removeValidatingTarget(list->takeAt(k));
    showTelnetWidget();
    rebuild();
}

void DeviceEditPage::showTelnetWidget()
{
    // Clearing comes before the protocol check, so a change away from Telnet leaves this part
    // empty.
    clearLoginRowsLater(m_telnetLayout);
    if (m_protocol != Protocol::telnet)
        return;
    m_telnetLayout->addWidget(new DeviceTelnetModeSelector(m_currentMode, [this](DeviceTelnetMode mode) { onTelnetModeChanged(mode); }));
    // Echo mode has a fixed echo mode, so there is nothing to choose.
    if (m_currentMode != DeviceTelnetMode::echo) {
        m_telnetLayout->addWidget(
            new DeviceTelnetEchoModeSelector(m_currentTelnetEchoMode, [this](DeviceTelnetEchoMode mode) { onTelnetEchoModeChanged(mode); }));
    }
    if (m_currentMode == DeviceTelnetMode::normal)
        m_telnetLayout->addWidget(normalTelnetWidget());
    else if (m_currentMode == DeviceTelnetMode::custom)
        m_telnetLayout->addWidget(customTelnetWidget());
}

QWidget* DeviceEditPage::normalTelnetWidget()
{
    auto* user = new UserInput({.usernameController = m_usernameCtrl, .passwordController = m_passwordCtrl, .onValidate = validator()});
    user->usernameInput()->setObjectName(QStringLiteral("device-username"));
    user->passwordInput()->setObjectName(QStringLiteral("device-password"));
    return user;
}

QWidget* DeviceEditPage::customTelnetWidget()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* successful = new NameInput({.label = QStringLiteral("Successful Echo:"),
        .controller = m_successfulEchoCtrl,
        .hint = QStringLiteral("successful Echo"),
        .required = true,
        .maxLength = 25,
        .onValidate = validator()});
    successful->setObjectName(QStringLiteral("device-successful-echo"));
    auto* unSuccessful = new NameInput({.label = QStringLiteral("UnSuccessful Echo:"),
        .controller = m_unSuccessfulEchoCtrl,
        .hint = QStringLiteral("UnSuccessful Echo"),
        .required = true,
        .maxLength = 25,
        .onValidate = validator()});
    unSuccessful->setObjectName(QStringLiteral("device-unsuccessful-echo"));
    column->addWidget(successful);
    column->addWidget(unSuccessful);

    // The button handlers below capture the row index by value. That holds because adding or
    // removing a row builds all rows again with fresh indexes.
    const qsizetype rows = m_userEchoCtrls.size();
    for (qsizetype k = 0; k < rows; ++k) {
        // Labels count from 1 and object names from 0: the first row reads "UserName Echo1" inside
        // "device-login-row-0".
        const QString number = QString::number(k + 1);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("device-login-row-%1").arg(k));
        auto* rowColumn = new QVBoxLayout(row);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        rowColumn->setSpacing(0);
        rowColumn->addWidget(thinDivider());

        auto* side = new QWidget;
        side->setFixedWidth(42);
        auto* sideColumn = new QVBoxLayout(side);
        sideColumn->setContentsMargins(0, 0, 0, 0);
        sideColumn->setSpacing(0);
        // A single row has no remove button, which keeps the form from being emptied through its
        // buttons; a gap takes its place.
        if (rows > 1) {
            ButtonBase* remove = UiButton::icon([this, k] { onItemRemove(k); }, QStringLiteral("icon-delete-setbtn"),
                {.height = 40,
                    .iconColor = QColor::fromRgba(loginRemoveColor),
                    .key = QStringLiteral("device-login-remove"),
                    .minWidth = 40,
                    .size = 32});
            remove->setRowEdit(ButtonBase::RowEdit::deletes);
            sideColumn->addWidget(remove);
        } else {
            sideColumn->addSpacing(32);
        }
        // Only the last row can add, so from the form a new row always lands at the end.
        if (k == rows - 1) {
            ButtonBase* add = UiButton::icon([this, k] { onItemAdd(k); }, QStringLiteral("icon-add-setbtn"),
                {.enabled = rows < ConfigLimits::maxDeviceCommands,
                    .height = 40,
                    .iconColor = Theme::current().primaryColor(),
                    .key = QStringLiteral("device-login-add"),
                    .minWidth = 40,
                    .size = 32});
            add->setRowEdit(ButtonBase::RowEdit::adds);
            sideColumn->addWidget(add);
        }
        sideColumn->addStretch(1);
        auto* user = new TelnetCustomInput({.echoLabel = QStringLiteral("UserName Echo") + number,
            .echoController = m_userEchoCtrls[k],
            .valueLabel = QStringLiteral("UserName Value") + number,
            .valueController = m_userValueCtrls[k],
            .trailing = side,
            .onValidate = validator()});
        user->echoInput()->setObjectName(QStringLiteral("device-login-user-echo"));
        user->valueInput()->setObjectName(QStringLiteral("device-login-user-value"));
        // As wide as the icon column beside the user-name pair, so that the password fields line
        // up under it.
        auto* spacer = new QWidget;
        spacer->setFixedSize(42, 40);
        auto* password = new TelnetCustomInput({.echoLabel = QStringLiteral("Password Echo") + number,
            .echoController = m_passwordEchoCtrls[k],
            .valueLabel = QStringLiteral("Password Value") + number,
            .valueController = m_passwordValueCtrls[k],
            .obscureValue = true,
            .trailing = spacer,
            .onValidate = validator()});
        password->echoInput()->setObjectName(QStringLiteral("device-login-password-echo"));
        password->valueInput()->setObjectName(QStringLiteral("device-login-password-value"));
        rowColumn->addWidget(user);
        rowColumn->addWidget(password);
        column->addWidget(row);
    }
    return box;
}

// Reads the form without changing it. Settings that the chosen protocol or mode does not use get
// neutral values rather than leftovers from hidden inputs: a device without Telnet is stored with
// an empty login, normal mode and accept.
TouchDevice DeviceEditPage::buildRecord() const
{
    const bool telnet = m_protocol == Protocol::telnet;
    TouchDevice::Options options{
        .name = m_nameCtrl->text(),
        .category = m_category,
        .ip = m_addressCtrl->text(),
        .port = m_portCtrl->text().toInt(),
        .protocol = m_protocol,
        .username = telnet ? m_usernameCtrl->text() : QString(),
        .password = telnet ? m_passwordCtrl->text() : QString(),
    };
    if (telnet && m_currentMode == DeviceTelnetMode::custom) {
        options.telnetMode = DeviceTelnetMode::custom;
        options.telnetEchoMode = m_currentTelnetEchoMode;
        options.successfulEcho = m_successfulEchoCtrl->text();
        options.unSuccessfulEcho = m_unSuccessfulEchoCtrl->text();
        // A prompt that repeats keeps the reply of its last row.
        for (qsizetype k = 0; k < m_userEchoCtrls.size(); ++k) {
            options.telnetUserNameMap.insert(m_userEchoCtrls[k]->text(), m_userValueCtrls[k]->text());
            options.telnetPasswordMap.insert(m_passwordEchoCtrls[k]->text(), m_passwordValueCtrls[k]->text());
        }
    } else if (telnet && m_currentMode == DeviceTelnetMode::echo) {
        options.telnetMode = DeviceTelnetMode::echo;
        options.telnetEchoMode = DeviceTelnetEchoMode::ignore;
        // Filled in above for any Telnet device, then emptied here because echo mode shows no
        // login fields.
        options.username.clear();
        options.password.clear();
    } else {
        options.telnetMode = DeviceTelnetMode::normal;
        options.telnetEchoMode = telnet ? m_currentTelnetEchoMode : DeviceTelnetEchoMode::accept;
    }
    return TouchDevice(std::move(options));
}

void DeviceEditPage::onSave()
{
    if (m_saved || !saveEnabled())
        return;
    // Set before the callback runs, so a second press of Save or Cancel during it does nothing.
    m_saved = true;
    TouchDevice record = buildRecord();
    // Stays null for a new device, whose record then keeps the command format and presets it was
    // constructed with.
    TouchDevice* device = m_uuid && m_config ? m_config->devices.find(*m_uuid) : nullptr;
    if (device) {
        record.commandFormat = device->commandFormat;
        if (m_protocol != Protocol::telnet || device->commandFormat == CommandFormat::ascii) {
            record.presetCommands = device->presetCommands;
        } else {
            // Telnet links speak ASCII only: the device and what its buttons send change over.
            record.commandFormat = CommandFormat::ascii;
            // Changes the presets inside the existing record, by reference. The copy below must
            // come after this loop, or the new record would pair the ASCII format with unconverted
            // commands.
            for (auto& [name, command] : device->presetCommands)
                command = convertCommandFormat(CommandFormat::ascii, command);
            record.presetCommands = device->presetCommands;
            // Buttons are found by the existing device's UUID, since the record built from the
            // form has a different one.
            DeviceReferences::convertCommands(*m_config, device->uuid, CommandFormat::ascii);
        }
    }
    Log::info(QStringLiteral("onSave:") + loggedRecord(record));
    if (m_onBack)
        m_onBack(std::move(record));
}

void DeviceEditPage::onCancel()
{
    if (m_saved)
        return;
    m_saved = true;
    // The empty result tells the receiver that there is no record to store.
    if (m_onBack)
        m_onBack(std::nullopt);
}

} // namespace panel::detail
