#pragma once

#include <chrono>

namespace panel::PoolThreads {

// How long a thread that the system could start has to begin running.
inline constexpr std::chrono::seconds startDeadline{5};

// As many threads as a fill splits into on this machine, at most 4: the
// program's own work takes one at a time.
int defaultCount();

// Starts the threads of Qt's global pool once, for the whole run, and
// gives their number (at most `wanted`). Qt's raster engine hands the spans
// of a large fill to that pool and the window's thread waits for each of
// them; a pool thread that can't be started (a cap on the process's
// threads) loses the span handed to it, and the window waits for ever. So
// the pool never starts a thread later: these never expire, and it keeps
// to their number, which the program's own work on the pool (a save's
// compression, an upgrade's file) shares. A thread that can't be started
// is logged; without any the window can't be drawn, and the program ends
// with an error.
int start(int wanted = defaultCount());

// The same start in two halves, so that the caller's own work (the
// window's building) goes on while the system starts threads: `begin`
// has a thread of its own try how many threads the system lets run at
// once and start the pool's, `finish` waits for it and gives their
// number, as `start` does. Finishing without a beginning starts nothing.
void begin(int wanted = defaultCount());
int finish();

} // namespace panel::PoolThreads
