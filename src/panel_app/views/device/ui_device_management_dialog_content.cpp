/*
 * Fills the device management dialog: a table with a row for each device, a page that slides in
 * for the editors, and the template import. Rows are not patched; they are thrown away and rebuilt
 * from the configuration and the check results. An editor opens through switchPage and ends in
 * onBack, which has the result written, redraws the table, then scrolls it and starts a check
 * where one is needed. Editors, timers and the import may finish after the dialog is gone, so
 * their callbacks hold a QPointer to it and test it before use.
 */
#include "panel_app/views/device/ui_device_management_dialog_content.h"

#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/config/device_references.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/device/touch_device.h"
#include "panel_app/modules/io/config_io.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/ui/animation.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/loading_animation.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/dialog/reachability_checks.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/icon/ui_icon.h"
#include "panel_app/views/components/internal/scroll_area.h"
#include "panel_app/views/components/others/ui_button.h"
#include "panel_app/views/device/commands_edit_page.h"
#include "panel_app/views/device/device_edit_page.h"
#include "panel_app/views/device/device_keep_alive_page.h"
#include "panel_app/views/device/elided_label.h"
#include "panel_app/views/device/template_import_dialog.h"
#include "panel_app/views/device/two_page_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace panel {

using detail::DeviceStatus;
using detail::ElidedLabel;

namespace {

constexpr int rowHeight = 32;
constexpr QRgb redColor = 0xFFF44336;
constexpr QRgb pinkAccent = 0xFFFF4081;

// The fixed columns after the name, which takes what remains.
struct Column {
    const char* header;
    int width;
};
// buildHeader walks this array, while buildTableRow picks the widths by index, so the order here
// must match the order of the cells there. The widths add up to 590; with five gaps of 1 px, the
// name column of the header gets the table's width less 595.
constexpr Column fixedColumns[] = {{"Commands", 100}, {"Address", 180}, {"Keep-Alive", 100}, {"Status", 90}, {"Operation", 120}};

// Runs in the constructor's initialiser list, so a null configuration throws before the
// constructor's body builds any widget.
std::shared_ptr<TouchConfig> required(std::shared_ptr<TouchConfig> config)
{
    if (!config)
        throw std::logic_error("The device management dialog needs an open configuration.");
    return config;
}

// The fields an edit takes over from the form's record. The record keeps
// its UUID (buttons name it), its keep-alive (edited on its own page).
void copyEditedFields(TouchDevice& into, const TouchDevice& from)
{
    // The fields are copied by hand. One that the form learns to edit has to be added here as
    // well, or its edit is dropped without a sign.
    into.name = from.name;
    into.protocol = from.protocol;
    into.category = from.category;
    into.ip = from.ip;
    into.port = from.port;
    into.username = from.username;
    into.password = from.password;
    into.commandFormat = from.commandFormat;
    into.presetCommands = from.presetCommands;
    into.telnetMode = from.telnetMode;
    into.telnetEchoMode = from.telnetEchoMode;
    into.successfulEcho = from.successfulEcho;
    into.unSuccessfulEcho = from.unSuccessfulEcho;
    into.telnetPasswordMap = from.telnetPasswordMap;
    into.telnetUserNameMap = from.telnetUserNameMap;
}

// The height is the space the line takes up in the layout, the thickness only the stroke drawn
// through its middle: between rows that is 5 px of space for a 0.8 px line.
QWidget* dividerLine(int height, qreal thickness, QColor color)
{
    class Line : public QWidget {
    public:
        Line(qreal thickness, QColor color)
            : m_thickness(thickness)
            , m_color(color)
        {
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setPen(QPen(m_color, m_thickness));
            const qreal y = height() / 2.0;
            painter.drawLine(QPointF(0, y), QPointF(width(), y));
        }

    private:
        qreal m_thickness;
        QColor m_color;
    };
    auto* line = new Line(thickness, color);
    line->setFixedHeight(height);
    return line;
}

// A table row: flat, a light black tint under the pointer, no action.
class HoverRow : public QWidget {
public:
    HoverRow() { setAttribute(Qt::WA_Hover); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Whether the tint shows depends on the pointer alone, so entering and leaving must each
        // ask for a repaint.
        if (!underMouse())
            return;
        QPainter painter(this);
        // 255 × 0.085 is 21.675, which rounds to an alpha of 22.
        painter.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.085)));
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
};

