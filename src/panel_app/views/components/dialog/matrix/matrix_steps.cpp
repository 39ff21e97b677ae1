/*
 * Puts the rows of source or sink buttons on screen and carries out the edits made to them. A step
 * keeps its row models in the same order as the wizard's button list, and adding, removing or
 * moving a row changes both together. Such edits, like a new icon, colour or device, end in a
 * redraw, which builds all row widgets again from the models and swaps them in through showRows;
 * typed text reaches the buttons without one. Each redraw finishes by judging anew whether the
 * step can be submitted. The base class holds the frame, the swap and the page count, while the
 * two steps differ in their rows and conditions.
 */
#include "panel_app/views/components/dialog/matrix/matrix_steps.h"

#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/views/components/form/device_selector.h"
#include "panel_app/views/components/form/page_selector.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/internal/button_group.h"
#include "panel_app/views/components/internal/reorderable_list_view2.h"
#include "panel_app/views/components/internal/scroll_area.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace panel::detail {

namespace {

constexpr qreal sourceWidth = 1186;
constexpr qreal sinkWidth = 1250;
constexpr int selectorGap = 42;

// What stands above the rows: each view after 42 of space, side by side.
QWidget* aboveRows(QList<QWidget*> views)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("step-selectors"));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget* view : views) {
        layout->addSpacing(selectorGap);
        layout->addWidget(view, 0, Qt::AlignTop);
    }
    layout->addStretch(1);
    return box;
}

// The stretch takes the spare width, so the add button stays at the left in either kind of body.
QWidget* leftAligned(QWidget* view)
{
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    layout->addStretch(1);
    return box;
}

// A dragged row on a faint grey ground.
QPixmap draggedRow(const QPixmap& item, int)
{
    // The size of a pixmap is in device pixels, so the copy needs the same pixel ratio before
    // anything is painted: at a ratio of 2, a 1250-wide row is 2500 pixels wide and would
    // otherwise be drawn at half its size.
    QPixmap picture(item.size());
    picture.setDevicePixelRatio(item.devicePixelRatio());
    // A new pixmap has undefined contents, so it is filled before the row is drawn over it. An
    // alpha of 20 out of 255 is about 8 %.
    picture.fill(QColor(255, 255, 255, 20));
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, item);
    return picture;
}

