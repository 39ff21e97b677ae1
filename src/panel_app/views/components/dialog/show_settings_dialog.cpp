#include "panel_app/views/components/dialog/show_settings_dialog.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/dialog/ui_settings_dialog_content.h"

namespace panel {

void showSettingsDialog(std::function<void()> onApplied)
{
    AppLogic* state = StateContainer::instance().find<AppLogic>();
    if (!state || !state->config()) {
        Log::warning(QStringLiteral("The settings need an open configuration."));
        return;
    }
    UiDialog::edit(new UiSettingsDialogContent(std::move(onApplied)), 684, QStringLiteral("Settings"));
}

} // namespace panel