// Gives the child a column's exact width. An ElidedLabel needs this wrapper, since its horizontal
// policy is Ignored and it would not hold a width by itself.
QWidget* fixedCell(QWidget* child, int width)
{
    auto* cell = new QWidget;
    cell->setFixedSize(width, rowHeight);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child);
    return cell;
}

ButtonBase* iconButton(std::function<void()> action, const QString& glyph, QColor color, const QString& key)
{
    ButtonBase* button
        = UiButton::icon(std::move(action), glyph, {.height = rowHeight - 4, .iconColor = color, .key = key, .minWidth = rowHeight - 4, .size = 22});
    // A square of 28 px, four less than the row's height, fixed so that no layout stretches it.
    button->setFixedSize(rowHeight - 4, rowHeight - 4);
    return button;
}

// Equal stretches on both sides keep the children in the middle. The two operation buttons take 28
// + 4 + 28 = 60 px of their 120 px cell, which leaves 30 px on each side.
QWidget* centred(QList<QWidget*> children, int width)
{
    auto* cell = new QWidget;
    cell->setFixedSize(width, rowHeight);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addStretch(1);
    for (QWidget* child : children)
        layout->addWidget(child);
    layout->addStretch(1);
    return cell;
}

ElidedLabel* textCell(const QString& text, QColor color, const QString& key)
{
    auto* label = new ElidedLabel(text, color);
    label->setObjectName(key);
    return label;
}

// Shows the import's failure: the warning log line and the alert.
void reportImportFailure(const std::exception_ptr& error)
{
    Log::warning(QStringLiteral("Cannot import template."), {.error = describeException(error), .stackTrace = currentStackTrace()});
    UiDialog::alert(QStringLiteral("Invalid template file."),
        {.icon = UiIcon::svg(QStringLiteral("icon-warning"), {.color = QColor::fromRgba(pinkAccent), .width = 48, .height = 48})});
}

} // namespace

UiDeviceManagementDialogContent::UiDeviceManagementDialogContent(std::shared_ptr<TouchConfig> config, TemplateMerge mergeTemplate, QWidget* parent)
    : UiDialogContent(parent)
    , m_config(required(std::move(config)))
    , m_mergeTemplate(std::move(mergeTemplate))
    , m_checks(new detail::ReachabilityChecks(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // buildTablePage also sets the header, table, empty text and import slot members, so it has to
    // run before the first rebuild.
    m_pages = new detail::TwoPageView(buildTablePage());
    layout->addWidget(m_pages);

    // A check result alters nothing but status cells, so the rows are redrawn and the import slot
    // is left alone.
    connect(m_checks, &detail::ReachabilityChecks::changed, this, [this] { rebuildRows(); });
    rebuild();
    // After the first frame: the dialog is on screen before the checks start.
    QTimer::singleShot(0, this, [this] { pingAll(); });
}

UiDeviceManagementDialogContent::~UiDeviceManagementDialogContent()
{
    // Comes before dispose(), while everything that rebuildRows would touch on a changed signal is
    // still in place.
    m_checks->stopAll();
    dispose();
}

QWidget* UiDeviceManagementDialogContent::buildTablePage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(15, 10, 15, 10);
    column->setSpacing(0);

    m_tableArea = new QWidget;
    m_tableAreaLayout = new QVBoxLayout(m_tableArea);
    m_tableAreaLayout->setContentsMargins(0, 0, 0, 0);
    m_tableAreaLayout->setSpacing(2);
    m_header = buildHeader();
    m_tableAreaLayout->addWidget(m_header);
    m_table = new QScrollArea;
    m_table->setObjectName(QStringLiteral("device-table"));
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setWidgetResizable(true);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The second selector matches the list inside the viewport, so each new list that rebuildRows
    // installs is transparent without a style of its own.
    m_table->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    ScrollArea::useThinBars(m_table);
    m_tableAreaLayout->addWidget(m_table, 1);
    m_empty = new QLabel(QStringLiteral("There's no device here yet. \nClick the \"Add a new device\" button to create a new one."));
    m_empty->setObjectName(QStringLiteral("device-empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 61); font-size: 16px;"));
    // Has the same stretch as the table above it. rebuildRows shows exactly one of the two, and
    // that one takes the whole area.
    m_tableAreaLayout->addWidget(m_empty, 1);
    column->addWidget(m_tableArea, 1);

    column->addWidget(dividerLine(10, 1, QColor(255, 255, 255, 26)));

    auto* bottom = new QWidget;
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(10, 10, 10, 10);
    // This holder stays for the dialog's life, while rebuildImport swaps what is inside it. The
    // button row around it is never rebuilt.
    m_importSlot = new QWidget;
    auto* slotLayout = new QHBoxLayout(m_importSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_importSlot);
    row->addStretch(1);
    row->addWidget(UiButton::primary([this] { onAdd(); }, QStringLiteral("Add a new device"), {.key = QStringLiteral("device-add")}));
    column->addWidget(bottom);
    return page;
}

