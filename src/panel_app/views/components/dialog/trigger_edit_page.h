#pragma once

#include "panel_app/domain/device/touch_device.h"
#include "panel_app/domain/value/protocol.h"
#include "panel_app/platform/core/observable.h"
#include "panel_app/views/components/internal/editor_state.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace panel {

class ButtonBase;
class TextController;
class TouchConfig;
class Trigger;

namespace detail {

class EditorDialogScaffold;

// The form of one trigger, the editor page of the trigger dialog. It changes
// no record: Save hands a new trigger built from the form to `onBack`, which
// stores it or copies it into the edited one; Cancel hands none.
class TriggerEditPage : public QWidget, public EditorState {
    Q_OBJECT
public:
    using Back = std::function<void(std::shared_ptr<Trigger> result)>;

    static constexpr int maxRows = 5;
    static constexpr int maxDelay = 30; // seconds

    // `trigger` none: a new trigger. `config` is the open configuration: its
    // devices fill the rows, its triggers hold the ports already taken.
    TriggerEditPage(std::shared_ptr<const TouchConfig> config, std::shared_ptr<const Trigger> trigger, Back onBack, QWidget* parent = nullptr);
    ~TriggerEditPage() override;

    // The rows of device commands.
    void onDeviceChanged(const TouchDevice& device, int k);
    // A new empty row after row k (-1: at the top).
    void onStatusAdd(int k, bool redraw = true);
    void onStatusRemove(int k);
    void onDelayIntervalChanged(double position, int k);

    // Whether Save is enabled: every reported field valid and at least one row.
    bool saveEnabled() const;
    void onSave();
    void onBack();

    bool showUserInput() const { return m_protocol == Protocol::telnet; }
    bool showPasswordInput() const { return m_protocol == Protocol::telnet; }

    Protocol protocol() const { return m_protocol; }
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    std::optional<TouchDevice> rowDevice(int k) const { return m_rows.at(k).device; }
    int rowDelay(int k) const { return m_rows.at(k).delay; }
    TextController* rowCommand(int k) const { return m_rows.at(k).command; }

    TextController* nameText() const { return m_name; }
    TextController* commandText() const { return m_command; }
    TextController* addressText() const { return m_address; }
    TextController* portText() const { return m_port; }
    TextController* usernameText() const { return m_username; }
    TextController* passwordText() const { return m_password; }

protected:
    void rebuild() override;

private:
    struct Row {
        std::optional<TouchDevice> device;
        TextController* command = nullptr;
        TextController* desc = nullptr;
        int delay = 0;
        // The slider's position; on the heap so that moving rows keeps it.
        std::shared_ptr<Observable<double>> position;
    };

    QWidget* buildHead();
    void buildRows();
    QWidget* buildRow(int k);
    void scrollToEndSoon();

    std::shared_ptr<const TouchConfig> m_config;
    std::shared_ptr<const Trigger> m_trigger;
    Back m_onBack;
    bool m_done = false;
    TextController* m_name = nullptr;
    TextController* m_command = nullptr;
    TextController* m_address = nullptr;
    TextController* m_port = nullptr;
    TextController* m_username = nullptr;
    TextController* m_password = nullptr;
    Protocol m_protocol = Protocol::udp;
    std::vector<Row> m_rows;

    EditorDialogScaffold* m_scaffold = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QPointer<QWidget> m_rowsView;
};

} // namespace detail
} // namespace panel