// The rows with what stands above and below them: one scrolling column on a
// grid page's wizard, a reorderable list on the Slide Layout's.
QWidget* stepBody(bool special, qreal width, QWidget* above, const QList<QWidget*>& rows, QWidget* below, ReorderCallback onReorder)
{
    // Only this branch uses onReorder; the plain column below offers no dragging.
    if (special) {
        auto* list = new ReorderableListView2(rows, std::move(onReorder), &draggedRow, {.footer = below, .header = above});
        list->setObjectName(QStringLiteral("step-rows"));
        list->setFixedWidth(static_cast<int>(width));
        return list;
    }
    auto* column = new QWidget;
    column->setFixedWidth(static_cast<int>(width));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (above)
        layout->addWidget(above);
    for (QWidget* row : rows)
        layout->addWidget(row);
    layout->addWidget(below);
    // Keeps the rows together at the top when they do not fill the height.
    layout->addStretch(1);
    // The view is as wide as the step and centres the rows in it; where the
    // window is narrower than a row, the rest of it scrolls into reach.
    auto* centred = new QWidget;
    auto* centring = new QHBoxLayout(centred);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addWidget(column, 0, Qt::AlignHCenter);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("step-rows"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content grow with the view, which the centring depends on: in a view 1300 wide, the
    // 1250-wide sink column gets 25 on each side.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Clears the backgrounds of the area and of the widget that it scrolls, so that what lies
    // behind the step shows through.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    ScrollArea::useThinBars(scroll);
    scroll->setWidget(centred);
    return scroll;
}

// Replaces the body in the step's layout; the old one may be answering an
// event of one of its own controls, so it goes later.
void replaceBody(QVBoxLayout* layout, QPointer<QWidget>& body, QWidget* fresh)
{
    if (body) {
        layout->removeWidget(body);
        // Out of the layout it is still a child of the step and would go on showing over the new
        // body until its deletion.
        body->hide();
        body->deleteLater();
    }
    body = fresh;
    // A scrolling body takes the step's whole width (it centres its rows
    // itself); a list of fixed width is centred.
    const Qt::Alignment alignment = qobject_cast<QScrollArea*>(fresh) ? Qt::Alignment() : Qt::AlignHCenter;
    layout->insertWidget(2, fresh, 1, alignment);
}

// Moves the entry at `oldIndex` to where a drop at `newIndex` (counted
// before the removal) puts it.
template<typename T>
bool moveEntry(QList<T>& list, int oldIndex, int newIndex)
{
    // Taking the entry out shifts everything behind it by one. Dragging A in A B C D to before D
    // comes as 0 and 3; 3 becomes 2, and the result is B C A D. A drop at the very end comes as 4
    // and becomes 3.
    if (oldIndex < newIndex)
        --newIndex;
    if (oldIndex < 0 || oldIndex >= list.size() || newIndex < 0 || newIndex >= list.size())
        return false;
    list.move(oldIndex, newIndex);
    return true;
}

// True for an empty list, so the callers test for that case themselves.
template<typename Item>
bool everyRowHasIcon(const QList<Item>& rows)
{
    return std::all_of(rows.cbegin(), rows.cend(), [](const Item& item) { return item.button->icon.has_value(); });
}

// The most rows with which a special wizard can be submitted. Adding rows is bounded by rowLimit()
// instead, which comes from the wizard and need not be the same number.
constexpr int specialRowLimit = 18;

// The row operations of both steps: the rows and the wizard's list they
// edit change together. Each says whether anything changed.

template<typename Item, typename Button>
bool addRow(QList<Item>& rows, QList<std::shared_ptr<Button>>& list, int limit, std::shared_ptr<Button> (*make)(int), QObject* owner)
{
    // A limit of 0 or less refuses even the first row.
    if (rows.size() >= limit)
        return false;
    // The number is the new row's position, so with 2 rows the new button is number 3.
    std::shared_ptr<Button> button = make(static_cast<int>(rows.size()) + 1);
    // The model takes its copy of the pointer first, because the next line moves it into the list.
    // Both then share one button, which is how typed text shows up in the wizard's list.
    rows << Item::make(button, owner);
    list.append(std::move(button));
    return true;
}

// The Slide Layout's wizard keeps its first row.
template<typename Item, typename Button>
bool removeRow(QList<Item>& rows, QList<std::shared_ptr<Button>>& list, int index, bool special, EditorState& state)
{
    if (index < 0 || index >= rows.size() || (special && index == 0))
        return false;
    const Item item = rows.takeAt(index);
    // The controllers are children of the step and live on after their row, so they have to be
    // taken off the editor state by hand, or it would keep targets of a row that is gone.
    for (TextController* controller : item.controllers())
        state.removeValidatingTarget(controller);
    // Shared pointers compare by address, so this removes exactly this row's button, even if
    // another has the same texts.
    list.removeOne(item.button);
    return true;
}

template<typename Item, typename Button>
bool moveRow(QList<Item>& rows, QList<std::shared_ptr<Button>>& list, int oldIndex, int newIndex)
{
    if (!moveEntry(rows, oldIndex, newIndex))
        return false;
    // The result can be ignored: rows and list have the same length, so indexes that passed for
    // one pass for the other.
    moveEntry(list, oldIndex, newIndex);
    return true;
}

// An empty icon is stored as well and clears the button's icon.
template<typename Item>
bool setRowIcon(QList<Item>& rows, int index, std::optional<TouchIcon> icon)
{
    if (index < 0 || index >= rows.size())
        return false;
    rows[index].button->icon = std::move(icon);
    return true;
}

} // namespace

// ---- Both steps ----

MatrixButtonsStep::MatrixButtonsStep(MatrixStepRules rules, int TouchLayout::*perPage, std::function<void()> onRowsChanged, QWidget* parent)
    : QWidget(parent)
    , m_rules(std::move(rules))
    , m_perPage(perPage)
    , m_onRowsChanged(std::move(onRowsChanged))
{
}

