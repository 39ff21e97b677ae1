/*
 * Opens the trigger form in a wide edit dialog, sharing the caller's configuration with it.
 */
#include "panel_app/views/components/dialog/show_trigger_dialog.h"

#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/dialog/ui_trigger_dialog_content.h"

namespace panel {

void showTriggerDialog(std::shared_ptr<TouchConfig> config)
{
    // Must come before the form is built, since the pointer is moved into it.
    if (!config) {
        Log::warning(QStringLiteral("The trigger management needs an open configuration."));
        return;
    }
    UiDialog::edit(new UiTriggerDialogContent(std::move(config)), 600, QStringLiteral("Trigger Management"), {.width = 1080});
}

} // namespace panel