QWidget* UiDeviceManagementDialogContent::buildHeader()
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    auto cell = [](const QString& text) {
        auto* label = new ElidedLabel(text, QColor(255, 255, 255, qRound(255 * 0.85)));
        label->setBold(true);
        label->setFixedHeight(rowHeight);
        // ElidedLabel paints only its text, so the shade behind a title comes from the automatic
        // fill with the palette's Window colour.
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, QColor(0, 0, 0, qRound(255 * 0.26)));
        label->setPalette(palette);
        return label;
    };
    row->addWidget(cell(QStringLiteral("Device Name")), 1);
    for (const Column& column : fixedColumns) {
        ElidedLabel* label = cell(QString::fromLatin1(column.header));
        // Fixed, not ignored: the row would otherwise give all its width to
        // "Device Name" and push these titles out of it.
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        label->setFixedWidth(column.width);
        row->addWidget(label);
    }
    return header;
}

QWidget* UiDeviceManagementDialogContent::buildTableRow(const TouchDevice& device)
{
    // The button actions capture this copy and not the record: the record may be removed or
    // changed while the row is still on screen, and each action looks the device up again by its
    // UUID.
    const QString uuid = device.uuid;
    const QColor primary = Theme::current().primaryColor();
    const QColor text(255, 255, 255, qRound(255 * 0.6));

    auto* rowWidget = new HoverRow;
    rowWidget->setObjectName(QStringLiteral("device-row-") + uuid);
    rowWidget->setFixedHeight(rowHeight);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);

    row->addWidget(textCell(device.name, QColor(255, 255, 255, qRound(255 * 0.8)), QStringLiteral("device-name")), 1);
    row->addWidget(
        centred({iconButton([this, uuid] { onCommandsEdit(uuid); }, QStringLiteral("icon-edit"), primary, QStringLiteral("device-commands"))},
            fixedColumns[0].width));
    row->addWidget(fixedCell(textCell(device.address(), text, QStringLiteral("device-address")), fixedColumns[1].width));
    row->addWidget(
        centred({iconButton([this, uuid] { onKeepAliveEdit(uuid); }, QStringLiteral("icon-edit"), primary, QStringLiteral("device-keep-alive"))},
            fixedColumns[2].width));
    // The status is asked of m_checks and is not part of the record, so a row rebuilt while a
    // check runs still shows that check's state.
    const DeviceStatus status = m_checks->status(uuid);
    row->addWidget(fixedCell(textCell(detail::deviceStatusText(status), detail::deviceStatusColor(status), QStringLiteral("device-status")),
        fixedColumns[3].width));
    row->addWidget(centred({iconButton([this, uuid] { onEdit(uuid); }, QStringLiteral("icon-edit"), primary, QStringLiteral("device-edit")),
                               iconButton([this, uuid] { onWillDelete(uuid); }, QStringLiteral("icon-delete"), QColor::fromRgba(redColor),
                                   QStringLiteral("device-delete"))},
        fixedColumns[4].width));
    return rowWidget;
}

QWidget* UiDeviceManagementDialogContent::buildDeleteConfirmation()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("device-delete-confirm"));
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 255, 26));
    box->setPalette(palette);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 5, 10, 5);
    auto* message = new QLabel(QStringLiteral("Are you sure to delete this device?\n"
                                              "All the buttons associated with it will need to re-select another device."));
    message->setObjectName(QStringLiteral("device-delete-message"));
    message->setStyleSheet(QStringLiteral("color: #F44336; font-weight: bold;"));
    row->addWidget(message, 1);
    // Both actions are wrapped in std::function because the entries of the braced list must share
    // one type, and two lambdas never do.
    for (auto [label, key, action] :
        {std::tuple{QStringLiteral("Yes"), QStringLiteral("device-delete-yes"), std::function<void()>([this] { onDelete(); })},
            std::tuple{QStringLiteral("No"), QStringLiteral("device-delete-no"), std::function<void()>([this] { onCancelDelete(); })}}) {
        ButtonBase* button = UiButton::text(action, label, {.height = 30, .key = key, .minWidth = 50});
        row->addWidget(button);
    }
    return box;
}