MatrixButtonsStep::~MatrixButtonsStep() = default;

// Needs the footer, so it may be called only after frame().
void MatrixButtonsStep::setNote(const QString& note)
{
    m_footer.note->setText(note);
}

QString MatrixButtonsStep::note() const
{
    return m_footer.note->text();
}

// An index out of range gives null, since QList::value falls back to a default value.
QWidget* MatrixButtonsStep::row(int index) const
{
    return m_rowViews.value(index);
}

// Each step calls this once in its constructor, before its first redraw, because showRows needs
// the layout made here to put the body in.
void MatrixButtonsStep::frame(const QString& header, StepFooter footer)
{
    m_footer = footer;
    m_bodyLayout = new QVBoxLayout(this);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    m_bodyLayout->addWidget(stepHeader(header), 0, Qt::AlignLeft);
    auto* line = new QFrame;
    line->setFixedHeight(10);
    m_bodyLayout->addWidget(line);
    m_bodyLayout->addWidget(m_footer.view);
}

// Takes row views and selectors that have no parent yet and puts them in a new body. The members
// set here then point at the new widgets, while the former ones go with the old body, so pointers
// got from row() do not outlast a redraw.
void MatrixButtonsStep::showRows(QList<QWidget*> rowViews, QList<QWidget*> selectors, qreal width, int rowCount)
{
    m_rowViews = std::move(rowViews);
    m_add = addRowButton(rowCount < m_rules.rowLimit(), [this] { add(); });
    m_pageSelector = nullptr;
    if (m_rules.special && m_rules.layout) {
        m_pageSelector = new PageSelector([this](int count) { onPageCountChanged(count); }, (*m_rules.layout).*m_perPage);
        selectors << m_pageSelector;
    }
    // Null without selectors, so that no empty box stands above the rows.
    QWidget* above = selectors.isEmpty() ? nullptr : aboveRows(selectors);
    replaceBody(m_bodyLayout, m_body,
        stepBody(m_rules.special, width, above, m_rowViews, leftAligned(m_add), [this](int from, int to) { changeOrder(from, to); }));
}

// For edits that change the number of rows. The step is redrawn first, and then the wizard is
// told, which lets it renew its count; moving a row or changing an icon needs only the redraw.
void MatrixButtonsStep::rowsChanged()
{
    redraw();
    if (m_onRowsChanged)
        m_onRowsChanged();
}

// For a change made while the step is still being constructed. The wizard stores the pointer to
// the step only after the constructor returns, so a direct call would find no step to give the new
// note to. Queued, it runs from the event loop: with 3 sources and a limit of 8, the note then
// turns from "3/8" to "4/8".
void MatrixButtonsStep::rowsChangedLater()
{
    if (!m_onRowsChanged)
        return;
    QPointer<MatrixButtonsStep> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->m_onRowsChanged)
                self->m_onRowsChanged();
        },
        Qt::QueuedConnection);
}

// m_perPage points to the member that the derived step chose, so the same code sets sourcePerCount
// in step 1 and sinkPerCount in step 2. The layout is shared and changes at once, without waiting
// for a submit. The rows do not depend on the count, so only the selector is rebuilt.
void MatrixButtonsStep::onPageCountChanged(int count)
{
    const std::shared_ptr<TouchLayout>& layout = m_rules.layout;
    if (!layout || count == (*layout).*m_perPage)
        return;
    (*layout).*m_perPage = count;
    if (m_pageSelector)
        m_pageSelector->rebuild(count);
}

// ---- Step 1 ----

SourceButtonsStep::SourceButtonsStep(SourceStepOptions options, QWidget* parent)
    : MatrixButtonsStep(options.rules, &TouchLayout::sourcePerCount, options.onRowsChanged, parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("source-step"));
    // The models are made from the wizard's list, so a step that is built again shows what was
    // entered before.
    for (const auto& button : *m_options.sources)
        m_rows << SourceButtonEditItem::make(button, this);
    frame(QStringLiteral("Step 1: Create source buttons."),
        stepFooter(m_options.note, QStringLiteral("Cancel"), QStringLiteral("Next"), m_options.onCancel, [this] {
            // Asked again at the click, so that moving on does not depend on the button's last
            // drawn state.
            if (nextEnabled() && m_options.onNext)
                m_options.onNext();
        }));
    redraw();
}

