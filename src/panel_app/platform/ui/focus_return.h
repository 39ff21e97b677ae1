#pragma once

#include <functional>

namespace panel {

// Keeps the keyboard with the window that opened a window of its own (a
// file dialog). Some window managers give the keyboard back to no window,
// or to one whose focused widget has meanwhile been hidden; the keys then
// go nowhere, or to a widget nobody sees.
namespace FocusReturn {

// Notes the active window and its focused widget. What it gives, called
// once the other window has gone, activates that window again and puts its
// focus back on that widget if it is still shown and may take input, else
// on the first widget of the in-window dialog on top.
std::function<void()> remember();

} // namespace FocusReturn
} // namespace panel
