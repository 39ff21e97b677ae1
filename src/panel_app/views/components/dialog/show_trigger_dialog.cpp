#include "panel_app/views/components/dialog/show_trigger_dialog.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/dialog/ui_trigger_dialog_content.h"

namespace panel {

void showTriggerDialog()
{
    AppLogic* state = StateContainer::instance().find<AppLogic>();
    if (!state || !state->config()) {
        Log::warning(QStringLiteral("The trigger management needs an open configuration."));
        return;
    }
    UiDialog::edit(new UiTriggerDialogContent, 600, QStringLiteral("Trigger Management"), {.width = 1080});
}

} // namespace panel