SourceButtonsStep::~SourceButtonsStep() = default;

void SourceButtonsStep::redraw()
{
    const bool special = rules().special;
    QList<QWidget*> rowViews;
    for (int i = 0; i < m_rows.size(); ++i) {
        // The callbacks carry the row's index by value. That stays right only because every added,
        // removed or moved row leads to a redraw that makes all the callbacks anew.
        rowViews << sourceRow({.row = i + 1,
            .item = m_rows[i],
            .canDelete = !special || i > 0,
            .iconRequired = special,
            .onValidate = validator(),
            .onDelete = [this, i] { remove(i); },
            .onIconChanged = [this, i](std::optional<TouchIcon> icon) { onIconChanged(i, std::move(icon)); },
            .onColorChanged = [this, i](const TouchColor& color) { onColorChanged(i, color); }});
    }
    showRows(std::move(rowViews), {}, sourceWidth, static_cast<int>(m_rows.size()));
    rebuild();
}

// Sets the submit button alone and builds no widgets, despite its name; redraw ends with it.
void SourceButtonsStep::rebuild()
{
    footerButtons()->setSubmitEnabled(nextEnabled());
}

// A special wizard needs 1 to 18 rows, each with an icon. A plain one may go on with no source at
// all, since it can create sinks alone; the sink step then insists on at least one button in
// total.
bool SourceButtonsStep::nextEnabled() const
{
    if (rules().special) {
        if (m_rows.isEmpty() || m_rows.size() > specialRowLimit || !everyRowHasIcon(m_rows))
            return false;
    }
    return enabled();
}

void SourceButtonsStep::add()
{
    if (addRow(m_rows, *m_options.sources, rules().rowLimit(), &newSourceButton, this))
        rowsChanged();
}

void SourceButtonsStep::remove(int index)
{
    if (removeRow(m_rows, *m_options.sources, index, rules().special, *this))
        rowsChanged();
}

// The captions are numbered by position ("Value 2:"), so a move needs a redraw. The count stays
// the same, and the wizard is not told.
void SourceButtonsStep::changeOrder(int oldIndex, int newIndex)
{
    if (moveRow(m_rows, *m_options.sources, oldIndex, newIndex))
        redraw();
}

void SourceButtonsStep::onIconChanged(int index, std::optional<TouchIcon> icon)
{
    if (setRowIcon(m_rows, index, std::move(icon)))
        redraw();
}

// The colour menu shows the colour it was built with, hence the redraw.
void SourceButtonsStep::onColorChanged(int index, const TouchColor& color)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows[index].button->color = color;
    redraw();
}

// ---- Step 2 ----

SinkButtonsStep::SinkButtonsStep(SinkStepOptions options, QWidget* parent)
    : MatrixButtonsStep(options.rules, &TouchLayout::sinkPerCount, options.onRowsChanged, parent)
    , m_options(std::move(options))
    , m_device(m_options.device)
{
    setObjectName(QStringLiteral("sink-step"));
    bool added = false;
    // Also applies when the user comes back to this step after removing every sink: it starts with
    // one again if there is room. The button goes into the wizard's list before the models are
    // made from it, so the two match from the start.
    if (!rules().special && m_options.sinks->isEmpty() && rules().rowLimit() > 0) {
        m_options.sinks->append(newSinkButton(1));
        added = true;
    }
    for (const auto& button : *m_options.sinks)
        m_rows << SinkButtonEditItem::make(button, this);
    frame(QStringLiteral("Step 2: Create sink buttons."),
        stepFooter(
            m_options.note, QStringLiteral("Back"), QStringLiteral("Create"), [this] { back(); }, [this] { create(); }));
    redraw();
    if (added)
        rowsChangedLater();
}

SinkButtonsStep::~SinkButtonsStep() = default;

// The source count matters only to createEnabled, so the rows need no redraw.
void SinkButtonsStep::setSourceCount(int count)
{
    m_options.sourceCount = count;
    rebuild();
}

