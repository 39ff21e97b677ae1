#include "panel_app/views/home/runtime/periodic_timer.h"

#include <QTimer>

#include <algorithm>
#include <limits>

namespace panel {

std::unique_ptr<QTimer> periodicTimer(std::chrono::milliseconds interval, QObject* context, std::function<void()> onTick)
{
    auto timer = std::make_unique<QTimer>();
    // The periods are whole seconds: a coarse timer would fire up to 5 % early.
    timer->setTimerType(Qt::PreciseTimer);
    // A timer counts int milliseconds; a longer period waits as long as it can.
    timer->setInterval(std::min(interval, std::chrono::milliseconds(std::numeric_limits<int>::max())));
    QObject::connect(timer.get(), &QTimer::timeout, context, std::move(onTick));
    timer->start();
    return timer;
}

} // namespace panel
