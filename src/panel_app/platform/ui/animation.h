#pragma once

#include <QByteArray>
#include <QVariant>

#include <chrono>
#include <functional>

class QObject;
class QPropertyAnimation;

namespace panel::Animation {

// `duration` times the animation scale of the timings (0 in tests).
std::chrono::milliseconds scaled(std::chrono::milliseconds duration);

// Moves `property` of `target` to `end` over the scaled duration and then
// calls `onFinished`. A scaled duration of 0 sets the value and calls
// `onFinished` at once, so tests see the end state without waiting. The
// animation (null when none was needed) belongs to `target`.
QPropertyAnimation* animate(QObject* target, const QByteArray& property, const QVariant& end, std::chrono::milliseconds duration,
    std::function<void()> onFinished = {});

} // namespace panel::Animation