void UiDeviceManagementDialogContent::rebuild()
{
    rebuildRows();
    rebuildImport();
}

void UiDeviceManagementDialogContent::rebuildRows()
{
    const bool empty = m_config->devices.isEmpty();
    m_header->setVisible(!empty);
    m_table->setVisible(!empty);
    m_empty->setVisible(empty);

    // Read before the old list goes, and put back at the end, so that a redraw caused by a check
    // result does not throw the user back to the top.
    const int offset = m_table->verticalScrollBar()->value();
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bool first = true;
    // Read anew at every redraw: a new device is the last row, an edited one keeps its place.
    for (const auto& [uuid, device] : m_config->devices) {
        // The line goes before each entry except the first, so none hangs below the last. Three
        // plain rows take 3 × 32 + 2 × 5 = 106 px.
        if (!first)
            column->addWidget(dividerLine(5, 0.8, QColor(255, 255, 255, 26)));
        first = false;
        // An empty m_awaitingDelete equals no UUID, so all rows are then plain. Otherwise the
        // question takes the place of the one row it is about.
        column->addWidget(m_awaitingDelete == uuid ? buildDeleteConfirmation() : buildTableRow(device));
    }
    column->addStretch(1);
    // takeWidget gives the old list back without deleting it. Deletion waits for the event loop
    // because the handler of a button inside that list may still be running: "Yes" calls onDelete,
    // which comes here.
    if (QWidget* old = m_table->takeWidget())
        old->deleteLater();
    m_table->setWidget(list);
    // setValue clamps to the bar's range, so the list gets its size before the offset is restored.
    // If the list has become shorter, the clamp ends at its new bottom.
    list->adjustSize();
    m_table->verticalScrollBar()->setValue(offset);
}

void UiDeviceManagementDialogContent::rebuildImport()
{
    QLayout* layout = m_importSlot->layout();
    // takeAt hands over the layout item but does not delete its widget, so each is disposed of
    // separately. The widget is hidden at once, or it could show beside its successor until the
    // event loop deletes it.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // While an import is under way the mark replaces the button, so this slot offers no way to
    // start a second one.
    if (m_waiting) {
        auto* waitingMark = new LoadingAnimation(30);
        waitingMark->setObjectName(QStringLiteral("device-import-waiting"));
        layout->addWidget(waitingMark);
    } else {
        layout->addWidget(
            UiButton::text([this] { detach(onLoadTemplate()); }, QStringLiteral("Import template"), {.key = QStringLiteral("device-import")}));
    }
}

bool UiDeviceManagementDialogContent::isShown() const
{
    return isMounted();
}

void UiDeviceManagementDialogContent::switchPage(int index, QWidget* pageChild)
{
    if (!isShown())
        return;
    if (index == 1) {
        // With no device there is no table whose offset could be read.
        if (!m_config->devices.isEmpty())
            m_savedTableOffset = m_table->verticalScrollBar()->value();
        // Going back to page 0 leaves the old editor in place, so it stays visible while it slides
        // out. It is replaced when the next editor opens.
        m_pages->setEditor(pageChild);
    }
    m_pages->moveTo(index);
}

// Works in three steps. The slide back starts now; after the editorPageReturn delay beforeUpdate
// writes the change and the table is rebuilt; one turn of the event loop later afterUpdate runs
// and the table scrolls. The rebuild reads the configuration, so it must not come before
// beforeUpdate, and a check started in afterUpdate relies on the record being there.
void UiDeviceManagementDialogContent::onBack(BackOptions options)
{
    switchPage(0);
    QPointer<UiDeviceManagementDialogContent> self = this;
    // Not bound to the view: a change the page saved reaches the configuration
    // even when the dialog was closed meanwhile.
    QTimer::singleShot(Timings::current().editorPageReturn, qApp, [self, options] {
        if (options.beforeUpdate)
            options.beforeUpdate();
        if (!self || !self->isShown())
            return;
        self->rebuild();
        // Here the dialog is the timer's context, so Qt drops the call if the dialog is deleted
        // first. Unlike beforeUpdate, afterUpdate is then skipped, as there is nothing left to
        // show.
        QTimer::singleShot(0, self, [self, options] {
            if (options.afterUpdate)
                options.afterUpdate();
            // afterUpdate runs the caller's code, so the dialog is tested once more after it. With
            // no devices the table is hidden and there is nothing to scroll.
            if (self && self->isShown() && !self->m_config->devices.isEmpty())
                self->scrollTable(options.scrollToBottom);
        });
    });
}

