#include "panel_app/views/home/home_editing_bindings.h"

#include "panel_app/views/home/home_logic.h"

#include <QPointer>

namespace panel {

HomeEditing HomeEditing::of(HomeLogic& home)
{
    QPointer<HomeLogic> logic(&home);
    HomeEditing editing;
    // The cells' own operations reach the controller through its tap dispatcher.
    (void)logic;
    return editing;
}

} // namespace panel
