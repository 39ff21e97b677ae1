#pragma once

#include <chrono>
#include <functional>
#include <memory>

class QObject;
class QTimer;

namespace panel {

// A started timer that runs `onTick` in `context` every `interval`, precisely.
std::unique_ptr<QTimer> periodicTimer(std::chrono::milliseconds interval, QObject* context, std::function<void()> onTick);

} // namespace panel