void UiDeviceManagementDialogContent::scrollTable(bool toBottom)
{
    QScrollBar* bar = m_table->verticalScrollBar();
    if (toBottom) {
        // The new row's height reaches the scroll bar once the list is laid out.
        m_table->widget()->adjustSize();
        // The range is set by hand so that the maximum read next already counts the new row. A
        // list of 400 px in a viewport of 300 gives 100; a list of 200 px would give -100, which
        // is raised to 0.
        bar->setRange(0, std::max(0, m_table->widget()->height() - m_table->viewport()->height()));
    }
    const int target = toBottom ? bar->maximum() : m_savedTableOffset;
    if (QPropertyAnimation* animation = Animation::animate(bar, "value", target, std::chrono::milliseconds(200)))
        animation->setEasingCurve(QEasingCurve::InQuad);
}

void UiDeviceManagementDialogContent::onAdd()
{
    if (m_config && m_config->devices.size() >= ConfigLimits::maxDevices) {
        UiDialog::alert(QStringLiteral("A configuration holds at most %1 devices: remove one to add another.").arg(ConfigLimits::maxDevices));
        return;
    }
    QPointer<UiDeviceManagementDialogContent> self = this;
    // A shared pointer of its own keeps the configuration alive for beforeUpdate, which may run
    // after the dialog is gone.
    std::shared_ptr<TouchConfig> config = m_config;
    switchPage(1, new detail::DeviceEditPage(config, std::nullopt, [self, config](std::optional<TouchDevice> result) {
        if (!self)
            return;
        // Without a result there is no UUID, so afterUpdate starts no check, just as beforeUpdate
        // inserts nothing.
        const std::optional<QString> uuid = result ? std::optional(result->uuid) : std::nullopt;
        self->onBack({.beforeUpdate =
                          [config, result] {
                              // The insert waits for beforeUpdate, so the table changes only after
                              // the slide back, and the row exists by the time the check and the
                              // scroll need it.
                              if (result)
                                  config->devices.insert(result->uuid, *result);
                          },
            .afterUpdate =
                [self, uuid] {
                    if (self && uuid)
                        self->ping(*uuid);
                },
            .scrollToBottom = true});
    }));
}

void UiDeviceManagementDialogContent::onEdit(const QString& uuid)
{
    if (!m_config->devices.contains(uuid))
        return;
    QPointer<UiDeviceManagementDialogContent> self = this;
    std::shared_ptr<TouchConfig> config = m_config;
    switchPage(1, new detail::DeviceEditPage(config, uuid, [self, config, uuid](std::optional<TouchDevice> result) {
        if (!self)
            return;
        const TouchDevice* device = config->devices.find(uuid);
        // Compared now, while the record still holds the old address. Once beforeUpdate has copied
        // the fields, the two would be equal and the change could no longer be seen.
        const bool ipChanged = result && device && result->ip != device->ip;
        self->onBack({.beforeUpdate =
                          [config, uuid, result] {
                              // Looked up again by UUID instead of reusing the pointer found
                              // above: this runs after a delay, in which the device may have been
                              // removed. A missing record drops the edit.
                              TouchDevice* record = config->devices.find(uuid);
                              if (result && record)
                                  copyEditedFields(*record, *result);
                          },
            .afterUpdate =
                [self, uuid, ipChanged] {
                    // The check reads the address only: a new port alone needs none.
                    if (self && ipChanged)
                        self->ping(uuid);
                }});
    }));
}

void UiDeviceManagementDialogContent::onCommandsEdit(const QString& uuid)
{
    if (!m_config->devices.contains(uuid))
        return;
    QPointer<UiDeviceManagementDialogContent> self = this;
    // The page's callback carries no record, so onBack gets nothing to write and no check to
    // start; it just redraws the table and scrolls it back.
    switchPage(1, new detail::CommandsEditPage(m_config, uuid, [self] {
        if (self)
            self->onBack();
    }));
}

