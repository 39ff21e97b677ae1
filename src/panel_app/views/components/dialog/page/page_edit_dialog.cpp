/*
 * Opens one form for both adding and editing a page, and decides what follows its Save.
 * showPageEditDialog settles the page first, then picks one of three save actions by the layout
 * type and gives page and action to the form, which fills the page before it runs the action. The
 * type doubles as the mode: it is empty while editing, and the title follows from that too.
 */
#include "panel_app/views/components/dialog/page/page_edit_dialog.h"

#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/domain/layout_preset.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/views/components/dialog/matrix/special_matrix_dialog.h"
#include "panel_app/views/components/dialog/page/ui_page_dialog_content.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/others/ui_button.h"
#include "panel_app/views/guide/app_guide_step.h"

#include <QCoreApplication>
#include <QTimer>

namespace panel {

namespace {

// A new Slide Layout page reaches the caller only through the special
// wizard, which opens once the page dialog has gone.
void handOverSlidePage(const std::shared_ptr<TouchPage>& page, const PageSaved& onSave)
{
    // Emptied before the copy is taken, so the wizard starts without the preset's elements.
    page->layout->elements.clear();
    std::shared_ptr<TouchPage> copy = page->copy();
    showSpecialMatrixDialog(
        false,
        [page, onSave](std::shared_ptr<TouchPage> edited) {
            page->copyInstance(*edited);
            if (onSave)
                onSave(edited);
        },
        copy);
}

} // namespace

namespace PageEditDialog {

QString title(std::optional<TouchLayoutType> type)
{
    if (!type)
        return QStringLiteral("Edit Layout");
    return QStringLiteral("Add ") + UiButton::touchLayoutLabel(*type) + QStringLiteral(" Layout");
}

} // namespace PageEditDialog

void showPageEditDialog(PageSaved onSave, PageEditDialogOptions options)
{
    std::shared_ptr<TouchPage> page = options.page;
    std::optional<TouchLayoutType> type = options.type;
    if (!page) {
        // Adding needs a layout; without one the dialog would add a page
        // the caller never asked for.
        if (!type)
            return;
        page = std::make_shared<TouchPage>(
            TouchPage::Options{.friendlyName = QString(), .tab = std::make_shared<TouchTab>(), .layout = LayoutPreset::forType(*type)});
    } else {
        // A given page wins over a given type: with both set this is an edit, titled "Edit Layout"
        // and reported with a null page.
        type.reset();
    }

    std::function<void()> action;
    if (!type) {
        action = [onSave] {
            if (onSave)
                onSave(nullptr);
        };
    } else if (*type != TouchLayoutType::specific2xN) {
        action = [onSave, page] {
            if (onSave)
                onSave(page);
        };
    } else {
        // The form runs this action while its dialog is still open, hence the delay before the
        // wizard. The timer hangs on the application because the form may be gone when it fires,
        // and the captured pointer keeps the page alive until then.
        action = [onSave, page] {
            QTimer::singleShot(Timings::current().slideWizardDelay, QCoreApplication::instance(),
                [onSave, page] { handOverSlidePage(page, onSave); });
        };
    }

    UiDialog::edit(new UiPageDialogContent(page, std::move(action)), 440, PageEditDialog::title(type),
        {.guideBuilder = [](QWidget*, QWidget* box) -> QWidget* {
            new AppGuideStep18(box);
            return nullptr;
        }});
}

} // namespace panel
