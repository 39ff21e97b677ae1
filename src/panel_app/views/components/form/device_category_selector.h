#pragma once

#include "panel_app/domain/value/device_category.h"

#include <QWidget>

#include <functional>

namespace panel::detail {

class LabeledDropdown;

// "Device Type:" (required) over the list of the nine categories; the owner
// builds it again with the chosen category.
class DeviceCategorySelector : public QWidget {
    Q_OBJECT
public:
    DeviceCategorySelector(std::function<void(DeviceCategory)> onChanged, DeviceCategory category, QWidget* parent = nullptr);

    void rebuild(DeviceCategory category);

    LabeledDropdown* body() const { return m_body; }

private:
    std::function<void(DeviceCategory)> m_onChanged;
    LabeledDropdown* m_body = nullptr;
};

} // namespace panel::detail
