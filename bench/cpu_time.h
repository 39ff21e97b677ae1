#pragma once

#include <ctime>

namespace panel::bench {

// The processor time a clock of the system has counted, in seconds: a side
// that is preempted on a busy machine is not charged for the wait.
inline double cpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The calling thread's.
inline double threadCpuSeconds()
{
    return cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}

// Every thread's of the process, where a side's work spans threads.
inline double processCpuSeconds()
{
    return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

} // namespace panel::bench
