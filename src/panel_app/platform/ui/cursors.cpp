/*
 * Chooses the drag cursor by asking the platform at run time.
 */
#include "panel_app/platform/ui/cursors.h"

#include "panel_app/platform/platform.h"

namespace panel::Cursors {

Qt::CursorShape dragHandle()
{
    return Platform::isWindows() ? move : grab;
}

} // namespace panel::Cursors
