#pragma once

#include "panel_app/domain/json/json_fwd.h"
#include "panel_app/domain/value/touch_button_type.h"

namespace panel {

// The interface of every button record. Buttons are shared mutable objects
// (std::shared_ptr) and have no equality of their own: two buttons are equal
// only when they are the same object, which is what the routed-sink sets and
// the views rely on. A copy is made through the JSON form
// (TouchButtonFactory::copy), never by copying the object, so that run-time
// state starts empty in every copy.
class ITouchButton {
public:
    virtual ~ITouchButton() = default;
    ITouchButton(const ITouchButton&) = delete;
    ITouchButton& operator=(const ITouchButton&) = delete;

    virtual TouchButtonType type() const = 0;
    // Run-time state is never written.
    virtual Json toJson() const = 0;

protected:
    ITouchButton() = default;
};

} // namespace panel
