/*
 * Puts the settings form into an edit dialog 684 high; both callbacks are passed on to the form
 * and not called here.
 */
#include "panel_app/views/components/dialog/show_settings_dialog.h"

#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/dialog/ui_settings_dialog_content.h"

namespace panel {

void showSettingsDialog(std::shared_ptr<TouchConfig> config, std::function<void(std::shared_ptr<TouchConfig>)> commit,
    std::function<void()> onApplied)
{
    // Tested before the form is built, so no form starts with a null configuration.
    if (!config) {
        Log::warning(QStringLiteral("The settings need an open configuration."));
        return;
    }
    UiDialog::edit(new UiSettingsDialogContent(std::move(config), std::move(commit), std::move(onApplied)), 684, QStringLiteral("Settings"));
}

} // namespace panel
