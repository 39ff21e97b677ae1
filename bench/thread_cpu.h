#pragma once

#include <ctime>

namespace panel::bench {

// The processor time the calling thread has spent, in seconds: a side that
// is preempted on a busy machine is not charged for the wait.
inline double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace panel::bench
