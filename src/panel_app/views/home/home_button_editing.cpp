// HomeLogic's roads through the button editors: a new button from the add
// panel or from an empty cell's add control, and the edit of a cell's
// button. The editors hand a new record back on Save; the callbacks act on
// the page as it is then, and drop the record when its cell has gone.
#include "panel_app/views/home/home_logic.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/i_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/dialog/button/button_edit_dialog.h"
#include "panel_app/views/components/dialog/button/button_type_select_dialog.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/home/all_in_one_membership.h"
#include "panel_app/views/home/button_log_text.h"

#include <QPointer>

namespace panel {

namespace {

void refuse(const QString& message)
{
    UiDialog::alert(message, {.height = 220});
}

// The layout that holds `element`, when its page is still in the open
// configuration: a save that arrives after the page was deleted or the
// configuration replaced finds none.
TouchLayout* savedCellLayout(const std::shared_ptr<TouchPage>& page, const std::shared_ptr<TouchLayoutElement>& element)
{
    const AppLogic* state = StateContainer::instance().find<AppLogic>();
    if (!state || !state->config() || !page || !page->layout || !element || !state->config()->pages.contains(page))
        return nullptr;
    return page->layout->elements.contains(element) ? page->layout.get() : nullptr;
}

std::shared_ptr<TouchLayoutElement> firstEmptyElement(const TouchLayout* layout)
{
    if (!layout)
        return nullptr;
    for (const std::shared_ptr<TouchLayoutElement>& element : layout->elements) {
        if (element && !element->button)
            return element;
    }
    return nullptr;
}

QString hashAndType(const ITouchButton& button)
{
    return QStringLiteral("#%1(%2)").arg(ButtonLogText::hashCode(&button), ButtonLogText::typeText(button));
}

// A button added through a cell joins the page's all-in-one button when it
// can be run by it.
void joinAllInOne(TouchLayout& layout, const std::shared_ptr<TouchLayoutElement>& element)
{
    const std::shared_ptr<AllInOneTouchButton> allInOne = getAllInOneButton(layout);
    if (!allInOne || !isEligibleButton(element->button.get()) || element->button.get() == allInOne.get())
        return;
    if (memberEntryIndex(*allInOne, element->position) >= 0)
        return;
    appendMember(*allInOne, element);
}

// Keeps the page's all-in-one button in step with an edited member.
void followEdit(TouchLayout& layout, const std::shared_ptr<TouchLayoutElement>& element)
{
    const std::shared_ptr<ITouchButton>& button = element->button;
    if (!button || button->type() == TouchButtonType::allInOne)
        return;
    const std::shared_ptr<AllInOneTouchButton> allInOne = getAllInOneButton(layout);
    if (!allInOne)
        return;
    if (isPressAndReleaseButton(button.get())) {
        removeMemberEntries(*allInOne, element->position);
        return;
    }
    const qsizetype index = memberEntryIndex(*allInOne, element->position);
    if (index >= 0) {
        if (const std::shared_ptr<TouchLayoutElement>& entry = allInOne->touchLayoutElements[index])
            entry->button = button;
        return;
    }
    if (button->type() == TouchButtonType::setOnly)
        appendMember(*allInOne, element);
}

} // namespace

void HomeLogic::onTouchButtonWillAdd(const std::shared_ptr<TouchLayoutElement>& element)
{
    QPointer<HomeLogic> self(this);
    showButtonTypeSelectDialog([self, element](TouchButtonType type) {
        if (!self)
            return;
        // An all-in-one button takes its members itself.
        self->onTouchButtonAdd(type, element, type == TouchButtonType::allInOne ? ButtonSaved() : ButtonSaved(&joinAllInOne));
    });
}

void HomeLogic::onTouchButtonAdd(TouchButtonType type, std::shared_ptr<TouchLayoutElement> element, ButtonSaved onSaved)
{
    onAddButtonTap(false);
    const std::shared_ptr<TouchPage> page = m_currentPage;
    const TouchLayout* layout = page ? page->layout.get() : nullptr;

    if (type == TouchButtonType::matrix) {
        onMatrixButtonsAdd();
        return;
    }

    const std::shared_ptr<TouchLayoutElement> target = element ? element : firstEmptyElement(layout);
    if (!target || (!element && !layout)) {
        refuse(QStringLiteral("There is no more space to place a button on the selected page."));
        return;
    }
    if (type == TouchButtonType::allInOne) {
        if (!layout || getAllInOneButton(*layout)) {
            refuse(QStringLiteral("The selected page already has an All in One type button."));
            return;
        }
        if (countEligibleButtons(*layout) < 2) {
            refuse(QStringLiteral("After excluding Button Mode as Press&Release\uFF0C"
                                  "At least two buttons need to be placed on the\r\n selected page."));
            return;
        }
    }

    QPointer<HomeLogic> self(this);
    showButtonEditDialog(
        [self, page, target, onSaved = std::move(onSaved)](std::shared_ptr<ITouchButton> button) {
            if (!self || !button)
                return;
            TouchLayout* cellLayout = savedCellLayout(page, target);
            if (!cellLayout) {
                Log::warning(QStringLiteral("The new button %1 was dropped: its cell is no longer on a page.").arg(hashAndType(*button)));
                return;
            }
            target->button = button;
            if (onSaved)
                onSaved(*cellLayout, target);
            self->update();
            Log::info(QStringLiteral("Add a new button: %1.").arg(hashAndType(*button)));
        },
        {.type = type});
}

void HomeLogic::onTouchButtonEdit(const std::shared_ptr<TouchLayoutElement>& element)
{
    if (!element->button)
        return;
    QPointer<HomeLogic> self(this);
    const std::shared_ptr<TouchPage> page = m_currentPage;
    showButtonEditDialog(
        [self, page, element](std::shared_ptr<ITouchButton> button) {
            if (!self || !button)
                return;
            TouchLayout* layout = savedCellLayout(page, element);
            if (!layout) {
                Log::warning(QStringLiteral("The edited button %1 was dropped: its cell is no longer on a page.").arg(hashAndType(*button)));
                return;
            }
            const QString old = element->button ? hashAndType(*element->button) : QStringLiteral("#0(none)");
            element->button = button;
            followEdit(*layout, element);
            self->update();
            Log::info(QStringLiteral("The button %1 was modified, its new hash code is %2.").arg(old, hashAndType(*button)));
        },
        {.button = element->button});
}

} // namespace panel
