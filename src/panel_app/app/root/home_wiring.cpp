/*
 * Supplies the home controller with its transfer wiring and dialog launchers. The dialogs get the
 * open configuration as an argument and hand their results back through callbacks, which pass them
 * to the application state.
 */
#include "panel_app/app/root/home_wiring.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/app/root/panel_transfer_wiring.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/views/components/dialog/show_settings_dialog.h"
#include "panel_app/views/components/dialog/show_transfer_dialog.h"
#include "panel_app/views/components/dialog/show_trigger_dialog.h"
#include "panel_app/views/device/show_device_management_dialog.h"
#include "panel_app/views/home/home_commands.h"
#include "panel_app/views/home/home_logic.h"

namespace panel {

void connectHome(HomeLogic& home)
{
    PanelTransferWiring::connect(home, home.runtime());
    home.commands().setLaunchers({
        .deviceManagement =
            [] {
                // The configuration is read when the dialog opens, not when the launcher is set,
                // so a replaced configuration is picked up.
                showDeviceManagementDialog(app().config(),
                    [](const std::shared_ptr<TouchConfig>& templateConfig, bool devices, bool pages, bool settings) {
                        // The three flags are passed through unchanged, in the order devices,
                        // pages, settings.
                        app().mergeFromTemplate(templateConfig, devices, pages, settings);
                    });
            },
        .triggerManagement = [] { showTriggerDialog(app().config()); },
        .transferManagement = [] { showTransferDialog(); },
        .settings =
            [](std::function<void()> onApplied) {
                // setConfig is a coroutine and the dialog's callback a plain function, so the task
                // is detached and the callback returns without waiting for it to finish.
                showSettingsDialog(
                    app().config(), [](std::shared_ptr<TouchConfig> config) { detach(app().setConfig(std::move(config))); }, std::move(onApplied));
            },
    });
}

} // namespace panel
