/*
 * Builds the dialog that makes a new configuration, either from a loaded template or from one
 * device typed in by hand. A step number, kept in a controller registered with the state
 * container, decides which page of the stack is shown: buttons change the step, and the content,
 * subscribed to the controller, swaps the page. Each form sets its Create button from the validity
 * of its fields, checks again when Create runs and hands a configuration to the content. The
 * content accepts the first one, passes it to the caller's callback and closes the dialog after a
 * short delay.
 */
#include "panel_app/views/components/dialog/ui_create_dialog_content.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/device/touch_device.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/form/address_input.h"
#include "panel_app/views/components/form/name_input.h"
#include "panel_app/views/components/form/port_input.h"
#include "panel_app/views/components/form/protocol_selector.h"
#include "panel_app/views/components/form/template_browser.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/form/ui_input.h"
#include "panel_app/views/components/form/ui_labeled.h"
#include "panel_app/views/components/form/user_input.h"
#include "panel_app/views/components/internal/editor_dialog_scaffold.h"
#include "panel_app/views/components/others/ui_button.h"
#include "panel_app/views/guide/app_guide_step.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace panel {

namespace {

constexpr auto closeDelay = 300ms;
constexpr int titleInset = 20;

} // namespace

void showCreatingDialog(CreatedCallback onCreated)
{
    auto* content = new UiCreateDialogContent(std::move(onCreated));
    UiDialog::edit(content, 510, QStringLiteral("Create a new configuration"));
}

void UiCreateDialogContentLogic::changeStep(int step)
{
    // Stored before update(), because showStep() reads the step back from here when the
    // subscribers are told.
    m_step = step;
    update();
}

namespace detail {

// The label is returned without a parent, so the caller has to place it in a widget tree; until
// then nothing owns it.
QLabel* buildCreateTitle(const QString& text)
{
    auto* title = new QLabel(text);
    title->setObjectName(QStringLiteral("create-step-title"));
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("color: #F2F2F2; font-size: 15px; background: transparent;"));
    // Inset alike on every step, whatever the step's own margins.
    title->setContentsMargins(titleInset, 10, titleInset, 0);
    return title;
}

} // namespace detail

