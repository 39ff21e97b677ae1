/*
 * Keeps one process-wide copy; a reference from current() also sees later set() calls.
 */
#include "panel_app/platform/core/timings.h"

namespace panel {

namespace {
Timings& storage()
{
    static Timings value;
    return value;
}
} // namespace

const Timings& Timings::current()
{
    return storage();
}

void Timings::set(const Timings& timings)
{
    storage() = timings;
}

} // namespace panel
