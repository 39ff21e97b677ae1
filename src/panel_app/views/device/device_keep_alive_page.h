#pragma once

#include "panel_app/platform/core/observable.h"
#include "panel_app/views/components/internal/editor_state.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace panel {

class TextController;
class TouchConfig;
class TouchDevice;

namespace detail {

class EditorDialogScaffold;

// A device's keep-alive: the interval (5 to 60 s, by a slider) and the
// activation command. Save writes both into the device record; Cancel
// changes nothing; `onBack` follows either way. An interval a file holds
// outside 5 to 60 is shown as it is and kept unless the slider moves.
//
// Keys: "keep-alive-interval" (the "30s" text), "keep-alive-slider",
// "keep-alive-command".
class DeviceKeepAlivePage : public QWidget, public EditorState {
    Q_OBJECT
public:
    static constexpr int minInterval = 5;
    static constexpr int maxInterval = 60;

    DeviceKeepAlivePage(std::shared_ptr<TouchConfig> config, QString uuid, std::function<void()> onBack, QWidget* parent = nullptr);
    ~DeviceKeepAlivePage() override;

    // The slider's position for the interval, within 0 and 1.
    double delayIntervalRate() const;
    void onDelayIntervalChanged(double position);
    void onSave();
    void onCancel();

    int interval() const { return m_interval; }
    EditorDialogScaffold* scaffold() const { return m_scaffold; }

protected:
    void rebuild() override;

private:
    std::shared_ptr<TouchConfig> m_config;
    QString m_uuid;
    std::function<void()> m_onBack;
    std::unique_ptr<TouchDevice> m_device;
    int m_interval = minInterval;
    TextController* m_keepAliveCmd = nullptr;
    Observable<double> m_position;

    EditorDialogScaffold* m_scaffold = nullptr;
    QLabel* m_intervalText = nullptr;
};

} // namespace detail
} // namespace panel
