/*
 * Adds the clock's two parts: 2 s and 500000000 ns give 2.5.
 */
#include "panel_app/platform/core/thread_seconds.h"

#include <ctime>

namespace panel {

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace panel
