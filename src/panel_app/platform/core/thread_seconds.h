#pragma once

namespace panel {

// The calling thread's own processor time, in seconds: a turn of the event
// loop measured by it is not shortened when a busy machine takes the
// processor away in the middle of it.
double threadSeconds();

} // namespace panel
