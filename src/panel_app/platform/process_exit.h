#pragma once

#include <functional>

namespace panel {

// Ends the program: the event loop stops and the runner's exit work runs.
// Tests put a handler of their own in its place.
namespace ProcessExit {
using Handler = std::function<void(int code)>;
void exit(int code);
// None puts the real exit back.
void setHandler(Handler handler);
} // namespace ProcessExit

} // namespace panel
