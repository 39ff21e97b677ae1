/*
 * Edits a device's survival interval and activation command. The slider works with a position from
 * 0 to 1, while the whole seconds in m_interval are what the label shows and saving stores. The
 * form is filled from a copy of the device; saving finds the live record by UUID and writes just
 * these two values into it. Saving and cancelling both end in the same callback.
 */
#include "panel_app/views/device/device_keep_alive_page.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/device/touch_device.h"
#include "panel_app/views/components/form/command_test_input.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/form/ui_labeled.h"
#include "panel_app/views/components/form/ui_slider.h"
#include "panel_app/views/components/internal/dialog_content.h"
#include "panel_app/views/components/internal/editor_dialog_scaffold.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace panel::detail {

DeviceKeepAlivePage::DeviceKeepAlivePage(std::shared_ptr<TouchConfig> config, QString uuid, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent)
    , m_config(std::move(config))
    , m_uuid(std::move(uuid))
    , m_onBack(std::move(onBack))
{
    const TouchDevice* device = m_config ? m_config->devices.find(m_uuid) : nullptr;
    // The field's preset menu and format check read a copy: the record may
    // move in its map while the page is shown.
    m_device = device ? std::make_unique<TouchDevice>(*device) : std::make_unique<TouchDevice>();
    m_interval = m_device->survivalInterval;
    m_keepAliveCmd = new TextController(m_device->activateCommands, this);
    // Set before the slider is built, which receives a pointer to this value.
    m_position.set(delayIntervalRate());

    auto* intervalBox = new QWidget;
    auto* intervalColumn = new QVBoxLayout(intervalBox);
    intervalColumn->setContentsMargins(0, 0, 0, 0);
    intervalColumn->setSpacing(5);
    m_intervalText = new QLabel;
    m_intervalText->setObjectName(QStringLiteral("keep-alive-interval"));
    m_intervalText->setStyleSheet(QStringLiteral("color: #D9D9D9; font-size: 18px; font-weight: 600; margin-left: 10px;"));
    intervalColumn->addWidget(m_intervalText);
    auto* slider = new UiSlider({.value = &m_position, .width = 360, .onChanged = [this](double position) { onDelayIntervalChanged(position); }});
    slider->setObjectName(QStringLiteral("keep-alive-slider"));
    intervalColumn->addWidget(slider);
    auto* interval = new UiLabeled({.label = QStringLiteral("Survival interval:"), .child = intervalBox, .width = 370, .required = true});

    // Checked against the device's format; its Test sends the text once.
    auto* command = new CommandTestInput({.device = *m_device,
        .controller = m_keepAliveCmd,
        .label = QStringLiteral("Set Activation Command:"),
        .required = false,
        .onValidate = validator()});
    command->setObjectName(QStringLiteral("keep-alive-command"));

    auto* body = new DialogContent({.children = {interval, command}, .width = 370, .padding = QMargins(0, 20, 0, 20)});
    m_scaffold
        = new EditorDialogScaffold({.body = body, .submitEnabled = enabled(), .onCancel = [this] { onCancel(); }, .onSubmit = [this] { onSave(); }});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    // The label has no text until this call, which needs both the label and the scaffold to exist.
    rebuild();
}

DeviceKeepAlivePage::~DeviceKeepAlivePage()
{
    // The controller is a child of the page and still exists here; QWidget deletes it after this
    // body.
    dispose();
}

// The reverse of onDelayIntervalChanged(): 33 s in the range 5 to 60 gives 28 / 55, about 0.51.
// Both sides are converted to double first, as whole-number division would drop the fraction.
double DeviceKeepAlivePage::delayIntervalRate() const
{
    // A stored interval outside the range shows at the nearer end.
    const double rate = double(m_interval - minInterval) / double(maxInterval - minInterval);
    return std::clamp(rate, 0.0, 1.0);
}

void DeviceKeepAlivePage::onDelayIntervalChanged(double position)
{
    // Halves away from zero: the middle (27.5) gives 28, so 33 s.
    const int interval = minInterval + static_cast<int>(std::lround((maxInterval - minInterval) * std::clamp(position, 0.0, 1.0)));
    // One second covers about 1/55 of the track, so many small moves round to the same value and
    // need no refresh.
    if (interval == m_interval)
        return;
    m_interval = interval;
    rebuild();
}

void DeviceKeepAlivePage::rebuild()
{
    m_intervalText->setText(QString::number(m_interval) + QLatin1Char('s'));
    m_scaffold->setSubmitEnabled(enabled());
}

void DeviceKeepAlivePage::onSave()
{
    if (!enabled())
        return;
    // The record is looked up anew because it may have been moved or removed while the page was
    // open. If it is gone, nothing is written, yet the callback still closes the edit.
    if (TouchDevice* device = m_config ? m_config->devices.find(m_uuid) : nullptr) {
        device->activateCommands = m_keepAliveCmd->text();
        device->survivalInterval = m_interval;
    }
    if (m_onBack)
        m_onBack();
}

// Nothing needs undoing, since the edits so far touched only the page's own members.
void DeviceKeepAlivePage::onCancel()
{
    if (m_onBack)
        m_onBack();
}

} // namespace panel::detail
