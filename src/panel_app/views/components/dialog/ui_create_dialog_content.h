#pragma once

#include "panel_app/domain/value/protocol.h"
#include "panel_app/platform/controller.h"
#include "panel_app/views/components/dialog/ui_dialog_content.h"
#include "panel_app/views/components/internal/editor_state.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace panel {

class ButtonBase;
class TextController;
class TouchConfig;

using CreatedCallback = std::function<void(std::shared_ptr<TouchConfig> config)>;

// The one way in to a new configuration: the create dialog, "Create a new
// configuration", 510 high. The callback receives the new configuration;
// the dialog closes 300 ms later. Its close button creates nothing.
void showCreatingDialog(CreatedCallback onCreated);

// The create dialog's step: 0 the choice of the way, 1 the maker's
// template, 2 a device of another maker. Registered while the dialog lives.
class UiCreateDialogContentLogic : public Controller {
    Q_OBJECT
public:
    int step() const { return m_step; }
    void changeStep(int step);

private:
    int m_step = 0;
};

namespace detail {

class CreateTemplatePage;
class CreateThirdPartyPage;
class TemplateBrowser;

// The title line above every step.
QLabel* buildCreateTitle(const QString& text);

} // namespace detail

// The content of the create dialog: three stacked steps, of which the two
// forms stay built (and keep what was typed) until the dialog closes.
class UiCreateDialogContent : public UiDialogContent {
    Q_OBJECT
public:
    explicit UiCreateDialogContent(CreatedCallback onCreated, QWidget* parent = nullptr);
    ~UiCreateDialogContent() override;

    UiCreateDialogContentLogic* logic() const { return m_logic; }
    detail::CreateTemplatePage* templatePage() const { return m_templatePage; }
    detail::CreateThirdPartyPage* thirdPartyPage() const { return m_thirdPartyPage; }

    // Hands the configuration to the callback, then closes the dialog 300 ms
    // later. Only the first call counts: a second Create (a double click,
    // Enter) while the dialog closes makes no second configuration.
    void onCreate(std::shared_ptr<TouchConfig> config);

private:
    void showStep();

    CreatedCallback m_onCreated;
    QPointer<UiCreateDialogContentLogic> m_logic;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_mainPage = nullptr;
    detail::CreateTemplatePage* m_templatePage = nullptr;
    detail::CreateThirdPartyPage* m_thirdPartyPage = nullptr;
    bool m_created = false;
};

namespace detail {

// Step 1: a template file of the maker's devices and an address for each.
class CreateTemplatePage : public QWidget, public EditorState {
    Q_OBJECT
public:
    CreateTemplatePage(std::function<void()> onBack, std::function<void(std::shared_ptr<TouchConfig>)> onCreate, QWidget* parent = nullptr);
    ~CreateTemplatePage() override;

    // A template read (none: it could not be read).
    void onTemplateLoaded(std::shared_ptr<TouchConfig> config);
    void onCreateTapped();

    TemplateBrowser* browser() const { return m_browser; }

protected:
    void rebuild() override;

private:
    void clearAddresses();
    void buildAddressFields();

    std::function<void()> m_onBack;
    std::function<void(std::shared_ptr<TouchConfig>)> m_onCreate;
    std::shared_ptr<TouchConfig> m_template;
    // The device's UUID and its address field's controller, in the template's order.
    QList<std::pair<QString, TextController*>> m_addresses;
    TemplateBrowser* m_browser = nullptr;
    QWidget* m_fields = nullptr;
    QVBoxLayout* m_fieldsLayout = nullptr;
    class EditorDialogScaffold* m_scaffold = nullptr;
};

// Step 2: one device of another maker.
class CreateThirdPartyPage : public QWidget, public EditorState {
    Q_OBJECT
public:
    CreateThirdPartyPage(std::function<void()> onBack, std::function<void(std::shared_ptr<TouchConfig>)> onCreate, QWidget* parent = nullptr);

    // The tour's reset and its demonstration fill.
    void onClear();
    void onReply();
    void onCreateTapped();
    void onProtocolChanged(Protocol protocol);

    std::optional<Protocol> protocol() const { return m_protocol; }
    TextController* nameText() const { return m_name; }
    TextController* addressText() const { return m_address; }
    TextController* portText() const { return m_port; }
    TextController* usernameText() const { return m_username; }
    TextController* passwordText() const { return m_password; }
    QWidget* userRow() const { return m_userRow; }
    // Whether Create may run: a protocol and every shown field valid.
    bool createEnabled() const;

protected:
    void rebuild() override;

private:
    std::function<void()> m_onBack;
    std::function<void(std::shared_ptr<TouchConfig>)> m_onCreate;
    TextController* m_name = nullptr;
    TextController* m_address = nullptr;
    TextController* m_port = nullptr;
    TextController* m_username = nullptr;
    TextController* m_password = nullptr;
    std::optional<Protocol> m_protocol;
    class ProtocolSelector* m_protocolSelector = nullptr;
    QWidget* m_userRow = nullptr;
    class EditorDialogScaffold* m_scaffold = nullptr;
};

} // namespace detail

} // namespace panel
