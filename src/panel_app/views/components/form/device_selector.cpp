/*
 * Lets the user pick one of the open configuration's devices and shows whether the chosen one
 * takes hex commands. The constructor lays out the caption row and the tag, then hands over to
 * rebuild, which derives the error, the tag and the list from the device it is given. A pick goes
 * out through the callback and changes nothing here; the display follows when the owner calls
 * rebuild again.
 */
#include "panel_app/views/components/form/device_selector.h"

#include "panel_app/domain/device/open_devices.h"
#include "panel_app/views/components/form/labeled_dropdown.h"
#include "panel_app/views/components/form/ui_dropdown.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace panel::detail {

namespace {

QString rowLabel(const TouchDevice& device)
{
    return device.name + QStringLiteral(" (") + device.ip + QLatin1Char(')');
}

} // namespace

DeviceSelector::DeviceSelector(std::function<void(const TouchDevice&)> onChanged, std::optional<TouchDevice> device, DeviceSelectorOptions options,
    QWidget* parent)
    : QWidget(parent)
    , m_onChanged(std::move(onChanged))
    , m_options(std::move(options))
{
    m_body = new LabeledDropdown(m_options.label, true, m_options.boxWidth.value_or(360), LabeledDropdown::Messages::shown, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body);

    m_hexTag = new QLabel(QStringLiteral("HEX"));
    m_hexTag->setObjectName(QStringLiteral("device-hex-tag"));
    m_hexTag->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 97); font-size: 10px; border: 1px solid rgba(255, 255, 255, 31);"
                                           " border-radius: 4px; padding: 1px 4px;"));
    m_hexTag->hide();
    // The cast is unchecked: it relies on LabeledDropdown giving its body a grid layout. The
    // dropdown sits in cell (0, 0), so the tag must go to another cell.
    auto* grid = static_cast<QGridLayout*>(m_body->body()->layout());
    if (m_options.formatIsDisplayedBelow) {
        // Row 1 stays empty and serves as an 8 pixel gap between the list and the tag in row 2.
        grid->setRowMinimumHeight(1, 8);
        grid->addWidget(m_hexTag, 2, 0, Qt::AlignLeft | Qt::AlignTop);
    } else {
        grid->setColumnMinimumWidth(1, 10);
        auto* side = new QWidget;
        auto* sideLayout = new QVBoxLayout(side);
        sideLayout->setContentsMargins(0, 5, 0, 0);
        sideLayout->addWidget(m_hexTag, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(side, 0, 2, Qt::AlignLeft | Qt::AlignTop);
    }
    // The dropdown takes the first cell when it is built.
    rebuild(std::move(device));
}

void DeviceSelector::rebuild(std::optional<TouchDevice> device)
{
    QList<TouchDevice> devices = OpenDevices::current();
    // The sort is stable, so devices with equal names keep the order they have in the
    // configuration.
    std::stable_sort(devices.begin(), devices.end(), [](const TouchDevice& a, const TouchDevice& b) { return a.name < b.name; });

    const bool hex = device && device->commandFormat == CommandFormat::hex;
    std::optional<QString> error;
    if (!device)
        error = QStringLiteral("Required.");
    else if (hex && !m_options.enableHex)
        error = QStringLiteral("Device using hex format are not supported.");
    m_body->setError(error);
    m_hexTag->setVisible(hex);

    UiDropdown::LabelledList list{.hint = QStringLiteral("Select the target device"),
        .emptyText = QStringLiteral("No available devices"),
        .options = {.maxShownItems = 9, .width = m_options.boxWidth.value_or(360)}};
    // The field's text comes from the device passed in, not from the list. A device that is no
    // longer in the configuration is therefore still shown, with no row marked.
    if (device)
        list.valueLabel = rowLabel(*device);
    for (qsizetype i = 0; i < devices.size(); ++i) {
        list.labels << rowLabel(devices[i]);
        // A device is the same device by its UUID, whatever was edited since.
        if (device && !list.selected && devices[i].uuid == device->uuid)
            list.selected = i;
    }
    // The sorted list is captured by value, so a row's index still means the same device if the
    // configuration changes while the popup is open.
    list.onPicked = [devices, onChanged = m_onChanged](qsizetype index) {
        if (onChanged && index >= 0 && index < devices.size())
            onChanged(devices[index]);
    };
    m_body->build(UiDropdown::labelledList(std::move(list)));
}

} // namespace panel::detail
