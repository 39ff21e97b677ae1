/*
 * Carries out page edits for the home controller, mostly in two steps: a method opens a dialog,
 * and the dialog's callback applies the result later. In between, the controller, the
 * configuration or the page may have gone, so callbacks hold the controller by QPointer and look
 * the configuration up again before they change anything. Changes to existing pages and to the
 * page list go through the configuration's edit functions.
 */
#include "panel_app/views/home/home_page_editing.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/domain/button/source_and_sink_touch_button.h"
#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/utils/helper/identity_hash.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/dialog/matrix/matrix_dialog.h"
#include "panel_app/views/components/dialog/matrix/special_matrix_dialog.h"
#include "panel_app/views/components/dialog/page/page_edit_dialog.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/icon/ui_icon.h"
#include "panel_app/views/home/home_logic.h"
#include "panel_app/views/home/matrix_button_placement.h"
#include "panel_app/views/home/page_list_editing.h"

#include <QPointer>

namespace panel {

namespace {

// The white delete glyph of the deletion question.
QWidget* pageDeleteGlyph()
{
    return UiIcon::svg(QStringLiteral("icon-delete"), {.color = QColor(Qt::white), .width = 56, .height = 56});
}

// The configuration a dialog was opened for, when it is still the open one.
std::shared_ptr<TouchConfig> stillOpen(const HomeLogic& home, const std::weak_ptr<TouchConfig>& opened)
{
    // Compared by identity, not content: a reloaded configuration with equal pages is a different
    // object and gives null. The weak pointer keeps a waiting dialog from holding a replaced
    // configuration alive.
    std::shared_ptr<TouchConfig> config = opened.lock();
    return config && config == home.openConfig() ? config : nullptr;
}

} // namespace

// Only a reference is kept, so the controller must outlive this object. The dialog callbacks
// therefore capture a QPointer to the controller and never `this`.
HomePageEditing::HomePageEditing(HomeLogic& home)
    : m_home(home)
{
}

void HomePageEditing::onPageAdd(TouchLayoutType type)
{
    m_home.onAddButtonTap(false);
    // A configuration already holding `maxPages` pages is refused before the dialog opens, so the
    // user doesn't fill in a page that can't be added. With no open configuration the dialog still
    // opens, but the callback then drops the page.
    if (const std::shared_ptr<TouchConfig> open = m_home.openConfig(); open && open->pages.size() >= ConfigLimits::maxPages) {
        UiDialog::alert(QStringLiteral("A configuration holds at most %1 pages: remove one to add another.").arg(ConfigLimits::maxPages));
        return;
    }
    QPointer<HomeLogic> self(&m_home);
    const std::weak_ptr<TouchConfig> opened = m_home.openConfig();
    showPageEditDialog(
        [self, opened](std::shared_ptr<TouchPage> page) {
            const std::shared_ptr<TouchConfig> config = self ? stillOpen(*self, opened) : nullptr;
            if (!self || !config || !page) {
                Log::info(QStringLiteral("The new page was dropped: its configuration is no longer open."));
                return;
            }
            // Appended first, so that the page already belongs to the configuration when it is
            // selected.
            config->appendPage(page);
            self->onPageSelected(page);
            Log::info(QStringLiteral("Add a new page: (%1)#%2.").arg(page->friendlyName, identityHashText(page.get())));
        },
        {.type = type});
}

void HomePageEditing::onPageTabEdit(std::shared_ptr<TouchPage> page)
{
    if (!page)
        return;
    QPointer<HomeLogic> self(&m_home);
    const std::weak_ptr<TouchConfig> opened = m_home.openConfig();
    // The callback ignores its argument and uses the captured `page`, which also keeps that object
    // alive while the dialog is open.
    showPageEditDialog(
        [self, opened, page](std::shared_ptr<TouchPage>) {
            const std::shared_ptr<TouchConfig> config = self ? stillOpen(*self, opened) : nullptr;
            // The dialog has changed the page in place; its configuration
            // tells the screens.
            if (!config || !config->editPage(page, [](TouchPage&) { return true; }))
                return;
            Log::info(QStringLiteral("The page #%1 was modified.").arg(identityHashText(page.get())));
        },
        {.page = page});
}

void HomePageEditing::onMatrixButtonsAdd()
{
    m_home.onAddButtonTap(false);
    const std::shared_ptr<TouchPage> page = m_home.currentPage();
    // A missing page or layout counts as 0 free cells and so ends in the same alert as a full
    // page. With 1 free cell the wizard is refused; with 2 it opens and is given 2.
    const qsizetype free = page && page->layout ? countFreeElements(*page->layout) : 0;
    if (free <= 1) {
        UiDialog::alert(QStringLiteral("There is no more space to place two button on the selected page."), {.height = 220});
        return;
    }
    QPointer<HomeLogic> self(&m_home);
    const std::weak_ptr<TouchConfig> opened = m_home.openConfig();
    showMatrixDialog(static_cast<int>(free), [self, opened, page](QList<std::shared_ptr<SourceAndSinkTouchButton>> buttons) {
        const std::shared_ptr<TouchConfig> config = self ? stillOpen(*self, opened) : nullptr;
        // The page may have been deleted while the wizard was open, even if the configuration
        // stayed. The layout is checked again because the edit below dereferences it.
        const bool open = config && config->pages.contains(page) && page->layout;
        if (!open) {
            Log::info(QStringLiteral("The new matrix buttons were dropped: their page is no longer open."));
            return;
        }
        // The edit reports a change only if at least one button found a cell.
        config->editPage(page, [&](TouchPage& held) { return placeMatrixButtons(*held.layout, buttons) > 0; });
    });
}

void HomePageEditing::onListEdit(bool startWithSinks, std::shared_ptr<TouchPage> page)
{
    if (!page)
        return;
    // The wizard works on a copy, so abandoning it leaves the real page untouched.
    std::shared_ptr<TouchPage> copy = page->copy();
    QPointer<HomeLogic> self(&m_home);
    const std::weak_ptr<TouchConfig> opened = m_home.openConfig();
    showSpecialMatrixDialog(
        startWithSinks,
        [self, opened, page](std::shared_ptr<TouchPage> edited) {
            const std::shared_ptr<TouchConfig> config = self && edited ? stillOpen(*self, opened) : nullptr;
            const bool open = config && config->editPage(page, [&](TouchPage& held) {
                // The result is copied into the existing object instead of replacing it in the
                // list: other code finds pages by pointer, as `contains(page)` does here, and
                // would lose a swapped one.
                held.copyInstance(*edited);
                return true;
            });
            if (!open)
                Log::info(QStringLiteral("The edited lists were dropped: their page is no longer open."));
        },
        std::move(copy));
}

void HomePageEditing::onPageOrder(qsizetype from, qsizetype to)
{
    // Runs at once with no dialog in between, so the open configuration needs no second check.
    const std::shared_ptr<TouchConfig> config = m_home.openConfig();
    if (config)
        config->editPages([&](QList<std::shared_ptr<TouchPage>>& pages) { return movePage(pages, from, to); });
}

void HomePageEditing::onPageDelete(std::shared_ptr<TouchPage> page)
{
    if (!page)
        return;
    QPointer<HomeLogic> self(&m_home);
    UiDialog::confirm(QStringLiteral("Are you sure you want to delete this layout?\nNote that all buttons in this layout will also be deleted."),
        [self, page] {
            // Everything is looked up when the user confirms, not when the question appears. A
            // page already deleted meanwhile fails the `contains` test, so confirming twice does
            // nothing more.
            AppLogic* state = self ? self->state() : nullptr;
            const std::shared_ptr<TouchConfig> config = state ? state->config() : nullptr;
            // The configuration may have been replaced while the question was open.
            if (!config || !config->pages.contains(page))
                return;
            state->touchPageMap().remove(page);
            // Declared outside the edit so that its result, including the page to show, is still
            // there afterwards.
            PageDeletion deletion;
            config->editPages([&](QList<std::shared_ptr<TouchPage>>& pages) {
                deletion = deletePage(pages, page, self->currentPage());
                return deletion.deleted;
            });
            // Selection waits until the list edit has finished, and is skipped if nothing was
            // deleted.
            if (deletion.deleted)
                self->onPageSelected(deletion.pageToShow);
        },
        {.height = 280, .icon = pageDeleteGlyph(), .width = 420});
}

} // namespace panel
