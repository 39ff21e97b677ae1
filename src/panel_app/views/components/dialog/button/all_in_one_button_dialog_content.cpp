/*
 * Edits an all-in-one button: its names, its icon and an ordered list of member buttons with their
 * delays. The constructor fills the editing state from the record or, when that has no members,
 * from the current page; formRows turns the state into widgets, the handlers write changes back
 * into it, and apply builds a new button from it. m_members and m_delays are parallel lists, entry
 * i of one belonging to entry i of the other, so whatever adds or moves an entry must do it in
 * both.
 */
#include "panel_app/views/components/dialog/button/all_in_one_button_dialog_content.h"

#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/source_and_sink_touch_button.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/views/components/dialog/button/button_editor_fields.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/icon/icon_view.h"
#include "panel_app/views/components/icon/ui_icon.h"
#include "panel_app/views/components/internal/reorderable_list_view2.h"
#include "panel_app/views/device/elided_label.h"
#include "panel_app/views/home/home_logic.h"
#include "panel_app/views/home/runtime/all_in_one_membership.h"

#include <QHBoxLayout>
#include <QLabel>

namespace panel::detail {

AllInOneButtonDialogContent::AllInOneButtonDialogContent(std::shared_ptr<AllInOneTouchButton> record, OnApply onApply, QWidget* parent)
    : ButtonEditor(600, parent)
    , m_onApply(std::move(onApply))
{
    m_nameCtrl = controller(record->name);
    m_surnameCtrl = controller(record->surname);
    m_icon = record->icon;
    if (!record->touchLayoutElements.isEmpty()) {
        m_members = record->touchLayoutElements;
        // One delay is taken per member, so both lists start at the same length.
        for (qsizetype i = 0; i < m_members.size(); ++i)
            m_delays << record->delayAt(i);
    } else if (const HomeLogic* home = StateContainer::instance().find<HomeLogic>(); home && home->currentPage() && home->currentPage()->layout) {
        // A record without members is offered the current page's eligible buttons, in layout order
        // and with no delay. All-in-one buttons are left out, so this never nests one in another.
        // Without a home, page or layout the list stays empty.
        for (const std::shared_ptr<TouchLayoutElement>& element : home->currentPage()->layout->elements) {
            if (element && element->button && element->button->type() != TouchButtonType::allInOne && isEligibleButton(element->button.get())) {
                m_members << element;
                m_delays << 0;
            }
        }
    }
    // Comes last: formRows reads the controllers, the icon and both lists, which must be filled by
    // then.
    build();
}

bool AllInOneButtonDialogContent::isSaveEnabled() const
{
    return enabled();
}

// Tries the button types in turn. A null button fails each cast, so it ends in the empty name just
// as an unlisted type does.
QString AllInOneButtonDialogContent::memberName(const ITouchButton* button)
{
    if (const auto* setOnly = dynamic_cast<const SetOnlyTouchButton*>(button))
        return setOnly->name;
    if (const auto* single = dynamic_cast<const SingleDeviceTouchButton*>(button))
        return single->name;
    if (const auto* matrix = dynamic_cast<const SourceAndSinkTouchButton*>(button))
        return matrix->name;
    return {};
}

std::optional<TouchIcon> AllInOneButtonDialogContent::memberIcon(const ITouchButton* button)
{
    if (const auto* setOnly = dynamic_cast<const SetOnlyTouchButton*>(button))
        return setOnly->icon;
    // The two single-device types are told apart here, unlike in memberName, because their icons
    // are held in different fields.
    if (const auto* setAndGet = dynamic_cast<const SetAndGetTouchButton*>(button))
        return setAndGet->defaultIcon;
    if (const auto* getOnly = dynamic_cast<const GetOnlyTouchButton*>(button))
        return getOnly->icon;
    if (const auto* matrix = dynamic_cast<const SourceAndSinkTouchButton*>(button))
        return matrix->icon;
    return std::nullopt;
}

QList<QWidget*> AllInOneButtonDialogContent::formRows()
{
    auto* header = new QWidget;
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(50, 0, 50, 0);
    line->setSpacing(20);
    line->addWidget(nameField(m_nameCtrl, 200), 0, Qt::AlignTop);
    line->addWidget(ButtonEditorFields::icon({.icons = ButtonEditorFields::buttonIcons(),
                        .icon = m_icon,
                        .onChanged = [this](std::optional<TouchIcon> icon) { onIconChanged(std::move(icon)); },
                        .width = 200}),
        0, Qt::AlignTop);
    line->addStretch(1);

    QList<QWidget*> children;
    for (qsizetype i = 0; i < m_members.size(); ++i)
        children << memberRow(i);
    m_list = new ReorderableListView2(children, [this](int oldIndex, int newIndex) { onReorder(oldIndex, newIndex); }, {});
    m_list->setObjectName(QStringLiteral("all-in-one-members"));
    m_list->setFixedSize(static_cast<int>(formWidth()), 380);
    return {header, m_list};
}

// The row is tied to its position: the number shown, the presence of a delay slider and the index
// its callback captures all come from `index`. After a move the rows have to be made anew.
QWidget* AllInOneButtonDialogContent::memberRow(qsizetype index)
{
    // An empty entry still gets a row, with its number but no icon or name, so that row positions
    // keep matching the list indexes.
    const ITouchButton* button = m_members[index] ? m_members[index]->button.get() : nullptr;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("member-%1").arg(index + 1));
    auto* outer = new QHBoxLayout(row);
    outer->setContentsMargins(50, 5, 50, 5);
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("member-box"));
    box->setFixedHeight(50);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#member-box { border: 1px solid rgba(255, 255, 255, 50); border-radius: 10px; }"));
    outer->addWidget(box);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(0);
    if (const std::optional<TouchIcon> icon = memberIcon(button)) {
        IconView* view = UiIcon::touch(**icon, {.size = 25, .color = QColor(Qt::white)});
        view->setObjectName(QStringLiteral("member-icon"));
        layout->addWidget(view);
        layout->addSpacing(20);
    }
    // Counted from 1 for the user: index 0 with the name "Lamp" shows "1.Lamp". The name is filled
    // in last, so a "%1" inside it is not taken for a placeholder.
    const QString full = QStringLiteral("%1.%2").arg(index + 1).arg(memberName(button));
    auto* text = new ElidedLabel(full, Qt::white);
    text->setObjectName(QStringLiteral("member-text"));
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = text->font();
    font.setPixelSize(16);
    text->setFont(font);
    // The label may cut a long name short; the tooltip keeps it whole.
    text->setToolTip(full);
    text->setMinimumWidth(40);
    layout->addWidget(text, 1);
    layout->addSpacing(10);
    // The first member runs at once: its delay is kept but not shown.
    if (index > 0) {
        SliderField* delay = delayField(
            QStringLiteral("Delay Time:"), m_delays.value(index), 160, maxDelay,
            [this, index](int seconds) {
                // Only stores the value, with no redraw, and ignores an index the list no longer
                // has.
                if (index < m_delays.size())
                    m_delays[index] = seconds;
            },
            true);
        delay->setObjectName(QStringLiteral("member-delay"));
        layout->addWidget(delay);
    }
    return row;
}

