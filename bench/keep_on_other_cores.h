#pragma once

#include <QtGlobal>

namespace panel::bench {

// Runs a child process on a core of its own: the child gets the last core
// this process may run on, and this process (each thread it has; threads
// it starts later inherit their starter's cores) the others. For a process
// of its own, which keeps the split to its end. False, changing nothing,
// when fewer than two cores are allowed or the system refuses.
//
// The stand-in panels stand for machines of their own. Over the loopback
// the system wakes the receiver of a write on the writer's core: the
// designer and the stand-ins it writes to then take turns on one core
// while the other idles (seen for 11 ms beside a 7 ms stall), and the
// designer's stall grew with the stand-ins' work, not its own.
bool keepOnOtherCores(qint64 child);

} // namespace panel::bench
