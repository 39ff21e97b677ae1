/*
 * Runs property animations whose length follows the application's animation scale, with a direct
 * path for a length of zero.
 */
#include "panel_app/platform/ui/animation.h"

#include "panel_app/platform/core/timings.h"

#include <QPropertyAnimation>

#include <algorithm>
#include <cmath>

namespace panel::Animation {

std::chrono::milliseconds scaled(std::chrono::milliseconds duration)
{
    const double scale = std::max(0.0, Timings::current().animationScale);
    // Rounds to whole milliseconds: 3 ms at scale 0.1 gives 0.3, so 0, and animate() then skips
    // the animation.
    return std::chrono::milliseconds(std::llround(static_cast<double>(duration.count()) * scale));
}

QPropertyAnimation* animate(QObject* target, const QByteArray& property, const QVariant& end, std::chrono::milliseconds duration,
    std::function<void()> onFinished)
{
    const auto length = scaled(duration);
    if (length.count() <= 0) {
        target->setProperty(property.constData(), end);
        if (onFinished)
            onFinished();
        return nullptr;
    }
    // With no start value set, it begins at the property's current value.
    auto* animation = new QPropertyAnimation(target, property, target);
    animation->setDuration(static_cast<int>(length.count()));
    animation->setEndValue(end);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // `target` is the context object, so the callback is dropped if the target dies first.
    QObject::connect(animation, &QAbstractAnimation::finished, target, [onFinished = std::move(onFinished)] {
        if (onFinished)
            onFinished();
    });
    // The animation deletes itself when it stops; a kept pointer dangles from then on.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

} // namespace panel::Animation