UiCreateDialogContent::UiCreateDialogContent(CreatedCallback onCreated, QWidget* parent)
    : UiDialogContent(parent)
    , m_onCreated(std::move(onCreated))
{
    setObjectName(QStringLiteral("create-dialog"));
    // Every opening starts at the choice, with empty forms.
    m_logic = &StateContainer::instance().put(std::make_unique<UiCreateDialogContentLogic>());
    m_logic->subscribe(this, [this] { showStep(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);

    // The pages keep the callback made from this pointer. Once the controller is gone, Back does
    // nothing instead of reaching a deleted object.
    QPointer<UiCreateDialogContentLogic> logic = m_logic;
    auto back = [logic] {
        if (logic)
            logic->changeStep(0);
    };
    auto create = [this](std::shared_ptr<TouchConfig> config) { onCreate(std::move(config)); };
    m_templatePage = new detail::CreateTemplatePage(back, create);
    m_thirdPartyPage = new detail::CreateThirdPartyPage(back, create);
    m_stack->addWidget(m_templatePage);
    m_stack->addWidget(m_thirdPartyPage);
    // A stacked widget shows the first page added to it, here the template form, so the choice
    // page has to be brought up by hand for step 0.
    showStep();
}

UiCreateDialogContent::~UiCreateDialogContent()
{
    // Another dialog may have registered its own controller of this type in the meantime. Only the
    // one this dialog put there is removed.
    if (m_logic && StateContainer::instance().find<UiCreateDialogContentLogic>() == m_logic.data())
        StateContainer::instance().remove<UiCreateDialogContentLogic>();
}

// Steps 1 and 2 select forms that stay in the stack. Any other step, or a controller that no
// longer exists, leads to the choice page, which is built here on demand.
void UiCreateDialogContent::showStep()
{
    const int step = m_logic ? m_logic->step() : 0;
    if (step != 0 && m_mainPage) {
        // The choice is built only while it is shown.
        m_stack->removeWidget(m_mainPage);
        // The step is changed from a click on a button inside this page, so the page must outlive
        // that handler; deleting it directly would destroy the button while its own code runs.
        m_mainPage->deleteLater();
        m_mainPage = nullptr;
    }
    if (step == 1) {
        m_stack->setCurrentWidget(m_templatePage);
        return;
    }
    if (step == 2) {
        m_stack->setCurrentWidget(m_thirdPartyPage);
        return;
    }
    // The choice page already exists, so a repeated step 0 leaves it as it is.
    if (m_mainPage)
        return;
    m_mainPage = new QWidget;
    m_mainPage->setObjectName(QStringLiteral("create-main-page"));
    auto* layout = new QVBoxLayout(m_mainPage);
    layout->setContentsMargins(0, 0, 0, 20);
    layout->addWidget(detail::buildCreateTitle(QStringLiteral("Select the type of device or template you wish to start with")));
    QPointer<UiCreateDialogContentLogic> logic = m_logic;
    auto* pair = new QWidget;
    pair->setObjectName(QStringLiteral("create-choices"));
    auto* pairLayout = new QVBoxLayout(pair);
    pairLayout->setSpacing(20);
    ButtonBase* kestrova = UiButton::primary(
        [logic] {
            if (logic)
                logic->changeStep(1);
        },
        QStringLiteral("Kestrova Template"), {.height = 55, .key = QStringLiteral("create-template"), .minWidth = 208});
    ButtonBase* thirdParty = UiButton::primary(
        [logic] {
            if (logic)
                logic->changeStep(2);
        },
        QStringLiteral("Third Party Device"), {.height = 55, .key = QStringLiteral("create-third-party"), .minWidth = 208});
    pairLayout->addWidget(kestrova, 0, Qt::AlignHCenter);
    pairLayout->addWidget(thirdParty, 0, Qt::AlignHCenter);
    new AppGuideStep6(pair);
    // The guide's selection makes the same step change as a tap on the button, so both ways end in
    // showStep().
    new AppGuideStep7(thirdParty, {.onSelect = [logic] {
        if (logic)
            logic->changeStep(2);
    }});
    layout->addStretch(1);
    layout->addWidget(pair, 0, Qt::AlignCenter);
    layout->addStretch(1);
    // Inserting at 0 moves the two forms from indexes 0 and 1 to 1 and 2. Pages are selected by
    // widget, so the shift does not matter.
    m_stack->insertWidget(0, m_mainPage);
    m_stack->setCurrentWidget(m_mainPage);
}

void UiCreateDialogContent::onCreate(std::shared_ptr<TouchConfig> config)
{
    // A null configuration is turned away before the flag is set, so a valid one that follows is
    // still accepted.
    if (m_created || !config)
        return;
    // Set before the callback runs, so that a second Create arriving during the callback is
    // refused as well.
    m_created = true;
    if (m_onCreated)
        m_onCreated(std::move(config));
    QPointer<UiCreateDialogContent> self(this);
    // With the content as the timer's context, the pending close is dropped if the content is
    // destroyed before the delay ends.
    QTimer::singleShot(closeDelay, this, [self] {
        if (self)
            UiDialog::close(self);
    });
}

namespace detail {

// ---- Step 1 ----

CreateTemplatePage::CreateTemplatePage(std::function<void()> onBack, std::function<void(std::shared_ptr<TouchConfig>)> onCreate, QWidget* parent)
    : QWidget(parent)
    , m_onBack(std::move(onBack))
    , m_onCreate(std::move(onCreate))
{
    setObjectName(QStringLiteral("create-template-page"));

    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(20, 0, 20, 0);

    // The browser and the scaffold hold on to these callbacks, so each one checks that the page
    // still exists before calling into it.
    QPointer<CreateTemplatePage> self(this);
    m_browser = new TemplateBrowser({.onLoaded = [self](std::shared_ptr<TouchConfig> config) {
        if (self)
            self->onTemplateLoaded(std::move(config));
    }});
    bodyLayout->addWidget(m_browser);

    // Stays empty until a template is loaded; buildAddressFields() empties and refills its layout
    // for each template after that.
    m_fields = new QWidget;
    m_fieldsLayout = new QVBoxLayout(m_fields);
    m_fieldsLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(m_fields);
    bodyLayout->addStretch(1);

    m_scaffold = new EditorDialogScaffold({
        .body = body,
        .cancelLabel = QStringLiteral("Back"),
        .submitLabel = QStringLiteral("Create"),
        .submitEnabled = false,
        .onCancel =
            [self] {
                if (self && self->m_onBack)
                    self->m_onBack();
            },
        .onSubmit =
            [self] {
                if (self)
                    self->onCreateTapped();
            },
        .header = buildCreateTitle(QStringLiteral("Kestrova Template")),
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
}

CreateTemplatePage::~CreateTemplatePage()
{
    // The address fields go before the editor state's own disposal.
    clearAddresses();
}

// Takes the controllers out of validation as well as out of the list, so that an address belonging
// to a replaced template no longer has a say in enabled().
void CreateTemplatePage::clearAddresses()
{
    for (auto& [uuid, controller] : m_addresses)
        removeValidatingTarget(controller);
    m_addresses.clear();
}

// The order matters: old controllers leave validation first, the fields are then built from the
// new list, and rebuild() judges the result last. A null configuration ends with no address fields
// and Create disabled.
void CreateTemplatePage::onTemplateLoaded(std::shared_ptr<TouchConfig> config)
{
    m_template = std::move(config);
    clearAddresses();
    if (m_template) {
        // Each controller starts from the address stored in the template, so the user only edits
        // those that differ.
        for (const auto& [uuid, device] : m_template->devices)
            m_addresses.append({uuid, new TextController(device.ip, this)});
    }
    buildAddressFields();
    rebuild();
}

void CreateTemplatePage::buildAddressFields()
{
    // takeAt() hands over the layout item, which must be deleted here. The widget is not owned by
    // the item and goes separately, once control is back in the event loop.
    while (QLayoutItem* item = m_fieldsLayout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    if (!m_template)
        return;
    for (const auto& [uuid, controller] : m_addresses) {
        // A UUID that finds no device gives a label with an empty name instead of a null
        // dereference.
        const TouchDevice* device = m_template->devices.find(uuid);
        auto* field = new AddressInput({
            .label = QStringLiteral("IP Address for \"%1\":").arg(device ? device->name : QString()),
            .controller = controller,
            .onValidate = validator(),
        });
        field->setObjectName(QStringLiteral("template-address-") + uuid);
        m_fieldsLayout->addWidget(field);
    }
}

void CreateTemplatePage::rebuild()
{
    // The template is tested too, because without one there is nothing to create, whatever
    // enabled() answers.
    m_scaffold->setSubmitEnabled(m_template && enabled());
}

void CreateTemplatePage::onCreateTapped()
{
    if (!m_template || !enabled())
        return;
    // The addresses are written into the loaded template itself, not into a copy, and the callback
    // receives that same object.
    for (const auto& [uuid, controller] : m_addresses) {
        if (TouchDevice* device = m_template->devices.find(uuid))
            device->ip = controller->text();
    }
    if (m_onCreate)
        m_onCreate(m_template);
}

// ---- Step 2 ----

CreateThirdPartyPage::CreateThirdPartyPage(std::function<void()> onBack, std::function<void(std::shared_ptr<TouchConfig>)> onCreate, QWidget* parent)
    : QWidget(parent)
    , m_onBack(std::move(onBack))
    , m_onCreate(std::move(onCreate))
{
    setObjectName(QStringLiteral("create-third-party-page"));
    m_name = new TextController(this);
    m_address = new TextController(this);
    m_port = new TextController(this);
    m_username = new TextController(this);
    m_password = new TextController(this);

    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(20, 0, 20, 0);
    auto* name = new NameInput({.label = QStringLiteral("Device Name:"),
        .controller = m_name,
        .hint = QStringLiteral("Input the device name"),
        .required = true,
        .trim = true,
        .maxLength = 50,
        .onValidate = validator()});
    name->setObjectName(QStringLiteral("create-device-name"));
    auto* address = new AddressInput({.label = QStringLiteral("Address:"), .controller = m_address, .onValidate = validator()});
    address->setObjectName(QStringLiteral("create-device-address"));
    auto* port = new PortInput({.label = QStringLiteral("Port:"), .controller = m_port, .onValidate = validator()});
    port->setObjectName(QStringLiteral("create-device-port"));
    QPointer<CreateThirdPartyPage> self(this);
    m_protocolSelector = new ProtocolSelector(
        [self](Protocol protocol) {
            if (self)
                self->onProtocolChanged(protocol);
        },
        std::nullopt);
    m_protocolSelector->setObjectName(QStringLiteral("create-device-protocol"));
    m_userRow = new UserInput({.usernameController = m_username, .passwordController = m_password, .onValidate = validator()});
    m_userRow->setObjectName(QStringLiteral("create-device-login"));
    bodyLayout->addWidget(name);
    bodyLayout->addWidget(address);
    bodyLayout->addWidget(port);
    bodyLayout->addWidget(m_protocolSelector);
    bodyLayout->addWidget(m_userRow);
    bodyLayout->addStretch(1);
    // No protocol is chosen at first, so the login row starts hidden; onProtocolChanged() shows it
    // for telnet.
    m_userRow->setVisible(false);

    m_scaffold = new EditorDialogScaffold({
        .body = body,
        .cancelLabel = QStringLiteral("Back"),
        .submitLabel = QStringLiteral("Create"),
        .submitEnabled = false,
        .onCancel =
            [self] {
                if (self && self->m_onBack)
                    self->m_onBack();
            },
        .onSubmit =
            [self] {
                if (self)
                    self->onCreateTapped();
            },
        .header = buildCreateTitle(QStringLiteral("Third Party Device")),
        .submitWrapper = [self](QWidget*, ButtonBase* submit) -> QWidget* {
            // The wrapper serves to get hold of the submit button for the guide. Its create action
            // runs through onCreateTapped(), so the tour meets the same checks as a tap.
            new AppGuideStep9(submit,
                {
                    .onCreate =
                        [self] {
                            if (self)
                                self->onCreateTapped();
                        },
                    .onFill =
                        [self] {
                            if (self)
                                self->onReply();
                        },
                });
            return nullptr;
        },
    });
    new AppGuideStep8(m_scaffold,
        {
            .onReturn =
                [self] {
                    if (self && self->m_onBack)
                        self->m_onBack();
                },
            .onClear =
                [self] {
                    if (self)
                        self->onClear();
                },
        });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
}

void CreateThirdPartyPage::onProtocolChanged(Protocol protocol)
{
    // An empty protocol compares unequal to any value, so the first choice gets through, while
    // choosing the current one again changes nothing.
    if (m_protocol == protocol)
        return;
    m_protocol = protocol;
    m_protocolSelector->rebuild(m_protocol);
    // Hiding the row keeps its text: a switch from telnet to udp and back shows the login as it
    // was typed.
    m_userRow->setVisible(m_protocol == Protocol::telnet);
    rebuild();
}

void CreateThirdPartyPage::onClear()
{
    for (TextController* controller : {m_name, m_address, m_port, m_username, m_password})
        controller->setText(QString());
    // Back to no protocol rather than to a default one, so Create stays disabled until a protocol
    // is chosen again.
    m_protocol.reset();
    m_protocolSelector->rebuild(m_protocol);
    m_userRow->setVisible(false);
    rebuild();
}

void CreateThirdPartyPage::onReply()
{
    // The tour's demonstration device: sample text only, never sent anywhere
    // by the tour itself.
    m_name->setText(QStringLiteral("Demo Device"));
    m_address->setText(QStringLiteral("192.168.1.2"));
    m_port->setText(QStringLiteral("23"));
    m_username->setText(QStringLiteral("demo"));
    m_password->setText(QStringLiteral("804975"));
    onProtocolChanged(Protocol::telnet);
    // Needed although onProtocolChanged() ends with the same call: if telnet was already chosen,
    // that method returns early and the button would not be refreshed from here.
    rebuild();
}

bool CreateThirdPartyPage::createEnabled() const
{
    if (!m_protocol)
        return false;
    if (*m_protocol == Protocol::telnet)
        return enabled();
    // The login row is hidden for the other protocols, so its two controllers are left out.
    // Otherwise an empty user name the user cannot see could keep Create disabled.
    return enabledFilter({m_username, m_password});
}

void CreateThirdPartyPage::rebuild()
{
    m_scaffold->setSubmitEnabled(createEnabled());
}

void CreateThirdPartyPage::onCreateTapped()
{
    // The guide can call this without the button, so its enabled state is no guarantee. The check
    // also ensures that the protocol holds a value before it is dereferenced below.
    if (!createEnabled())
        return;
    // The login fields may still hold text from an earlier telnet choice. For any other protocol
    // the device gets empty strings instead, so hidden input does not end up in the configuration.
    const bool telnet = m_protocol == Protocol::telnet;
    TouchDevice device({
        .name = m_name->text(),
        .ip = m_address->text(),
        .port = m_port->text().toInt(),
        .protocol = *m_protocol,
        .username = telnet ? m_username->text() : QString(),
        .password = telnet ? m_password->text() : QString(),
    });
    OrderedMap<TouchDevice> devices;
    // The new configuration holds this single device, filed under its own UUID.
    devices.insert(device.uuid, device);
    if (m_onCreate)
        m_onCreate(std::make_shared<TouchConfig>(TouchConfig::Options{.devices = std::move(devices)}));
}

} // namespace detail

} // namespace panel
