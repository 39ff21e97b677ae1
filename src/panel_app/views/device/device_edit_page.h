#pragma once

#include "panel_app/domain/device/touch_device.h"
#include "panel_app/views/components/internal/editor_state.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace panel {

class TextController;
class TouchConfig;

namespace detail {

class DeviceCategorySelector;
class DeviceTelnetEchoModeSelector;
class DeviceTelnetModeSelector;
class EditorDialogScaffold;
class ProtocolSelector;

// The form of one device: name, type, address, port, protocol and Telnet
// login. Save builds a new record from the form (a new UUID, which the
// dialog drops when it copies an edit into the existing record) and hands it
// to `onBack`; Cancel hands none. It changes the edited record itself in one
// case only: a HEX device saved with Telnet, which speaks ASCII only, has its
// presets and the commands its buttons send converted to ASCII.
//
// Keys: "device-name-input", "device-address-input", "device-port-input",
// the selectors' own, "device-telnet" (the Telnet part), "device-username",
// "device-password", "device-successful-echo", "device-unsuccessful-echo",
// and per custom row k (from 0) "device-login-row-k" holding
// "device-login-user-echo", "device-login-user-value",
// "device-login-password-echo", "device-login-password-value",
// "device-login-remove" and, on the last row, "device-login-add".
class DeviceEditPage : public QWidget, public EditorState {
    Q_OBJECT
public:
    using OnBack = std::function<void(std::optional<TouchDevice> result)>;

    // `uuid` names the device of `config` to edit; none adds one.
    DeviceEditPage(std::shared_ptr<TouchConfig> config, std::optional<QString> uuid, OnBack onBack, QWidget* parent = nullptr);
    ~DeviceEditPage() override;

    void onDeviceCategoryChanged(DeviceCategory category);
    void onProtocolChanged(Protocol protocol);
    void onTelnetModeChanged(DeviceTelnetMode mode);
    void onTelnetEchoModeChanged(DeviceTelnetEchoMode mode);
    void onItemAdd(qsizetype k);
    void onItemRemove(qsizetype k);

    bool saveEnabled() const;
    void onSave();
    void onCancel();

    DeviceCategory category() const { return m_category; }
    Protocol protocol() const { return m_protocol; }
    DeviceTelnetMode telnetMode() const { return m_currentMode; }
    DeviceTelnetEchoMode telnetEchoMode() const { return m_currentTelnetEchoMode; }
    qsizetype loginRowCount() const { return m_userEchoCtrls.size(); }
    EditorDialogScaffold* scaffold() const { return m_scaffold; }

protected:
    void rebuild() override;

private:
    struct LoginRow;
    TextController* newController(const QString& text = {});
    void showTelnetWidget();
    QWidget* normalTelnetWidget();
    QWidget* customTelnetWidget();
    QList<TextController*> customRequired() const;
    void forgetCustomRequired();
    TouchDevice buildRecord() const;

    std::shared_ptr<TouchConfig> m_config;
    std::optional<QString> m_uuid;
    OnBack m_onBack;

    TextController* m_nameCtrl = nullptr;
    TextController* m_addressCtrl = nullptr;
    TextController* m_portCtrl = nullptr;
    TextController* m_usernameCtrl = nullptr;
    TextController* m_passwordCtrl = nullptr;
    TextController* m_successfulEchoCtrl = nullptr;
    TextController* m_unSuccessfulEchoCtrl = nullptr;
    QList<TextController*> m_userEchoCtrls;
    QList<TextController*> m_userValueCtrls;
    QList<TextController*> m_passwordEchoCtrls;
    QList<TextController*> m_passwordValueCtrls;
    DeviceCategory m_category = DeviceCategory::other;
    Protocol m_protocol = Protocol::telnet;
    DeviceTelnetMode m_currentMode = DeviceTelnetMode::normal;
    DeviceTelnetEchoMode m_currentTelnetEchoMode = DeviceTelnetEchoMode::accept;

    EditorDialogScaffold* m_scaffold = nullptr;
    DeviceCategorySelector* m_categorySelector = nullptr;
    ProtocolSelector* m_protocolSelector = nullptr;
    QWidget* m_telnet = nullptr;
    QVBoxLayout* m_telnetLayout = nullptr;
    bool m_saved = false;
};

} // namespace detail
} // namespace panel
