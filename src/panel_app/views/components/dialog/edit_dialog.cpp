#include "panel_app/views/components/dialog/edit_dialog.h"

#include "panel_app/views/components/dialog/ui_dialog_content.h"

namespace panel::detail {

namespace {

DialogSettings frameOf(EditDialogSettings settings)
{
    DialogSettings frame;
    // The close button is always there; without an action it only closes.
    frame.onClose = settings.onClose ? std::move(settings.onClose) : [] {};
    frame.width = settings.width;
    frame.height = settings.height;
    frame.title = std::move(settings.title);
    frame.headerColor = QColor(0, 0, 0, 77); // black at 30 %
    frame.guideBuilder = std::move(settings.guideBuilder);
    frame.introController = settings.introController;
    frame.barrier = QColor(0, 0, 0, 97); // black at 38 %
    return frame;
}

} // namespace

EditDialog::EditDialog(UiDialogContent* content, EditDialogSettings settings, QWidget* parent)
    : Dialog(content, frameOf(std::move(settings)), parent)
    , m_content(content)
{
}

} // namespace panel::detail
