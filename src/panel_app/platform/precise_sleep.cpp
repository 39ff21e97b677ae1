#include "panel_app/platform/precise_sleep.h"

#include <QCoroTimer>
#include <QTimer>

namespace panel {

QCoro::Task<> preciseSleep(std::chrono::milliseconds duration)
{
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(duration);
    QCoro::Task<> waiting = qCoro(timer).waitForTimeout();
    co_await std::move(waiting);
}

} // namespace panel
