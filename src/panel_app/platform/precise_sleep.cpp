#include "panel_app/platform/precise_sleep.h"

#include <QCoroTimer>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace panel {

QCoro::Task<> preciseSleep(std::chrono::milliseconds duration)
{
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    // A timer counts int milliseconds; a longer sleep waits as long as it can.
    timer.start(std::min(duration, std::chrono::milliseconds(std::numeric_limits<int>::max())));
    QCoro::Task<> waiting = qCoro(timer).waitForTimeout();
    co_await std::move(waiting);
}

} // namespace panel
