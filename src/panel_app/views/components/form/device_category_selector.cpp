/*
 * Puts a required, captioned dropdown over the values of DeviceCategory; the caption row is made
 * once, each rebuild replaces the dropdown inside it, and the chosen category is not stored here
 * but handed in again by the owner.
 */
#include "panel_app/views/components/form/device_category_selector.h"

#include "panel_app/domain/value/enum_labels.h"
#include "panel_app/views/components/form/labeled_dropdown.h"
#include "panel_app/views/components/form/ui_dropdown.h"

#include <QVBoxLayout>

namespace panel::detail {

DeviceCategorySelector::DeviceCategorySelector(std::function<void(DeviceCategory)> onChanged, DeviceCategory category, QWidget* parent)
    : QWidget(parent)
    , m_onChanged(std::move(onChanged))
{
    m_body = new LabeledDropdown(QStringLiteral("Device Type:"), true, 360, LabeledDropdown::Messages::none, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body);
    rebuild(category);
}

void DeviceCategorySelector::rebuild(DeviceCategory category)
{
    const auto values = enumValues<DeviceCategory>();
    // The callback is copied into the list, so a pick does not reach back through this widget.
    // With an empty callback a pick reports nothing.
    m_body->build(UiDropdown::list<DeviceCategory>(
        QStringLiteral("Select category"), QStringLiteral("No available categories"), nullptr, category,
        [](const DeviceCategory& value) { return enumLabel(value); }, QList<DeviceCategory>(values.begin(), values.end()),
        [onChanged = m_onChanged](const DeviceCategory& value) {
            if (onChanged)
                onChanged(value);
        },
        {.maxShownItems = 7, .width = 360}));
}

} // namespace panel::detail
