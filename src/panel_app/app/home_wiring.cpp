#include "panel_app/app/home_wiring.h"

#include "panel_app/app/panel_transfer_wiring.h"
#include "panel_app/views/components/dialog/show_transfer_dialog.h"
#include "panel_app/views/home/home_logic.h"

namespace panel {

void connectHome(HomeLogic& home)
{
    PanelTransferWiring::connect(home);
    home.setLaunchers({
        .transferManagement = [] { showTransferDialog(); },
    });
}

} // namespace panel
