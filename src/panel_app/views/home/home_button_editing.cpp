/*
 * Carries out the button commands of the current page's cells: add, edit, delete, copy, paste,
 * swap and shape change. Commands that open a dialog capture the page and the cell beforehand, and
 * the dialog's callback goes through editCell, which finds out whether that cell is still there
 * before anything is changed. These callbacks hold the controller through a QPointer, since it may
 * be gone when the user answers. Adding and editing also bring the members of the page's
 * all-in-one button in step, inside the same edit as the button itself. Copy and paste share the
 * clipboard, which outlives a paste.
 */
#include "panel_app/views/home/home_button_editing.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/i_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/dialog/button/button_edit_dialog.h"
#include "panel_app/views/components/dialog/button/button_type_select_dialog.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/icon/ui_icon.h"
#include "panel_app/views/home/home_logic.h"
#include "panel_app/views/home/home_page_editing.h"
#include "panel_app/views/home/layout_editing.h"
#include "panel_app/views/home/runtime/all_in_one_membership.h"
#include "panel_app/views/home/runtime/button_log_text.h"

#include <QPointer>

namespace panel {

namespace {

void refuse(const QString& message)
{
    UiDialog::alert(message, {.height = 220});
}

// The white delete glyph of the deletion question.
QWidget* buttonDeleteGlyph()
{
    return UiIcon::svg(QStringLiteral("icon-delete"), {.color = QColor(Qt::white), .width = 56, .height = 56});
}

// Runs `edit` on the layout of `page` when the page is still in the open
// configuration and still holds `element`: a tap, an answer or an editor's
// save acts on the configuration as it is now, not as it was when the cell
// was drawn, the question asked or the editor opened. The configuration
// tells the screens of the change `edit` reports. False when the cell has
// gone or nothing changed.
bool editCell(const HomeLogic& home, const std::shared_ptr<TouchPage>& page, const std::shared_ptr<TouchLayoutElement>& element,
    const std::function<bool(TouchLayout& layout)>& edit)
{
    const std::shared_ptr<TouchConfig> config = home.openConfig();
    // Without an open configuration there is nothing to edit, and a null cell is turned away
    // before the search below.
    if (!config || !element)
        return false;
    // The order of the tests matters: the layout must exist before its elements are read, and
    // `edit` runs last, so a cell that has gone is never changed. The search compares shared
    // pointers, so another element at the same position does not count as this cell.
    return config->editPage(page, [&](TouchPage& held) { return held.layout && held.layout->elements.contains(element) && edit(*held.layout); });
}

// Takes the first cell in list order that has no button and skips null entries: for a filled cell,
// a null entry and an empty cell, the third is returned. Null when the layout is null or full.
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
    // Both texts go in with one arg call, so a percent sign in the first could not be taken for
    // the second place.
    return QStringLiteral("#%1(%2)").arg(ButtonLogText::hashCode(&button), ButtonLogText::typeText(button));
}

// A button added through a cell joins the page's all-in-one button when it
// can be run by it.
void joinAllInOne(TouchLayout& layout, const std::shared_ptr<TouchLayoutElement>& element)
{
    const std::shared_ptr<AllInOneTouchButton> allInOne = getAllInOneButton(layout);
    // The last test keeps the all-in-one button from becoming a member of itself when it is the
    // button in this cell.
    if (!allInOne || !isEligibleButton(element->button.get()) || element->button.get() == allInOne.get())
        return;
    // Members are looked up by the cell's position, so a cell already listed is not entered twice.
    if (memberEntryIndex(*allInOne, element->position) >= 0)
        return;
    appendMember(*allInOne, element);
}

// Keeps the page's all-in-one button in step with an edited member.
void followEdit(TouchLayout& layout, const std::shared_ptr<TouchLayoutElement>& element)
{
    // The caller has already put the edited button into the element; everything below reads the
    // new record, not the one it replaced.
    const std::shared_ptr<ITouchButton>& button = element->button;
    if (!button || button->type() == TouchButtonType::allInOne)
        return;
    const std::shared_ptr<AllInOneTouchButton> allInOne = getAllInOneButton(layout);
    if (!allInOne)
        return;
    // A Press&Release button cannot be a member, so an edit that switches to this mode takes the
    // cell's entries out of the all-in-one button.
    if (isPressAndReleaseButton(button.get())) {
        removeMemberEntries(*allInOne, element->position);
        return;
    }
    // The editor hands back a new record, so the member entry must be pointed at it; an entry that
    // is not the cell's own object would otherwise keep the replaced button.
    const qsizetype index = memberEntryIndex(*allInOne, element->position);
    if (index >= 0) {
        if (const std::shared_ptr<TouchLayoutElement>& entry = allInOne->touchLayoutElements[index])
            entry->button = button;
        return;
    }
    // Reached only when the cell has no entry, so nothing is listed twice. On an edit only a
    // set-only button joins; the other types stay out, whereas joinAllInOne asks isEligibleButton.
    if (button->type() == TouchButtonType::setOnly)
        appendMember(*allInOne, element);
}

} // namespace