void AllInOneButtonDialogContent::onReorder(int oldIndex, int newIndex)
{
    if (oldIndex < 0 || oldIndex >= m_members.size())
        return;
    // The new index counts the moved row as still in its old place, so a move down is one too far
    // once it is taken out. With A, B, C, D, moving 0 to 3 becomes 2 and gives B, C, A, D.
    if (oldIndex < newIndex)
        newIndex -= 1;
    // QList::move needs an index inside the list. The check above has ruled out an empty list, so
    // the upper bound is at least 0.
    newIndex = std::clamp<int>(newIndex, 0, static_cast<int>(m_members.size()) - 1);
    m_members.move(oldIndex, newIndex);
    // The delay travels with its member. One moved to the front keeps its value, which shows again
    // when it moves back down.
    m_delays.move(oldIndex, newIndex);
    redraw();
}

void AllInOneButtonDialogContent::onDelayIntervalChanged(double position, qsizetype index)
{
    // Index 0 is refused as well, since the first member has no delay to set.
    if (index < 1 || index >= m_delays.size())
        return;
    m_delays[index] = secondsAt(position, maxDelay);
    redraw();
}

void AllInOneButtonDialogContent::onIconChanged(std::optional<TouchIcon> icon)
{
    m_icon = std::move(icon);
    redraw();
}

void AllInOneButtonDialogContent::apply()
{
    // The edits go into a new button, which leaves the record given to the constructor as it was.
    // The delays include the first member's hidden one, so the lists stay aligned.
    auto button = std::make_shared<AllInOneTouchButton>(AllInOneTouchButton::Options{.name = m_nameCtrl->text(),
        .surname = m_surnameCtrl->text(),
        .icon = m_icon,
        .touchLayoutElements = m_members,
        .delayTimes = m_delays});
    if (m_onApply)
        m_onApply(std::move(button));
}

} // namespace panel::detail
