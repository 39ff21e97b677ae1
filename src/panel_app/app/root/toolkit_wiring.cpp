/*
 * Hands functions and objects of the upper layers down to the registries of the platform core,
 * which call them later without knowing the dialog or theme classes.
 */
#include "panel_app/app/root/toolkit_wiring.h"

#include "panel_app/platform/core/file_dialogs.h"
#include "panel_app/platform/core/theme_colors.h"
#include "panel_app/platform/core/user_alerts.h"
#include "panel_app/platform/ui/focus_return.h"
#include "panel_app/platform/ui/qt_file_dialogs.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/views/components/dialog/ui_dialog.h"

namespace panel::ToolkitWiring {

void connect()
{
    UserAlerts::install({
        .alert =
            [](UserAlert alert) {
                const OverlayHandle shown = UiDialog::alert(alert.text,
                    {
                        .barrierDismissible = alert.barrierDismissible,
                        .buttonText = alert.buttonText,
                        .height = alert.height,
                        .onClose = std::move(alert.onClose),
                        .width = alert.width,
                    });
                // The caller gets two functions, one that asks and one that closes, each with its
                // own copy of the handle.
                return ShownAlert([shown] { return shown.isOpen(); }, [shown] { shown.close(); });
            },
        .iconSizeNotice = [] { UiDialog::notice(); },
    });
    FileDialogs::installToolkitDialogs(std::make_shared<QtFileDialogs>());
    FileDialogs::installWindowKeeper(&FocusReturn::remember);
    // Theme::current() is asked at each call, so no reference to a theme is kept here.
    ThemeColors::install({
        .primary = [] { return Theme::current().primaryColor(); },
        .setPrimary = [](const QColor& color) { Theme::current().setPrimaryColor(color); },
    });
}

} // namespace panel::ToolkitWiring