// An empty optional means that there is nothing to paste.
struct HomeButtonEditing::Clipboard {
    std::optional<Json> copied;
};

HomeButtonEditing::HomeButtonEditing(HomeLogic& home)
    : m_home(home)
    , m_clipboard(std::make_unique<Clipboard>())
{
}

// Defined here, where Clipboard is a complete type: the unique_ptr needs that to delete it, and a
// default in the header would not compile.
HomeButtonEditing::~HomeButtonEditing() = default;

void HomeButtonEditing::onTouchButtonWillAdd(const std::shared_ptr<TouchLayoutElement>& element)
{
    QPointer<HomeLogic> self(&m_home);
    showButtonTypeSelectDialog([self, element](TouchButtonType type) {
        if (!self)
            return;
        // An all-in-one button takes its members itself.
        self->buttonEditing().onTouchButtonAdd(type, element, type == TouchButtonType::allInOne ? ButtonSaved() : ButtonSaved(&joinAllInOne));
    });
}

void HomeButtonEditing::onTouchButtonAdd(TouchButtonType type, std::shared_ptr<TouchLayoutElement> element, ButtonSaved onSaved)
{
    m_home.onAddButtonTap(false);
    const std::shared_ptr<TouchPage> page = m_home.currentPage();
    const TouchLayout* layout = page ? page->layout.get() : nullptr;

    // Matrix buttons go their own way before a cell is looked for, so `element` and `onSaved` play
    // no part for them.
    if (type == TouchButtonType::matrix) {
        m_home.pageEditing().onMatrixButtonsAdd();
        return;
    }

    // A given cell is taken as it is; only without one is the page searched.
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
        // One eligible button is refused, two are enough. The layout is known to exist here, as
        // the test before returned without one.
        if (countEligibleButtons(*layout) < 2) {
            refuse(QStringLiteral("After excluding Button Mode as Press&Release\uFF0C"
                                  "At least two buttons need to be placed on the\r\n selected page."));
            return;
        }
    }

    // The page and the cell are fixed now, so changing to another page while the editor is open
    // does not send the new button there.
    QPointer<HomeLogic> self(&m_home);
    showButtonEditDialog(
        [self, page, target, onSaved = std::move(onSaved)](std::shared_ptr<ITouchButton> button) {
            if (!self || !button)
                return;
            // The button goes in before `onSaved` runs, because joinAllInOne reads it from the
            // element. An empty `onSaved` is skipped, since calling an empty std::function throws.
            const bool placed = editCell(*self, page, target, [&](TouchLayout& cellLayout) {
                target->button = button;
                if (onSaved)
                    onSaved(cellLayout, target);
                return true;
            });
            if (!placed) {
                Log::warning(QStringLiteral("The new button %1 was dropped: its cell is no longer on a page.").arg(hashAndType(*button)));
                return;
            }
            Log::info(QStringLiteral("Add a new button: %1.").arg(hashAndType(*button)));
        },
        {.type = type});
}

