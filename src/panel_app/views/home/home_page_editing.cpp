// HomeLogic's roads through the page dialog and the matrix wizards. The
// dialogs run while the user works, so every save first checks that the
// configuration and the page it was opened for are still the open ones: a
// page deleted or a configuration replaced meanwhile takes nothing.
#include "panel_app/views/home/home_logic.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/domain/button/source_and_sink_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/utils/helper/identity_hash.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/dialog/matrix/matrix_dialog.h"
#include "panel_app/views/components/dialog/matrix/special_matrix_dialog.h"
#include "panel_app/views/components/dialog/page/page_edit_dialog.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/home/matrix_button_placement.h"

#include <QPointer>

namespace panel {

namespace {

std::shared_ptr<TouchConfig> openConfig()
{
    const AppLogic* state = StateContainer::instance().find<AppLogic>();
    return state ? state->config() : nullptr;
}

// The configuration a dialog was opened for, when it is still the open one.
std::shared_ptr<TouchConfig> stillOpen(const std::weak_ptr<TouchConfig>& opened)
{
    std::shared_ptr<TouchConfig> config = opened.lock();
    return config && config == openConfig() ? config : nullptr;
}

// Whether `page` is still one of the pages of the configuration it was opened in.
bool pageStillOpen(const std::weak_ptr<TouchConfig>& opened, const std::shared_ptr<TouchPage>& page)
{
    const std::shared_ptr<TouchConfig> config = stillOpen(opened);
    return config && page && config->pages.contains(page);
}

} // namespace

void HomeLogic::onPageAdd(TouchLayoutType type)
{
    onAddButtonTap(false);
    QPointer<HomeLogic> self(this);
    const std::weak_ptr<TouchConfig> opened = openConfig();
    showPageEditDialog(
        [self, opened](std::shared_ptr<TouchPage> page) {
            const std::shared_ptr<TouchConfig> config = stillOpen(opened);
            if (!self || !config || !page) {
                Log::info(QStringLiteral("The new page was dropped: its configuration is no longer open."));
                return;
            }
            config->pages.append(page);
            self->onPageSelected(page);
            Log::info(QStringLiteral("Add a new page: (%1)#%2.").arg(page->friendlyName, identityHashText(page.get())));
        },
        {.type = type});
}

void HomeLogic::onPageTabEdit(std::shared_ptr<TouchPage> page)
{
    if (!page)
        return;
    QPointer<HomeLogic> self(this);
    const std::weak_ptr<TouchConfig> opened = openConfig();
    showPageEditDialog(
        [self, opened, page](std::shared_ptr<TouchPage>) {
            if (!self || !pageStillOpen(opened, page))
                return;
            self->update();
            Log::info(QStringLiteral("The page #%1 was modified.").arg(identityHashText(page.get())));
        },
        {.page = page});
}

void HomeLogic::onMatrixButtonsAdd()
{
    onAddButtonTap(false);
    const std::shared_ptr<TouchPage> page = m_currentPage;
    const qsizetype free = page && page->layout ? countFreeElements(*page->layout) : 0;
    if (free <= 1) {
        UiDialog::alert(QStringLiteral("There is no more space to place two button on the selected page."), {.height = 220});
        return;
    }
    QPointer<HomeLogic> self(this);
    const std::weak_ptr<TouchConfig> opened = openConfig();
    showMatrixDialog(static_cast<int>(free), [self, opened, page](QList<std::shared_ptr<SourceAndSinkTouchButton>> buttons) {
        if (!self || !pageStillOpen(opened, page) || !page->layout) {
            Log::info(QStringLiteral("The new matrix buttons were dropped: their page is no longer open."));
            return;
        }
        placeMatrixButtons(*page->layout, buttons);
        self->update();
    });
}

void HomeLogic::onListEdit(bool startWithSinks, std::shared_ptr<TouchPage> page)
{
    if (!page)
        return;
    std::shared_ptr<TouchPage> copy = page->copy();
    QPointer<HomeLogic> self(this);
    const std::weak_ptr<TouchConfig> opened = openConfig();
    showSpecialMatrixDialog(startWithSinks,
        [self, opened, page](std::shared_ptr<TouchPage> edited) {
            if (!self || !edited || !pageStillOpen(opened, page)) {
                Log::info(QStringLiteral("The edited lists were dropped: their page is no longer open."));
                return;
            }
            page->copyInstance(*edited);
            self->update();
        },
        std::move(copy));
}

} // namespace panel
