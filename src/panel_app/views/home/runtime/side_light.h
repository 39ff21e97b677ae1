#pragma once

#include <functional>

namespace panel {

struct TouchColor;

// The panel's side light, lit in a held source's colour. Unset operations
// do nothing.
struct SideLight {
    std::function<void(const TouchColor& color)> turnOn;
    std::function<void()> turnOff;
};

} // namespace panel
