// HomeLogic's editing taps that need no editor dialog: they confirm where
// the user could lose work, change the open configuration in place and
// notify the screens.
#include "panel_app/views/home/home_logic.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/domain/button/i_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/platform/ui/toasts.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/icon/ui_icon.h"
#include "panel_app/views/home/layout_editing.h"
#include "panel_app/views/home/page_list_editing.h"

#include <QPointer>

namespace panel {

namespace {

AppLogic* appState()
{
    return StateContainer::instance().find<AppLogic>();
}

// The white delete glyph of the deletion questions.
QWidget* deleteGlyph()
{
    return UiIcon::svg(QStringLiteral("icon-delete"), {.color = QColor(Qt::white), .width = 56, .height = 56});
}

// The layout of `page` when the page is still in the open configuration and
// still holds `element`: a tap or an answer acts on the configuration as it
// is now, not as it was when the cell was drawn or the question asked.
TouchLayout* layoutHolding(const std::shared_ptr<TouchPage>& page, const std::shared_ptr<TouchLayoutElement>& element)
{
    const AppLogic* state = appState();
    if (!state || !state->config() || !page || !page->layout || !element)
        return nullptr;
    if (!state->config()->pages.contains(page))
        return nullptr;
    return page->layout->elements.contains(element) ? page->layout.get() : nullptr;
}

} // namespace

void HomeLogic::onAddButtonTap(std::optional<bool> visible)
{
    bool wanted = visible.value_or(!addPanelVisible);
    const AppLogic* state = appState();
    if (!state || !state->config() || !state->editable())
        wanted = false;
    if (wanted == addPanelVisible)
        return;
    addPanelVisible = wanted;
    update();
}

void HomeLogic::onPageOrder(qsizetype from, qsizetype to)
{
    const AppLogic* state = appState();
    if (!state || !state->config())
        return;
    if (!movePage(state->config()->pages, from, to))
        return;
    update();
}

void HomeLogic::onPageDelete(std::shared_ptr<TouchPage> page)
{
    if (!page)
        return;
    QPointer<HomeLogic> self(this);
    UiDialog::confirm(QStringLiteral("Are you sure you want to delete this layout?\nNote that all buttons in this layout will also be deleted."),
        [self, page] {
            AppLogic* state = appState();
            // The configuration may have been replaced while the question was open.
            if (!self || !state || !state->config() || !state->config()->pages.contains(page))
                return;
            state->touchPageMap().remove(page);
            const PageDeletion deletion = deletePage(state->config()->pages, page, self->currentPage());
            if (!deletion.deleted)
                return;
            self->onPageSelected(deletion.pageToShow);
            self->update();
        },
        {.height = 280, .icon = deleteGlyph(), .width = 420});
}

void HomeLogic::onLayoutElementSwap(std::shared_ptr<TouchLayoutElement> first, std::shared_ptr<TouchLayoutElement> second)
{
    if (swapElementButtons(first, second))
        update();
}

bool HomeLogic::buttonPasteEnabled() const
{
    const AppLogic* state = appState();
    return panel::buttonPasteEnabled(state && state->editable(), clipboard);
}

void HomeLogic::onTouchButtonDelete(const std::shared_ptr<TouchLayoutElement>& element)
{
    if (!element->button)
        return;
    QPointer<HomeLogic> self(this);
    const std::shared_ptr<TouchPage> page = m_currentPage;
    UiDialog::confirm(QStringLiteral("Are you sure you want to delete this button?"),
        [self, page, element] {
            TouchLayout* layout = self ? layoutHolding(page, element) : nullptr;
            if (!layout)
                return;
            if (deleteElementButton(*layout, *element))
                self->update();
        },
        {.height = 260, .icon = deleteGlyph()});
}

void HomeLogic::onTouchButtonCopy(const std::shared_ptr<TouchLayoutElement>& element)
{
    clipboard = copyElementButton(*element);
    update();
}

void HomeLogic::onTouchButtonWillPaste(const std::shared_ptr<TouchLayoutElement>& element)
{
    TouchLayout* layout = layoutHolding(m_currentPage, element);
    if (!layout || !clipboard)
        return;
    if (pasteButton(*layout, element, *clipboard))
        update();
}

void HomeLogic::onTouchButtonShapeWillTransform(const std::shared_ptr<TouchLayoutElement>& element)
{
    TouchLayout* layout = m_currentPage ? m_currentPage->layout.get() : nullptr;
    const std::optional<QString> failure = layout ? transformElementShape(*layout, element) : shapeTransformFailure();
    if (failure) {
        notifyException(*failure);
        return;
    }
    update();
}

} // namespace panel
