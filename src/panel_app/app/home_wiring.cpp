/*
 * Joins the home controller to the parts of the program it does not reach itself: the panel
 * transfer and the four dialogs its commands open.
 */
#include "panel_app/app/home_wiring.h"

#include "panel_app/app/panel_transfer_wiring.h"
#include "panel_app/views/components/dialog/show_settings_dialog.h"
#include "panel_app/views/components/dialog/show_transfer_dialog.h"
#include "panel_app/views/components/dialog/show_trigger_dialog.h"
#include "panel_app/views/device/show_device_management_dialog.h"
#include "panel_app/views/home/home_commands.h"
#include "panel_app/views/home/home_logic.h"

namespace panel {

void connectHome(HomeLogic& home)
{
    PanelTransferWiring::connect(home);
    // Settings takes a callback, handed on to its dialog by move; the other three launchers need
    // nothing from their caller.
    home.commands().setLaunchers({
        .deviceManagement = [] { showDeviceManagementDialog(); },
        .triggerManagement = [] { showTriggerDialog(); },
        .transferManagement = [] { showTransferDialog(); },
        .settings = [](std::function<void()> onApplied) { showSettingsDialog(std::move(onApplied)); },
    });
}

} // namespace panel
