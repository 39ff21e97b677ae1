#include "panel_app/views/components/dialog/matrix/matrix_steps.h"

#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/views/components/form/device_selector.h"
#include "panel_app/views/components/form/page_selector.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/internal/button_group.h"
#include "panel_app/views/components/internal/reorderable_list_view2.h"
#include "panel_app/platform/ui/button_base.h"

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
    QPixmap picture(item.size());
    picture.setDevicePixelRatio(item.devicePixelRatio());
    picture.fill(QColor(255, 255, 255, 20));
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, item);
    return picture;
}

// The rows with what stands above and below them: one scrolling column on a
// grid page's wizard, a reorderable list on the Slide Layout's.
QWidget* stepBody(bool special, qreal width, QWidget* above, const QList<QWidget*>& rows, QWidget* below, ReorderCallback onReorder)
{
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
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidget(centred);
    return scroll;
}

// Replaces the body in the step's layout; the old one may be answering an
// event of one of its own controls, so it goes later.
void replaceBody(QVBoxLayout* layout, QPointer<QWidget>& body, QWidget* fresh)
{
    if (body) {
        layout->removeWidget(body);
        body->hide();
        body->deleteLater();
    }
    body = fresh;
    // A scrolling body takes the step's whole width (it centres its rows
    // itself); a list of fixed width is centred.
    const Qt::Alignment alignment = qobject_cast<QScrollArea*>(fresh) ? Qt::Alignment() : Qt::AlignHCenter;
    layout->insertWidget(2, fresh, 1, alignment);
}

void frame(QWidget* step, QVBoxLayout*& bodyLayout, const QString& header, QWidget* footer)
{
    bodyLayout = new QVBoxLayout(step);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    bodyLayout->addWidget(stepHeader(header), 0, Qt::AlignLeft);
    auto* line = new QFrame;
    line->setFixedHeight(10);
    bodyLayout->addWidget(line);
    bodyLayout->addWidget(footer);
}

// Moves the entry at `oldIndex` to where a drop at `newIndex` (counted
// before the removal) puts it.
template<typename T>
bool moveEntry(QList<T>& list, int oldIndex, int newIndex)
{
    if (oldIndex < newIndex)
        --newIndex;
    if (oldIndex < 0 || oldIndex >= list.size() || newIndex < 0 || newIndex >= list.size())
        return false;
    list.move(oldIndex, newIndex);
    return true;
}

template<typename Item>
bool everyRowHasIcon(const QList<Item>& rows)
{
    return std::all_of(rows.cbegin(), rows.cend(), [](const Item& item) { return item.button->icon.has_value(); });
}

constexpr int specialRowLimit = 18;

} // namespace

// ---- Step 1 ----

SourceButtonsStep::SourceButtonsStep(SourceStepOptions options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("source-step"));
    for (const auto& button : *m_options.sources)
        m_rows << SourceButtonEditItem::make(button, this);
    m_footer = stepFooter(m_options.note, QStringLiteral("Cancel"), QStringLiteral("Next"), m_options.onCancel, [this] {
        if (nextEnabled() && m_options.onNext)
            m_options.onNext();
    });
    frame(this, m_bodyLayout, QStringLiteral("Step 1: Create source buttons."), m_footer.view);
    redraw();
}

SourceButtonsStep::~SourceButtonsStep() = default;

void SourceButtonsStep::setNote(const QString& note)
{
    m_footer.note->setText(note);
}

QString SourceButtonsStep::note() const
{
    return m_footer.note->text();
}

ButtonBase* SourceButtonsStep::nextButton() const
{
    return m_footer.buttons->submitButton();
}

ButtonBase* SourceButtonsStep::cancelButton() const
{
    return m_footer.buttons->cancelButton();
}

QWidget* SourceButtonsStep::row(int index) const
{
    return m_rowViews.value(index);
}

void SourceButtonsStep::redraw()
{
    const bool special = m_options.rules.special;
    m_rowViews.clear();
    for (int i = 0; i < m_rows.size(); ++i) {
        m_rowViews << sourceRow({.row = i + 1,
            .item = m_rows[i],
            .canDelete = !special || i > 0,
            .iconRequired = special,
            .onValidate = validator(),
            .onDelete = [this, i] { remove(i); },
            .onIconChanged = [this, i](std::optional<TouchIcon> icon) { onIconChanged(i, std::move(icon)); },
            .onColorChanged = [this, i](const TouchColor& color) { onColorChanged(i, color); }});
    }
    m_add = addRowButton(m_rows.size() < m_options.rules.rowLimit(), [this] { add(); });
    QWidget* above = nullptr;
    m_pageSelector = nullptr;
    if (special && m_options.rules.layout) {
        m_pageSelector = new PageSelector([this](int count) { onPageCountChanged(count); }, m_options.rules.layout->sourcePerCount);
        above = aboveRows({m_pageSelector});
    }
    replaceBody(m_bodyLayout, m_body,
        stepBody(special, sourceWidth, above, m_rowViews, leftAligned(m_add), [this](int from, int to) { changeOrder(from, to); }));
    rebuild();
}

