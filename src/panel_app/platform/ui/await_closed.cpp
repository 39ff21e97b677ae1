#include "panel_app/platform/ui/await_closed.h"

#include <QCoroTimer>

namespace panel {

QCoro::Task<> awaitClosed(OverlayHandle entry, std::chrono::milliseconds step)
{
    // The handle guards its host itself, so it stays safe across the waits.
    while (entry.isOpen())
        co_await QCoro::sleepFor(step);
}

} // namespace panel
