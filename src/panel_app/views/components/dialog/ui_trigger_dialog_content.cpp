/*
 * Shows a configuration's triggers as a table with a reachability status per row, and lets the
 * user add, edit and delete them. One rebuild draws the whole table from the shared configuration,
 * the pending deletion and the statuses held by the checks object, so handlers change that state
 * first and then call it. Adding and editing open an editor page beside the table; its result
 * callback goes through onBack, which slides back, applies the change, redraws, and then pings and
 * scrolls. These steps are spread over several turns of the event loop, so the callbacks hold
 * guarded pointers to the dialog and strong ones to the data they write.
 */
#include "panel_app/views/components/dialog/ui_trigger_dialog_content.h"

#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/trigger/trigger.h"
#include "panel_app/platform/ui/animation.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/dialog/reachability_checks.h"
#include "panel_app/views/components/dialog/trigger_edit_page.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/internal/scroll_area.h"
#include "panel_app/views/components/others/ui_button.h"
#include "panel_app/views/device/two_page_view.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace panel {

using detail::DeviceStatus;

namespace {

constexpr int triggerCellHeight = 32;
// Header and rows share these widths, which keeps the columns in line. The four fixed columns take
// 250 + 250 + 140 + 150 = 790 pixels and the four gaps of 1 pixel take 4 more, so a row 1000
// pixels wide leaves 206 to the trigger's name.
constexpr int commandsWidth = 250;
constexpr int addressWidth = 250;
constexpr int statusWidth = 140;
constexpr int operationWidth = 150;

// Makes one text cell of a row. A positive width fixes the cell and shortens the text to fit; a
// width of 0 makes a cell that takes whatever its layout gives it.
QLabel* cell(const QString& text, int width, const QColor& color, const QString& key)
{
    auto* label = new QLabel;
    label->setObjectName(key);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(triggerCellHeight);
    if (width > 0) {
        label->setFixedWidth(width);
        // The 8 pixels keep the centred text off the edges: a 250 pixel column elides at 242.
        label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, width - 8));
    } else {
        label->setText(text);
        label->setMinimumWidth(0);
        // With the Ignored policy the text's own width doesn't count, so a long name is cut off
        // instead of widening the row past the view, which has no horizontal scroll bar.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    // The tooltip carries the full text, since the cell may show a shortened one.
    label->setToolTip(text);
    // HexArgb keeps the alpha, which the dimmed texts depend on: white with alpha 153 becomes
    // #99ffffff.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name(QColor::HexArgb)));
    return label;
}

QLabel* headerCell(const QString& text, int width)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(triggerCellHeight);
    if (width > 0)
        label->setFixedWidth(width);
    label->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 217); font-weight: bold; background: rgba(0, 0, 0, 66);"));
    return label;
}

QFrame* rowDivider()
{
    auto* line = new QFrame;
    line->setFixedHeight(5);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 26);"));
    return line;
}

} // namespace