void SinkButtonsStep::redraw()
{
    const bool special = rules().special;
    QList<QWidget*> rowViews;
    const TouchDevice* device = m_device ? &*m_device : nullptr;
    for (int i = 0; i < m_rows.size(); ++i) {
        rowViews << sinkRow({.row = i + 1,
            .item = m_rows[i],
            .device = device,
            .canDelete = !special || i > 0,
            .iconRequired = special,
            .onValidate = validator(),
            .onDelete = [this, i] { remove(i); },
            .onIconChanged = [this, i](std::optional<TouchIcon> icon) { onIconChanged(i, std::move(icon)); }});
    }
    // A grid page's selector stands above its rows, so it goes with the last
    // of them; the device chosen before stays for Create. A slide page's
    // selector always stands, beside its per-page choice.
    m_deviceSelector = nullptr;
    QList<QWidget*> selectors;
    if (special || !m_rows.isEmpty()) {
        m_deviceSelector
            = new DeviceSelector([this](const TouchDevice& chosen) { onDeviceChanged(chosen); }, m_device, {.boxWidth = 332, .enableHex = false});
        selectors << m_deviceSelector;
    }
    showRows(std::move(rowViews), std::move(selectors), sinkWidth, static_cast<int>(m_rows.size()));
    rebuild();
}

void SinkButtonsStep::rebuild()
{
    footerButtons()->setSubmitEnabled(createEnabled());
}

// A usable device is needed in every case, even for a plain wizard without sink rows. There, 2
// sources and no sink will do, but not a step 2 with neither; a special wizard needs 1 to 18 sinks
// with icons and at least one source.
bool SinkButtonsStep::createEnabled() const
{
    // The selector is built with hex switched off, but a device can also come in through the
    // options, so its format is tested here too.
    const bool deviceUsable = m_device && m_device->commandFormat != CommandFormat::hex;
    if (rules().special) {
        if (m_rows.isEmpty() || m_rows.size() > specialRowLimit || m_options.sourceCount < 1 || !everyRowHasIcon(m_rows))
            return false;
    } else {
        if (m_rows.isEmpty() && m_options.sourceCount == 0)
            return false;
        if (m_rows.size() > rules().rowLimit())
            return false;
    }
    return deviceUsable && enabled();
}

void SinkButtonsStep::add()
{
    if (addRow(m_rows, *m_options.sinks, rules().rowLimit(), &newSinkButton, this))
        rowsChanged();
}

void SinkButtonsStep::remove(int index)
{
    if (removeRow(m_rows, *m_options.sinks, index, rules().special, *this))
        rowsChanged();
}

void SinkButtonsStep::changeOrder(int oldIndex, int newIndex)
{
    if (moveRow(m_rows, *m_options.sinks, oldIndex, newIndex))
        redraw();
}

void SinkButtonsStep::onIconChanged(int index, std::optional<TouchIcon> icon)
{
    if (setRowIcon(m_rows, index, std::move(icon)))
        redraw();
}

// Each command field was built with the former device, so the rows are built again and not just
// the submit button.
void SinkButtonsStep::onDeviceChanged(const TouchDevice& device)
{
    m_device = device;
    redraw();
}

// The sinks keep only the device's UUID, and all of them get the same one; without a device their
// field is cleared. This happens on leaving the step, not when a device is chosen, so until then
// the buttons may still carry the former UUID.
void SinkButtonsStep::writeDevice()
{
    const std::optional<QString> uuid = m_device ? std::optional<QString>(m_device->uuid) : std::nullopt;
    for (const auto& sink : *m_options.sinks)
        sink->device = uuid;
}

void SinkButtonsStep::back()
{
    writeDevice();
    // The whole device goes along, because the wizard has to give it to the next sink step.
    if (m_options.onBack)
        m_options.onBack(m_device);
}

void SinkButtonsStep::create()
{
    if (!createEnabled())
        return;
    // Must come before onCreate, which closes the wizard and hands these same buttons over.
    writeDevice();
    if (m_options.onCreate)
        m_options.onCreate();
}

} // namespace panel::detail