void SourceButtonsStep::rebuild()
{
    m_footer.buttons->setSubmitEnabled(nextEnabled());
}

bool SourceButtonsStep::nextEnabled() const
{
    if (m_options.rules.special) {
        if (m_rows.isEmpty() || m_rows.size() > specialRowLimit || !everyRowHasIcon(m_rows))
            return false;
    }
    return enabled();
}

void SourceButtonsStep::add()
{
    if (m_rows.size() >= m_options.rules.rowLimit())
        return;
    std::shared_ptr<SourceTouchButton> button = newSourceButton(static_cast<int>(m_rows.size()) + 1);
    m_rows << SourceButtonEditItem::make(button, this);
    m_options.sources->append(std::move(button));
    redraw();
    if (m_options.onRowsChanged)
        m_options.onRowsChanged();
}

void SourceButtonsStep::remove(int index)
{
    if (index < 0 || index >= m_rows.size() || (m_options.rules.special && index == 0))
        return;
    const SourceButtonEditItem item = m_rows.takeAt(index);
    for (TextController* controller : item.controllers())
        removeValidatingTarget(controller);
    m_options.sources->removeOne(item.button);
    redraw();
    if (m_options.onRowsChanged)
        m_options.onRowsChanged();
}

void SourceButtonsStep::changeOrder(int oldIndex, int newIndex)
{
    if (!moveEntry(m_rows, oldIndex, newIndex))
        return;
    moveEntry(*m_options.sources, oldIndex, newIndex);
    redraw();
}

void SourceButtonsStep::onIconChanged(int index, std::optional<TouchIcon> icon)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows[index].button->icon = std::move(icon);
    redraw();
}

void SourceButtonsStep::onColorChanged(int index, const TouchColor& color)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows[index].button->color = color;
    redraw();
}

void SourceButtonsStep::onPageCountChanged(int count)
{
    const std::shared_ptr<TouchLayout>& layout = m_options.rules.layout;
    if (!layout || count == layout->sourcePerCount)
        return;
    layout->sourcePerCount = count;
    if (m_pageSelector)
        m_pageSelector->rebuild(count);
}

// ---- Step 2 ----

SinkButtonsStep::SinkButtonsStep(SinkStepOptions options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_device(m_options.device)
{
    setObjectName(QStringLiteral("sink-step"));
    bool added = false;
    if (!m_options.rules.special && m_options.sinks->isEmpty() && m_options.rules.rowLimit() > 0) {
        m_options.sinks->append(newSinkButton(1));
        added = true;
    }
    for (const auto& button : *m_options.sinks)
        m_rows << SinkButtonEditItem::make(button, this);
    m_footer = stepFooter(m_options.note, QStringLiteral("Back"), QStringLiteral("Create"), [this] { back(); }, [this] { create(); });
    frame(this, m_bodyLayout, QStringLiteral("Step 2: Create sink buttons."), m_footer.view);
    redraw();
    if (added && m_options.onRowsChanged) {
        // The wizard's note counts the new row once the step is on screen.
        QPointer<SinkButtonsStep> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self && self->m_options.onRowsChanged)
                    self->m_options.onRowsChanged();
            },
            Qt::QueuedConnection);
    }
}

SinkButtonsStep::~SinkButtonsStep() = default;

void SinkButtonsStep::setNote(const QString& note)
{
    m_footer.note->setText(note);
}

QString SinkButtonsStep::note() const
{
    return m_footer.note->text();
}

void SinkButtonsStep::setSourceCount(int count)
{
    m_options.sourceCount = count;
    rebuild();
}

ButtonBase* SinkButtonsStep::createButton() const
{
    return m_footer.buttons->submitButton();
}

ButtonBase* SinkButtonsStep::backButton() const
{
    return m_footer.buttons->cancelButton();
}

QWidget* SinkButtonsStep::row(int index) const
{
    return m_rowViews.value(index);
}