void UiDeviceManagementDialogContent::onKeepAliveEdit(const QString& uuid)
{
    if (!m_config->devices.contains(uuid))
        return;
    QPointer<UiDeviceManagementDialogContent> self = this;
    // The page writes the interval and the command into the record itself, so the callback only
    // has to lead back to the table.
    switchPage(1, new detail::DeviceKeepAlivePage(m_config, uuid, [self] {
        if (self)
            self->onBack();
    }));
}

void UiDeviceManagementDialogContent::onWillDelete(const QString& uuid)
{
    // There is room for one UUID, so asking about a second device withdraws the first question and
    // leaves that device as it was.
    m_awaitingDelete = uuid;
    rebuildRows();
}

void UiDeviceManagementDialogContent::onCancelDelete()
{
    m_awaitingDelete.reset();
    rebuildRows();
}

void UiDeviceManagementDialogContent::onDelete()
{
    if (!m_awaitingDelete)
        return;
    // Copied out because the reset below empties m_awaitingDelete, while the last step still needs
    // the UUID.
    const QString uuid = *m_awaitingDelete;
    m_config->devices.remove(uuid);
    m_checks->forget(uuid);
    m_awaitingDelete.reset();
    // Comes after both the removal and the reset, so the redraw shows neither the row nor its
    // question.
    rebuildRows();
    DeviceReferences::forget(*m_config, uuid);
}

void UiDeviceManagementDialogContent::ping(const QString& uuid)
{
    if (!isShown())
        return;
    const TouchDevice* device = m_config->devices.find(uuid);
    if (!device)
        return;
    // A device with an invalid address is not filtered out here; the flag goes along with the
    // address, so that m_checks also learns of it.
    m_checks->check(uuid, device->ip, device->isValidAddress());
}

void UiDeviceManagementDialogContent::pingAll()
{
    for (const QString& uuid : m_config->devices.keys())
        ping(uuid);
}

detail::DeviceStatus UiDeviceManagementDialogContent::status(const QString& uuid) const
{
    return m_checks->status(uuid);
}

void UiDeviceManagementDialogContent::updateWaiting(bool waiting)
{
    if (!isShown())
        return;
    m_waiting = waiting;
    // The whole table: the end of an import shows the merged devices.
    rebuild();
}

// Puts up the waiting mark, lets the user pick a file, then opens the choice dialog. A failure or
// a missing result takes the mark down at once; otherwise that is left to the import callback and
// to the closing of the choice dialog.
QCoro::Task<> UiDeviceManagementDialogContent::onLoadTemplate()
{
    // Taken before the first suspension. The dialog may be destroyed while the file is being
    // chosen, so after co_await the code goes through this pointer and its own locals, not through
    // members directly.
    QPointer<UiDeviceManagementDialogContent> self = this;
    updateWaiting(true);
    std::shared_ptr<TouchConfig> templateConfig;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::shared_ptr<TouchConfig>> loading
            = ConfigIO::loadAsInstance({.dialogTitle = QStringLiteral("Please select a template file"), .extension = QStringLiteral("template")});
        templateConfig = co_await std::move(loading);
    } catch (...) {
        // A file that is no template is an expected failure: its warning
        // below is all the log gets.
        failure = std::current_exception();
    }
    // The failure is reported even if the dialog has gone; only taking down the mark depends on
    // it.
    if (failure) {
        reportImportFailure(failure);
        if (self)
            self->updateWaiting(false);
        co_return;
    }
    // A null result without an exception ends quietly: no log line, no alert.
    if (!templateConfig || !self) {
        if (self)
            self->updateWaiting(false);
        co_return;
    }

    // The choice may come after this dialog is gone: the merge is held by value.
    auto* choices = new detail::TemplateImportDialog(
        [self, templateConfig, merge = self->m_mergeTemplate](bool addDevices, bool addLayouts, bool overrideSettings) {
            if (merge)
                merge(templateConfig, addDevices, addLayouts, overrideSettings);
            // The mark stays up for the settle delay after the merge call, and the rebuild at its
            // end then reads the merged devices.
            QTimer::singleShot(Timings::current().templateImportSettle, qApp, [self] {
                if (self)
                    self->updateWaiting(false);
            });
        });
    UiDialog::edit(choices, 250, QStringLiteral("How to import?"),
        {.onClose =
                [self] {
                    // Covers a dialog closed without a choice, where the callback above never
                    // runs. After "Import" the dialog closes as well, so updateWaiting(false) can
                    // run twice; the second call merely rebuilds the table from the configuration
                    // again.
                    if (self)
                        self->updateWaiting(false);
                },
            .width = 350});
}

} // namespace panel
