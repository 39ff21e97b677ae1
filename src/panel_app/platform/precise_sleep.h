#pragma once

#include <QCoroTask>

#include <chrono>

namespace panel {

// Waits `duration` on the event loop with a precise timer. The program's
// waits are exact times; QCoro::sleepFor's coarse timer may end them up to
// 5 % early or late.
QCoro::Task<> preciseSleep(std::chrono::milliseconds duration);

} // namespace panel
