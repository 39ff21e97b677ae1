#pragma once

#include "panel_app/views/components/form/radio_button.h"

#include <functional>
#include <optional>

namespace panel::UiSelector {

struct RadioOptions {
    bool enabled = true;
};

// One radio button standing for `value`, marked when it equals
// `groupValue`. A press on it or on its label calls `onChanged(value)` when
// enabled; disabled, nothing reacts and the pointer shows the forbidden
// cursor. It never marks itself: the owner builds it again with the value
// it has chosen.
template<typename T>
RadioButton* radio(const std::optional<T>& groupValue, const std::optional<QString>& label, std::function<void(const T&)> onChanged, const T& value,
    RadioOptions options = {})
{
    auto* button = new RadioButton;
    button->setSelected(groupValue && *groupValue == value);
    button->setLabel(label);
    button->setButtonEnabled(options.enabled);
    if (onChanged)
        button->setPressAction([onChanged = std::move(onChanged), value] { onChanged(value); });
    return button;
}

} // namespace panel::UiSelector