void SinkButtonsStep::redraw()
{
    const bool special = m_options.rules.special;
    m_rowViews.clear();
    const TouchDevice* device = m_device ? &*m_device : nullptr;
    for (int i = 0; i < m_rows.size(); ++i) {
        m_rowViews << sinkRow({.row = i + 1,
            .item = m_rows[i],
            .device = device,
            .canDelete = !special || i > 0,
            .iconRequired = special,
            .onValidate = validator(),
            .onDelete = [this, i] { remove(i); },
            .onIconChanged = [this, i](std::optional<TouchIcon> icon) { onIconChanged(i, std::move(icon)); }});
    }
    m_add = addRowButton(m_rows.size() < m_options.rules.rowLimit(), [this] { add(); });
    // The device selector stands above the rows even without a row: Create
    // needs a device either way, and sources alone must be possible.
    m_deviceSelector = new DeviceSelector([this](const TouchDevice& chosen) { onDeviceChanged(chosen); }, m_device,
        {.boxWidth = 332, .enableHex = false});
    QList<QWidget*> selectors{m_deviceSelector};
    m_pageSelector = nullptr;
    if (special && m_options.rules.layout) {
        m_pageSelector = new PageSelector([this](int count) { onPageCountChanged(count); }, m_options.rules.layout->sinkPerCount);
        selectors << m_pageSelector;
    }
    replaceBody(m_bodyLayout, m_body,
        stepBody(special, sinkWidth, aboveRows(selectors), m_rowViews, leftAligned(m_add), [this](int from, int to) { changeOrder(from, to); }));
    rebuild();
}

void SinkButtonsStep::rebuild()
{
    m_footer.buttons->setSubmitEnabled(createEnabled());
}

bool SinkButtonsStep::createEnabled() const
{
    const bool deviceUsable = m_device && m_device->commandFormat != CommandFormat::hex;
    if (m_options.rules.special) {
        if (m_rows.isEmpty() || m_rows.size() > specialRowLimit || m_options.sourceCount < 1 || !everyRowHasIcon(m_rows))
            return false;
    } else {
        if (m_rows.isEmpty() && m_options.sourceCount == 0)
            return false;
        if (m_rows.size() > m_options.rules.rowLimit())
            return false;
    }
    return deviceUsable && enabled();
}

void SinkButtonsStep::add()
{
    if (m_rows.size() >= m_options.rules.rowLimit())
        return;
    std::shared_ptr<SinkTouchButton> button = newSinkButton(static_cast<int>(m_rows.size()) + 1);
    m_rows << SinkButtonEditItem::make(button, this);
    m_options.sinks->append(std::move(button));
    redraw();
    if (m_options.onRowsChanged)
        m_options.onRowsChanged();
}

void SinkButtonsStep::remove(int index)
{
    if (index < 0 || index >= m_rows.size() || (m_options.rules.special && index == 0))
        return;
    const SinkButtonEditItem item = m_rows.takeAt(index);
    for (TextController* controller : item.controllers())
        removeValidatingTarget(controller);
    m_options.sinks->removeOne(item.button);
    redraw();
    if (m_options.onRowsChanged)
        m_options.onRowsChanged();
}

void SinkButtonsStep::changeOrder(int oldIndex, int newIndex)
{
    if (!moveEntry(m_rows, oldIndex, newIndex))
        return;
    moveEntry(*m_options.sinks, oldIndex, newIndex);
    redraw();
}

void SinkButtonsStep::onIconChanged(int index, std::optional<TouchIcon> icon)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows[index].button->icon = std::move(icon);
    redraw();
}

void SinkButtonsStep::onDeviceChanged(const TouchDevice& device)
{
    m_device = device;
    redraw();
}

void SinkButtonsStep::onPageCountChanged(int count)
{
    const std::shared_ptr<TouchLayout>& layout = m_options.rules.layout;
    if (!layout || count == layout->sinkPerCount)
        return;
    layout->sinkPerCount = count;
    if (m_pageSelector)
        m_pageSelector->rebuild(count);
}

void SinkButtonsStep::writeDevice()
{
    const std::optional<QString> uuid = m_device ? std::optional<QString>(m_device->uuid) : std::nullopt;
    for (const auto& sink : *m_options.sinks)
        sink->device = uuid;
}

void SinkButtonsStep::back()
{
    writeDevice();
    if (m_options.onBack)
        m_options.onBack(m_device);
}

void SinkButtonsStep::create()
{
    if (!createEnabled())
        return;
    writeDevice();
    if (m_options.onCreate)
        m_options.onCreate();
}

} // namespace panel::detail
