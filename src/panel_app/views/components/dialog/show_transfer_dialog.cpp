#include "panel_app/views/components/dialog/show_transfer_dialog.h"

#include "panel_app/platform/state_container.h"
#include "panel_app/views/components/dialog/transfer_management_dialog_logic.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/dialog/ui_transfer_dialog_content.h"

namespace panel {

OverlayHandle showTransferDialog()
{
    // One dialog at a time: a second would replace the first one's controller under it.
    if (const auto* open = StateContainer::instance().find<TransferManagementDialogLogic>()) {
        const OverlayHandle entry = UiDialog::entryOf(open->view());
        if (entry.isOpen())
            return entry;
        // A dialog just closed whose content has not gone yet.
        StateContainer::instance().remove<TransferManagementDialogLogic>();
    }
    return UiDialog::edit(new UiTransferDialogContent, 600, QStringLiteral("Transfer Management"), {.width = 1080});
}

} // namespace panel
