/*
 * Checks that there is a configuration, then hands a new content widget to the dialog frame.
 */
#include "panel_app/views/device/show_device_management_dialog.h"

#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/device/ui_device_management_dialog_content.h"

namespace panel {

void showDeviceManagementDialog(std::shared_ptr<TouchConfig> config,
    std::function<void(const std::shared_ptr<TouchConfig>& templateConfig, bool devices, bool pages, bool settings)> mergeTemplate)
{
    // The content's constructor throws on a null configuration, so this test has to come before
    // the widget is built.
    if (!config) {
        Log::warning(QStringLiteral("Device management needs an open configuration."));
        return;
    }
    UiDialog::edit(new UiDeviceManagementDialogContent(std::move(config), std::move(mergeTemplate)), 600, QStringLiteral("Device Management"),
        {.width = 840});
}

} // namespace panel