void HomeButtonEditing::onTouchButtonEdit(const std::shared_ptr<TouchLayoutElement>& element)
{
    if (!element->button)
        return;
    QPointer<HomeLogic> self(&m_home);
    const std::shared_ptr<TouchPage> page = m_home.currentPage();
    showButtonEditDialog(
        [self, page, element](std::shared_ptr<ITouchButton> button) {
            if (!self || !button)
                return;
            // The label of the old button is made before the edit overwrites it. The cell may have
            // lost its button while the editor was open, hence the text for none.
            const QString old = element->button ? hashAndType(*element->button) : QStringLiteral("#0(none)");
            const bool replaced = editCell(*self, page, element, [&](TouchLayout& layout) {
                element->button = button;
                followEdit(layout, element);
                return true;
            });
            if (!replaced) {
                Log::warning(QStringLiteral("The edited button %1 was dropped: its cell is no longer on a page.").arg(hashAndType(*button)));
                return;
            }
            Log::info(QStringLiteral("The button %1 was modified, its new hash code is %2.").arg(old, hashAndType(*button)));
        },
        {.button = element->button});
}

void HomeButtonEditing::onLayoutElementSwap(std::shared_ptr<TouchLayoutElement> first, std::shared_ptr<TouchLayoutElement> second)
{
    // The two cells of a drag are on the page shown.
    if (const std::shared_ptr<TouchConfig> config = m_home.openConfig())
        config->editPage(m_home.currentPage(), [&](TouchPage&) { return swapElementButtons(first, second); });
}

bool HomeButtonEditing::buttonPasteEnabled() const
{
    const AppLogic* state = m_home.state();
    // The qualified name reaches the free function; unqualified, the member of the same name would
    // hide it. Without a state the page counts as not editable.
    return panel::buttonPasteEnabled(state && state->editable(), m_clipboard->copied);
}

void HomeButtonEditing::forgetCopiedButton()
{
    m_clipboard->copied.reset();
}

void HomeButtonEditing::onTouchButtonDelete(const std::shared_ptr<TouchLayoutElement>& element)
{
    if (!element->button)
        return;
    QPointer<HomeLogic> self(&m_home);
    const std::shared_ptr<TouchPage> page = m_home.currentPage();
    UiDialog::confirm(QStringLiteral("Are you sure you want to delete this button?"),
        [self, page, element] {
            // A null result from deleteElementButton means that nothing was deleted, so no change
            // is reported. The cell is looked up only after the answer.
            if (self)
                editCell(*self, page, element, [&](TouchLayout& layout) { return deleteElementButton(layout, *element) != nullptr; });
        },
        {.height = 260, .icon = buttonDeleteGlyph()});
}

void HomeButtonEditing::onTouchButtonCopy(const std::shared_ptr<TouchLayoutElement>& element)
{
    m_clipboard->copied = copyElementButton(*element);
    // Copying leaves the configuration as it is, so no edit reports it; the update is asked for
    // here because buttonPasteEnabled may now answer differently.
    m_home.update();
}

void HomeButtonEditing::onTouchButtonWillPaste(const std::shared_ptr<TouchLayoutElement>& element)
{
    const std::optional<Json>& copied = m_clipboard->copied;
    if (!copied)
        return;
    // The clipboard is not emptied, so the same button can be pasted again. A null result from
    // pasteButton counts as no change.
    editCell(m_home, m_home.currentPage(), element, [&](TouchLayout& layout) { return pasteButton(layout, element, *copied) != nullptr; });
}

void HomeButtonEditing::onTouchButtonShapeWillTransform(const std::shared_ptr<TouchLayoutElement>& element)
{
    // Starts out as a failure, so that the user is also told when no configuration is open or the
    // edit never runs. Only a transform that returns no failure text clears it, and only then does
    // the edit report a change.
    std::optional<QString> failure = shapeTransformFailure();
    if (const std::shared_ptr<TouchConfig> config = m_home.openConfig()) {
        config->editPage(m_home.currentPage(), [&](TouchPage& page) {
            failure = page.layout ? transformElementShape(*page.layout, element) : shapeTransformFailure();
            return !failure;
        });
    }
    if (failure)
        HomeLogic::notifyException(*failure);
}

} // namespace panel