// The order matters: buildTablePage creates the stacked area and the rows' layout that rebuild
// writes to, so the first rebuild comes last.
UiTriggerDialogContent::UiTriggerDialogContent(std::shared_ptr<TouchConfig> config, QWidget* parent)
    : UiDialogContent(parent)
    , m_config(std::move(config))
    , m_checks(new detail::ReachabilityChecks(this))
{
    setObjectName(QStringLiteral("trigger-dialog"));
    // A row reads its status when it is built, so a changed status is shown by drawing the table
    // anew.
    connect(m_checks, &detail::ReachabilityChecks::changed, this, [this] { rebuild(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The table and the editor side by side; a switch slides in 200 ms.
    m_pages = new detail::TwoPageView(buildTablePage());
    m_pages->setObjectName(QStringLiteral("trigger-pages"));
    m_editorHolder = new QWidget;
    m_editorHolder->setObjectName(QStringLiteral("trigger-editor-holder"));
    auto* holderLayout = new QVBoxLayout(m_editorHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_pages->setEditor(m_editorHolder);
    layout->addWidget(m_pages);
    rebuild();
}

// The flag goes down first, so that a switchPage reached during the teardown does nothing. The
// checks are stopped here in the body, while the members that rebuild uses still exist.
UiTriggerDialogContent::~UiTriggerDialogContent()
{
    *m_alive = false;
    m_checks->stopAll();
    dispose();
}

// Builds the table page and sets the members rebuild needs: m_tableArea, m_table, m_rowsView and
// m_rowsLayout.
QWidget* UiTriggerDialogContent::buildTablePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("trigger-table-page"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(15, 10, 15, 10);
    layout->setSpacing(0);

    m_tableArea = new QStackedWidget;
    auto* empty = new QLabel(QStringLiteral("There's no Trigger here yet. \nClick the \"Add a new Trigger\" button to create a new one."));
    empty->setObjectName(QStringLiteral("trigger-table-empty"));
    empty->setAlignment(Qt::AlignCenter);
    // Dim beside the white texts, yet readable on the dialog's grey.
    empty->setStyleSheet(QStringLiteral("color: #BDBDBD; font-size: 16px; background: transparent;"));
    // The order of insertion gives the indexes that rebuild selects by: 0 is this text, 1 the
    // table.
    m_tableArea->addWidget(empty);

    auto* tableView = new QWidget;
    auto* tableLayout = new QVBoxLayout(tableView);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->setSpacing(2);
    auto* header = new QWidget;
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(1);
    // Width 0 with stretch 1 gives the name column the remaining space; the name cells in the rows
    // do the same.
    headerLayout->addWidget(headerCell(QStringLiteral("Trigger Name"), 0), 1);
    headerLayout->addWidget(headerCell(QStringLiteral("Commands"), commandsWidth));
    headerLayout->addWidget(headerCell(QStringLiteral("Address"), addressWidth));
    headerLayout->addWidget(headerCell(QStringLiteral("Status"), statusWidth));
    headerLayout->addWidget(headerCell(QStringLiteral("Operation"), operationWidth));
    // The header lies outside the scroll area, so it stays in place while the rows scroll.
    tableLayout->addWidget(header);
    m_table = new QScrollArea;
    m_table->setObjectName(QStringLiteral("trigger-table"));
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setWidgetResizable(true);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows lie on the dialog's grey, as the header does.
    m_table->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    ScrollArea::useThinBars(m_table);
    m_rowsView = new QWidget;
    m_rowsView->setObjectName(QStringLiteral("trigger-table-rows"));
    m_rowsLayout = new QVBoxLayout(m_rowsView);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_table->setWidget(m_rowsView);
    tableLayout->addWidget(m_table, 1);
    m_tableArea->addWidget(tableView);
    layout->addWidget(m_tableArea, 1);

    auto* divider = new QFrame;
    divider->setFixedHeight(10);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 26);"));
    layout->addWidget(divider);
    auto* bottom = new QWidget;
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(10, 10, 10, 10);
    bottomLayout->addStretch(1);
    // The button's handler holds a guarded pointer, which turns null once the dialog is destroyed;
    // a late call then does nothing.
    QPointer<UiTriggerDialogContent> self(this);
    bottomLayout->addWidget(UiButton::primary(
        [self] {
            if (self)
                self->onAdd();
        },
        QStringLiteral("Add a new Trigger"), {.key = QStringLiteral("trigger-add"), .minWidth = 160}));
    layout->addWidget(bottom);
    return page;
}

// False for a missing configuration as well as for an empty one.
bool UiTriggerDialogContent::hasRows() const
{
    return m_config && !m_config->triggers.isEmpty();
}

// Empties the rows' layout and fills it again from the configuration. Without a configuration it
// stops after the emptying, with the empty text showing.
void UiTriggerDialogContent::rebuild()
{
    m_tableArea->setCurrentIndex(hasRows() ? 1 : 0);
    // The old rows go on the next turn: the press that asked for the redraw
    // may come from one of their buttons.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        // Spacer items, such as the stretch at the end, have no widget. Taking an item out of the
        // layout hands it to the caller, and deleting it leaves its widget alone, so the two are
        // disposed of separately.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (!m_config)
        return;
    // Counts the rows drawn, not the entries: null triggers are skipped and take no number. Three
    // triggers give three rows with two dividers between them.
    int index = 0;
    for (const auto& [uuid, trigger] : m_config->triggers) {
        if (!trigger)
            continue;
        if (index > 0)
            m_rowsLayout->addWidget(rowDivider());
        // Compared by pointer, so the confirmation replaces the row of that very trigger. With no
        // deletion pending the member is null and matches nothing, as null triggers were skipped
        // above.
        m_rowsLayout->addWidget(trigger == m_awaitingDelete ? buildDeleteRow() : buildTableRow(trigger, index));
        ++index;
    }
    // Takes the spare height, so that a few rows stay together at the top.
    m_rowsLayout->addStretch(1);
}

// The index serves the object names and the hover rule; the buttons find their trigger through a
// pointer, so a later renumbering can't send a press to another trigger.
QWidget* UiTriggerDialogContent::buildTableRow(const std::shared_ptr<Trigger>& trigger, int index)
{
    const QString i = QString::number(index);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("trigger-table-row-") + i);
    row->setAttribute(Qt::WA_Hover);
    row->setAttribute(Qt::WA_StyledBackground);
    // Selecting by object name keeps the hover background to the row itself; a rule without a
    // selector would pass on to the cells and buttons inside.
    row->setStyleSheet(QStringLiteral("#trigger-table-row-%1:hover { background: rgba(0, 0, 0, 22); }").arg(i));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    const QColor dim(255, 255, 255, 153);
    layout->addWidget(cell(trigger->name, 0, QColor(255, 255, 255, 204), QStringLiteral("trigger-cell-name-") + i), 1);
    layout->addWidget(cell(trigger->command, commandsWidth, dim, QStringLiteral("trigger-cell-command-") + i));
    layout->addWidget(cell(trigger->address(), addressWidth, dim, QStringLiteral("trigger-cell-address-") + i));
    const DeviceStatus shown = status(trigger->uuid);
    layout->addWidget(
        cell(detail::deviceStatusText(shown), statusWidth, detail::deviceStatusColor(shown), QStringLiteral("trigger-cell-status-") + i));

    auto* operation = new QWidget;
    operation->setFixedWidth(operationWidth);
    auto* operationLayout = new QHBoxLayout(operation);
    operationLayout->setContentsMargins(0, 0, 0, 0);
    operationLayout->setSpacing(4);
    operationLayout->addStretch(1);
    QPointer<UiTriggerDialogContent> self(this);
    // Weak, so that a row waiting for its deferred deletion doesn't keep a removed trigger alive.
    // The pointer locked for the call lasts until the handler returns, even though the handler may
    // replace this row.
    std::weak_ptr<Trigger> weak = trigger;
    operationLayout->addWidget(UiButton::icon(
        [self, weak] {
            if (self && weak.lock())
                self->onEdit(weak.lock());
        },
        QStringLiteral("icon-edit"),
        {.height = triggerCellHeight,
            .iconColor = Theme::current().primaryColor(),
            .key = QStringLiteral("trigger-edit-") + i,
            .minWidth = 30,
            .size = 22}));
    operationLayout->addWidget(UiButton::icon(
        [self, weak] {
            if (self && weak.lock())
                self->onWillDelete(weak.lock());
        },
        QStringLiteral("icon-delete"),
        {.height = triggerCellHeight, .iconColor = QColor(Qt::red), .key = QStringLiteral("trigger-delete-") + i, .minWidth = 30, .size = 22}));
    operationLayout->addStretch(1);
    layout->addWidget(operation);
    return row;
}

// Takes no trigger: its buttons act on m_awaitingDelete, which rebuild has matched to this place
// in the table.
QWidget* UiTriggerDialogContent::buildDeleteRow()
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("trigger-delete-confirmation"));
    row->setAttribute(Qt::WA_StyledBackground);
    row->setStyleSheet(QStringLiteral("#trigger-delete-confirmation { background: rgba(255, 255, 255, 26); }"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 5, 10, 5);
    auto* text = new QLabel(QStringLiteral("Are you sure to delete this trigger?\n"));
    text->setObjectName(QStringLiteral("trigger-delete-text"));
    text->setStyleSheet(QStringLiteral("color: red; font-weight: bold; background: transparent;"));
    layout->addWidget(text, 1);
    QPointer<UiTriggerDialogContent> self(this);
    auto* yes = UiButton::text(
        [self] {
            if (self)
                self->onDelete();
        },
        QStringLiteral("Yes"), {.height = 30, .key = QStringLiteral("trigger-delete-yes"), .minWidth = 50});
    auto* no = UiButton::text(
        [self] {
            if (self)
                self->onCancelDelete();
        },
        QStringLiteral("No"), {.height = 30, .key = QStringLiteral("trigger-delete-no"), .minWidth = 50});
    layout->addWidget(yes);
    layout->addWidget(no);
    return row;
}

// 0 is the table, 1 the editor.
int UiTriggerDialogContent::currentPage() const
{
    return m_pages->currentIndex();
}

int UiTriggerDialogContent::runningPings() const
{
    return m_checks->runningCount();
}

DeviceStatus UiTriggerDialogContent::status(const QString& uuid) const
{
    return m_checks->status(uuid);
}

// Slides to a page. On the way to the editor it also notes the table's scroll position and puts
// the given page in the holder in place of an earlier one; on the way back the editor page is left
// for onBack to remove.
void UiTriggerDialogContent::switchPage(int index, QWidget* pageChild)
{
    if (!*m_alive)
        return;
    if (index == 1) {
        // Kept for onBack, which returns the table to this position after an edit.
        if (hasRows())
            m_savedOffset = m_table->verticalScrollBar()->value();
        if (m_editorPage) {
            // Hidden at once because the deletion waits for the event loop; otherwise the old and
            // new pages would share the holder until then.
            m_editorPage->hide();
            m_editorPage->deleteLater();
        }
        m_editorPage = pageChild;
        // Adding the page to the layout makes the holder its parent, and so its owner.
        if (pageChild)
            m_editorHolder->layout()->addWidget(pageChild);
    }
    m_pages->moveTo(index);
}

// Returns to the table in three steps: the slide starts now, beforeUpdate and the redraw follow
// after the delay, and afterUpdate and the scrolling come one turn later.
void UiTriggerDialogContent::onBack(BackOptions options)
{
    switchPage(0);
    QPointer<UiTriggerDialogContent> self(this);
    // Once the table has slid back in. The configuration's change is made
    // even when the dialog has closed meanwhile, so nothing saved is lost.
    QTimer::singleShot(Animation::scaled(250ms), QCoreApplication::instance(), [self, options] {
        // Run ahead of the check on the dialog and given no reference to it by the callers here:
        // it works on the configuration and trigger it captured itself.
        if (options.beforeUpdate)
            options.beforeUpdate();
        if (!self)
            return;
        // The page stays until now so that it remains visible while it slides out.
        if (self->m_editorPage) {
            self->m_editorPage->hide();
            self->m_editorPage->deleteLater();
            self->m_editorPage = nullptr;
        }
        self->rebuild();
        // The dialog is this timer's context, so afterUpdate is dropped if the dialog goes first,
        // unlike beforeUpdate. By now the change is in the configuration, and a ping started here
        // uses the new values.
        QTimer::singleShot(0, self, [self, options] {
            if (options.afterUpdate)
                options.afterUpdate();
            if (!self || !self->hasRows())
                return;
            // Lays the new rows out now instead of at a later event, before the scroll bar's
            // maximum is read below.
            self->m_rowsLayout->activate();
            QScrollBar* bar = self->m_table->verticalScrollBar();
            // QScrollBar limits the value to its range, so a saved offset beyond the end of a
            // table that has become shorter stops at the end.
            Animation::animate(bar, "value", options.scrollToBottom ? bar->maximum() : self->m_savedOffset, 200ms);
        });
    });
}

// Opens an empty editor, unless the configuration is full. The new trigger enters the
// configuration in beforeUpdate and is pinged in afterUpdate; a null result adds and pings
// nothing.
void UiTriggerDialogContent::onAdd()
{
    // Tested before the page opens, so the user doesn't fill in a trigger that can't be added.
    // Reaching the limit is enough to refuse.
    if (m_config && m_config->triggers.size() >= ConfigLimits::maxTriggers) {
        UiDialog::alert(QStringLiteral("A configuration holds at most %1 triggers: remove one to add another.").arg(ConfigLimits::maxTriggers));
        return;
    }
    QPointer<UiTriggerDialogContent> self(this);
    // A strong reference of its own, so that the insertion still has its target if the dialog
    // closes during the slide back.
    std::shared_ptr<TouchConfig> config = m_config;
    auto* page = new detail::TriggerEditPage(m_config, nullptr, [self, config](std::shared_ptr<Trigger> result) {
        if (!self)
            return;
        self->onBack({
            .beforeUpdate =
                [config, result] {
                    if (config && result)
                        config->triggers.insert(result->uuid, result);
                },
            .afterUpdate =
                [self, result] {
                    if (self && result)
                        self->ping(result);
                },
            .scrollToBottom = true,
        });
    });
    switchPage(1, page);
}

// Opens the editor on an existing trigger. The result is a separate object whose values are copied
// over once the table is back; a null result leaves the trigger as it was.
void UiTriggerDialogContent::onEdit(const std::shared_ptr<Trigger>& trigger)
{
    if (!trigger)
        return;
    QPointer<UiTriggerDialogContent> self(this);
    auto* page = new detail::TriggerEditPage(m_config, trigger, [self, trigger](std::shared_ptr<Trigger> result) {
        if (!self)
            return;
        // Worked out before beforeUpdate copies the new ip into the trigger; afterwards the two
        // would be equal and no ping would follow. A change of the port alone doesn't start one.
        const bool addressChanged = result && result->ip != trigger->ip;
        self->onBack({
            .beforeUpdate =
                [trigger, result] {
                    if (!result)
                        return;
                    // Copied into the record itself, which keeps its UUID.
                    trigger->name = result->name;
                    // A field the editor can change has to be listed here, or its new value is
                    // lost. The uuid stays out because the configuration and the checks use it as
                    // their key.
                    trigger->command = result->command;
                    trigger->ip = result->ip;
                    trigger->port = result->port;
                    trigger->protocol = result->protocol;
                    trigger->username = result->username;
                    trigger->password = result->password;
                    trigger->deviceCommandList = result->deviceCommandList;
                },
            .afterUpdate =
                [self, trigger, addressChanged] {
                    if (self && addressChanged)
                        self->ping(trigger);
                },
        });
    });
    switchPage(1, page);
}

// One deletion can be pending at a time: asking for another row moves the confirmation there and
// brings the first row back.
void UiTriggerDialogContent::onWillDelete(const std::shared_ptr<Trigger>& trigger)
{
    m_awaitingDelete = trigger;
    rebuild();
}

void UiTriggerDialogContent::onCancelDelete()
{
    // Cleared before the redraw, which would otherwise draw the confirmation again.
    m_awaitingDelete.reset();
    rebuild();
}

// Removes the pending trigger and its status. Without a pending trigger or a configuration it just
// clears the request and redraws.
void UiTriggerDialogContent::onDelete()
{
    if (m_awaitingDelete && m_config) {
        m_config->triggers.remove(m_awaitingDelete->uuid);
        // The trigger has left the configuration by now, but m_awaitingDelete still holds it, so
        // its uuid can be read until the reset below.
        m_checks->forget(m_awaitingDelete->uuid);
    }
    m_awaitingDelete.reset();
    rebuild();
}

// Pings the triggers when the dialog is first shown; showing it again after a hide doesn't repeat
// that.
void UiTriggerDialogContent::showEvent(QShowEvent* event)
{
    UiDialogContent::showEvent(event);
    if (m_firstShown)
        return;
    m_firstShown = true;
    QPointer<UiTriggerDialogContent> self(this);
    // Put off to the event loop, so that the show event is finished before the checks start.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->m_config)
            return;
        // A copy, so that the loop doesn't depend on the configuration's container while pings
        // run, and the triggers stay alive until it ends.
        QList<std::shared_ptr<Trigger>> triggers;
        for (const auto& [uuid, trigger] : self->m_config->triggers)
            triggers << trigger;
        for (const std::shared_ptr<Trigger>& trigger : triggers) {
            if (self && trigger)
                self->ping(trigger);
        }
    });
}

// Starts a check under the trigger's uuid, the same key the row uses to look its status up. The
// address's validity is passed along, not tested here, so an invalid address reaches the checks
// too.
void UiTriggerDialogContent::ping(const std::shared_ptr<Trigger>& trigger)
{
    if (trigger)
        m_checks->check(trigger->uuid, trigger->ip, trigger->isValidAddress());
}

} // namespace panel
