#include "panel_app/platform/ui/overlay_host.h"

#include "panel_app/platform/ui/in_window_modality.h"
#include "panel_app/utils/logger/logger.h"

#include <QChildEvent>
#include <QPointer>
#include <QScrollArea>

#include <algorithm>
#include <vector>

namespace panel {

namespace {

// The property that marks a control of a dialog's frame.
constexpr char frameControlProperty[] = "panelFrameControl";

constexpr OverlayBand bandOrder[] = {OverlayBand::toasts, OverlayBand::guide, OverlayBand::debugTool, OverlayBand::dragGhost};

QList<QPointer<OverlayHost>>& liveHosts()
{
    static QList<QPointer<OverlayHost>> hosts;
    return hosts;
}

quint64 nextEntryId()
{
    static quint64 last = 0;
    return ++last;
}

bool holds(const QWidget* outer, const QWidget* inner)
{
    return outer && inner && (outer == inner || outer->isAncestorOf(inner));
}

// The scroll area between `root` and `stop` nearest to `root` whose
// content holds `stop`, and that content (null when there is none).
std::pair<QAbstractScrollArea*, QWidget*> outermostScrolling(const QWidget* root, QWidget* stop)
{
    std::pair<QAbstractScrollArea*, QWidget*> found{nullptr, nullptr};
    for (QWidget* up = stop->parentWidget(); up && up != root; up = up->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(up);
        if (!area || !area->viewport()->isAncestorOf(stop))
            continue;
        auto* scroll = qobject_cast<QScrollArea*>(area);
        QWidget* content = scroll && scroll->widget() && scroll->widget()->isAncestorOf(stop) ? scroll->widget() : area->viewport();
        found = {area, content};
    }
    return found;
}

// Appends `stops` (all inside `root`) to `ordered` in reading order: line by
// line from the top, each line from the left. A line takes, from the top,
// what has its middle above the lowest bottom of what it holds, so the
// fields and buttons of one row read together however their heights and
// their labels differ. What lies in a scroll area reads
// as one item at the area's place, and within it by its places in the
// content, however far it is scrolled.
void appendInReadingOrder(QWidget* root, const QList<QWidget*>& stops, QList<QWidget*>& ordered)
{
    struct Item {
        QRect place;
        QWidget* stop = nullptr;
        QWidget* content = nullptr;
        QList<QWidget*> inner;
    };
    std::vector<Item> items;
    for (QWidget* stop : stops) {
        const auto [area, content] = outermostScrolling(root, stop);
        if (!area) {
            items.push_back({QRect(stop->mapTo(root, QPoint()), stop->size()), stop, nullptr, {}});
            continue;
        }
        auto group = std::find_if(items.begin(), items.end(), [content](const Item& item) { return item.content == content; });
        if (group == items.end())
            group = items.insert(items.end(), {QRect(area->mapTo(root, QPoint()), area->size()), nullptr, content, {}});
        group->inner << stop;
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.place.top() < b.place.top(); });
    for (auto line = items.begin(); line != items.end();) {
        int bottom = line->place.bottom();
        auto end = std::next(line);
        for (; end != items.end() && end->place.center().y() <= bottom; ++end)
            bottom = std::max(bottom, end->place.bottom());
        std::stable_sort(line, end, [](const Item& a, const Item& b) { return a.place.left() < b.place.left(); });
        for (auto it = line; it != end; ++it) {
            if (it->stop)
                ordered << it->stop;
            else
                appendInReadingOrder(it->content, it->inner, ordered);
        }
        line = end;
    }
}

} // namespace

QList<QWidget*> OverlayHost::tabStops(QWidget* layer)
{
    // A scroll area that holds the stops is none itself: it shows no focus,
    // and the focus that Tab moves into it scrolls it anyway.
    QList<QWidget*> stops;
    QWidget* widget = layer;
    do {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled() && holds(layer, widget)
            && !qobject_cast<QScrollArea*>(widget))
            stops << widget;
        widget = widget->nextInFocusChain();
    } while (widget && widget != layer);
    QList<QWidget*> ordered;
    appendInReadingOrder(layer, stops, ordered);
    return ordered;
}

namespace {

// The focus that a key moves goes where the person looks: every scrolling
// view around the focused widget scrolls it into view (Qt does so only when
// the scroll area itself handles the Tab, and the layer handles it here).
void revealFocused(QWidget* focused, const QWidget* layer)
{
    for (QWidget* up = focused->parentWidget(); up && up != layer; up = up->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(up);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(focused))
            continue;
        // The whole widget, not only a field's text cursor (which is all that
        // ensureWidgetVisible shows of a field), with a little room around it.
        const QRect rect(focused->mapTo(area->widget(), QPoint()), focused->size());
        const QPoint centre = rect.center();
        area->ensureVisible(centre.x(), centre.y(), rect.width() / 2 + 10, rect.height() / 2 + 10);
    }
}

} // namespace

struct OverlayHost::Private {
    struct Entry {
        quint64 id = 0;
        QPointer<QWidget> widget;
        OverlayOptions options;
        QPointer<QWidget> focusBefore;
        QMetaObject::Connection destroyedConnection;
    };
    struct BandWidget {
        QPointer<QWidget> widget;
        OverlayBand band;
        bool fill = false;
    };

    QPointer<QWidget> content;
    std::vector<Entry> entries;
    std::vector<BandWidget> bandWidgets;
    InWindowModality* modality = nullptr;
    bool restacking = false;

    Entry* find(quint64 id)
    {
        auto it = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
        return it == entries.end() ? nullptr : &*it;
    }
};

OverlayHost::OverlayHost(QWidget* parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    d->modality = new InWindowModality(this);
    liveHosts().append(this);
}

OverlayHost::~OverlayHost()
{
    // Entries die with their layers; their close callbacks must not run into
    // a half-destroyed host.
    for (auto& entry : d->entries)
        disconnect(entry.destroyedConnection);
    delete d->modality;
    liveHosts().removeAll(this);
}

OverlayHost* OverlayHost::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* host = qobject_cast<OverlayHost*>(const_cast<QWidget*>(w)))
            return host;
    }
    return nullptr;
}

OverlayHost* OverlayHost::main()
{
    for (const auto& host : liveHosts()) {
        if (host)
            return host;
    }
    return nullptr;
}

OverlayHost* OverlayHost::ofWindow(const QWidget* window)
{
    for (const auto& host : liveHosts()) {
        if (host && window && host->window() == window)
            return host;
    }
    return nullptr;
}

void OverlayHost::setContent(QWidget* content)
{
    if (d->content == content)
        return;
    if (d->content)
        d->content->deleteLater();
    d->content = content;
    if (content) {
        content->setParent(this);
        content->setGeometry(rect());
        content->show();
    }
    restack();
}

QWidget* OverlayHost::content() const
{
    return d->content;
}

OverlayHandle OverlayHost::open(QWidget* layer, OverlayOptions options)
{
    if (!layer)
        return {};
    const quint64 id = nextEntryId();
    Private::Entry entry;
    entry.id = id;
    entry.widget = layer;
    // The window's focus widget, which gets its keys even while Qt counts
    // the window inactive.
    if (options.blocksInput)
        entry.focusBefore = window()->focusWidget();
    entry.options = std::move(options);
    entry.destroyedConnection = connect(layer, &QObject::destroyed, this, [this, id] { forget(id); });
    const bool blocks = entry.options.blocksInput;
    d->entries.push_back(std::move(entry));

    layer->setParent(this);
    if (blocks)
        layer->setGeometry(rect());
    layer->show();
    restack();
    if (blocks)
        focusInto(layer);
    Q_EMIT entriesChanged();
    return OverlayHandle(this, id);
}

void OverlayHost::place(QWidget* widget, OverlayBand band, bool fill)
{
    if (!widget)
        return;
    d->bandWidgets.push_back({widget, band, fill});
    widget->setParent(this);
    if (fill)
        widget->setGeometry(rect());
    widget->show();
    restack();
}

QList<OverlayHandle> OverlayHost::entries() const
{
    QList<OverlayHandle> handles;
    for (const auto& entry : d->entries)
        handles << OverlayHandle(const_cast<OverlayHost*>(this), entry.id);
    return handles;
}

QList<OverlayHandle> OverlayHost::entriesTagged(const QString& tag) const
{
    QList<OverlayHandle> handles;
    for (const auto& entry : d->entries) {
        if (entry.options.tag == tag)
            handles << OverlayHandle(const_cast<OverlayHost*>(this), entry.id);
    }
    return handles;
}

OverlayHandle OverlayHost::entryContaining(const QWidget* widget) const
{
    // Later entries may be opened from inside earlier ones' widgets only as
    // siblings, so at most one layer holds the widget.
    for (const auto& entry : d->entries) {
        if (holds(entry.widget, widget))
            return OverlayHandle(const_cast<OverlayHost*>(this), entry.id);
    }
    return {};
}

bool OverlayHost::closeTopmostDialog()
{
    for (auto it = d->entries.rbegin(); it != d->entries.rend(); ++it) {
        if (it->options.kind == OverlayKind::dialog) {
            close(it->id);
            return true;
        }
    }
    return false;
}

OverlayHandle OverlayHost::topBlockingEntry() const
{
    for (auto it = d->entries.rbegin(); it != d->entries.rend(); ++it) {
        if (it->options.blocksInput)
            return OverlayHandle(const_cast<OverlayHost*>(this), it->id);
    }
    return {};
}

bool OverlayHost::cancelTopEntry()
{
    const OverlayHandle top = topBlockingEntry();
    if (!top.isOpen())
        return false;
    const OverlayOptions* options = optionsOf(top.id());
    if (!options->closeOnEscape)
        return true;
    if (options->onCancel) {
        // The callback may close the entry and so destroy the options.
        const auto onCancel = options->onCancel;
        onCancel();
    } else {
        top.close();
    }
    return true;
}

bool OverlayHost::acceptsInput(const QWidget* widget) const
{
    const OverlayHandle top = topBlockingEntry();
    if (!top.isOpen() || !holds(this, widget))
        return true;
    if (holds(top.widget(), widget))
        return true;
    return std::any_of(d->bandWidgets.begin(), d->bandWidgets.end(),
        [widget](const Private::BandWidget& band) { return holds(band.widget, widget); });
}

void OverlayHost::restoreFocus(QWidget* preferred)
{
    const auto usable = [this](const QWidget* widget) {
        return widget && widget->window() == window() && widget->isVisible() && widget->isEnabled() && acceptsInput(widget);
    };
    if (usable(preferred)) {
        preferred->setFocus(Qt::OtherFocusReason);
        return;
    }
    const OverlayHandle top = topBlockingEntry();
    if (top.isOpen() && top.widget()->isVisible()) {
        focusInto(top.widget());
        return;
    }
    if (QWidget* held = window()->focusWidget(); held && !usable(held))
        held->clearFocus();
}

void OverlayHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (d->content)
        d->content->setGeometry(rect());
    for (const auto& entry : d->entries) {
        if (entry.widget && entry.options.blocksInput)
            entry.widget->setGeometry(rect());
    }
    for (const auto& band : d->bandWidgets) {
        if (band.widget && band.fill)
            band.widget->setGeometry(rect());
    }
}

void OverlayHost::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    // A child added to the host directly would otherwise lie over the overlays.
    if (event->added() && !d->restacking)
        restack();
}

bool OverlayHost::isOpen(quint64 id) const
{
    return d->find(id) != nullptr;
}

void OverlayHost::close(quint64 id)
{
    Private::Entry* found = d->find(id);
    if (!found)
        return;
    Private::Entry entry = std::move(*found);
    d->entries.erase(std::find_if(d->entries.begin(), d->entries.end(), [id](const Private::Entry& e) { return e.id == id; }));
    disconnect(entry.destroyedConnection);
    // Focus moves before the layer hides: hiding would hand it on along the
    // focus chain by itself (as a Tab would, selecting a field's text).
    // It goes back to the control that had it when the entry opened (the
    // field whose popup this was) while that control may take input again;
    // else into the entry now on top.
    if (entry.options.blocksInput) {
        const OverlayHandle top = topBlockingEntry();
        QWidget* before = entry.focusBefore;
        if (before && !holds(entry.widget, before) && before->isVisible() && before->isEnabled() && acceptsInput(before)) {
            before->setFocus(Qt::OtherFocusReason);
            keepFocusThroughRebuild(before);
        } else if (top.isOpen())
            focusInto(top.widget());
        else if (QWidget* focused = window()->focusWidget(); focused && holds(entry.widget, focused))
            focused->clearFocus();
    }
    if (entry.widget) {
        entry.widget->hide();
        // The close may come from a button inside the layer itself.
        entry.widget->deleteLater();
    }
    Q_EMIT entriesChanged();
    if (entry.options.onClosed)
        entry.options.onClosed();
}

void OverlayHost::afterRebuild(QObject* context, std::function<void()> step)
{
    // The rebuild runs in the present event's handling, and a widget it adds
    // to a shown layout shows only by a call it posts: queued twice, the step
    // comes after both.
    QMetaObject::invokeMethod(
        context, [context, step = std::move(step)]() mutable { QMetaObject::invokeMethod(context, std::move(step), Qt::QueuedConnection); },
        Qt::QueuedConnection);
}

void OverlayHost::keepFocusThroughRebuild(QWidget* control)
{
    // What the closing entry chose may rebuild the form that holds the
    // control (a dropdown's pick redraws its editor), and Qt then hands the
    // focus on along the focus chain, or out of the dialog. The focus goes to
    // the control that took its place in the tab order instead.
    const OverlayHandle top = topBlockingEntry();
    QWidget* layer = top.isOpen() ? top.widget() : nullptr;
    const qsizetype index = layer ? tabStops(layer).indexOf(control) : -1;
    if (index < 0)
        return;
    afterRebuild(this, [this, kept = QPointer<QWidget>(control), layer = QPointer<QWidget>(layer), index, id = top.id()] {
        const OverlayHandle now = topBlockingEntry();
        if (!layer || !now.isOpen() || now.id() != id || (kept && kept->isVisible()))
            return;
        const QList<QWidget*> stops = tabStops(layer);
        if (stops.isEmpty())
            return;
        QWidget* successor = stops.at(std::min(index, stops.size() - 1));
        successor->setFocus(Qt::OtherFocusReason);
        revealFocused(successor, layer);
    });
}

QWidget* OverlayHost::widgetOf(quint64 id) const
{
    const Private::Entry* entry = d->find(id);
    return entry ? entry->widget.data() : nullptr;
}

const OverlayOptions* OverlayHost::optionsOf(quint64 id) const
{
    const Private::Entry* entry = d->find(id);
    return entry ? &entry->options : nullptr;
}

void OverlayHost::forget(quint64 id)
{
    // The layer was destroyed by someone else: the entry is closed all the same.
    close(id);
}

void OverlayHost::restack()
{
    d->restacking = true;
    if (d->content)
        d->content->lower();
    for (const auto& entry : d->entries) {
        if (entry.widget)
            entry.widget->raise();
    }
    for (OverlayBand band : bandOrder) {
        for (const auto& item : d->bandWidgets) {
            if (item.band == band && item.widget)
                item.widget->raise();
        }
    }
    std::erase_if(d->bandWidgets, [](const Private::BandWidget& item) { return item.widget.isNull(); });
    d->restacking = false;
}

void OverlayHost::markFrameControl(QWidget* control)
{
    control->setProperty(frameControlProperty, true);
}

void OverlayHost::focusInto(QWidget* layer)
{
    if (!layer)
        return;
    // The first field (a control that a click focuses too: a text field, a
    // dropdown, a check box), else the first control of the content, not
    // the frame's close or help button that reads before them: a key typed
    // or a Space pressed at once must not throw the dialog away.
    const QList<QWidget*> stops = tabStops(layer);
    const auto content = [](const QWidget* stop) { return !stop->property(frameControlProperty).toBool(); };
    auto first = std::find_if(stops.begin(), stops.end(),
        [&content](const QWidget* stop) { return content(stop) && (stop->focusPolicy() & Qt::ClickFocus); });
    if (first == stops.end())
        first = std::find_if(stops.begin(), stops.end(), content);
    if (first == stops.end())
        first = stops.begin();
    if (first != stops.end())
        (*first)->setFocus(Qt::TabFocusReason);
    else
        layer->setFocus(Qt::OtherFocusReason);
}

void OverlayHost::focusNextIn(QWidget* layer, bool backward)
{
    const QList<QWidget*> stops = tabStops(layer);
    if (stops.isEmpty())
        return;
    const qsizetype current = stops.indexOf(layer->window()->focusWidget());
    qsizetype next = 0;
    if (current >= 0)
        next = (current + (backward ? stops.size() - 1 : 1)) % stops.size();
    else if (backward)
        next = stops.size() - 1;
    stops.at(next)->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    revealFocused(stops.at(next), layer);
}

// ---- OverlayHandle ----

OverlayHandle::OverlayHandle(OverlayHost* host, quint64 id)
    : m_host(host)
    , m_id(id)
{
}

OverlayHost* OverlayHandle::host() const
{
    // A host leaves the live list in its destructor, before its children die.
    QObject* object = m_host.data();
    if (!object)
        return nullptr;
    for (const QPointer<OverlayHost>& live : liveHosts()) {
        if (live.data() == object)
            return live.data();
    }
    return nullptr;
}

bool OverlayHandle::isOpen() const
{
    OverlayHost* h = host();
    return h && h->isOpen(m_id);
}

void OverlayHandle::close() const
{
    if (OverlayHost* h = host())
        h->close(m_id);
}

QWidget* OverlayHandle::widget() const
{
    OverlayHost* h = host();
    return h ? h->widgetOf(m_id) : nullptr;
}

OverlayKind OverlayHandle::kind() const
{
    OverlayHost* h = host();
    const OverlayOptions* options = h ? h->optionsOf(m_id) : nullptr;
    return options ? options->kind : OverlayKind::dialog;
}

QString OverlayHandle::tag() const
{
    OverlayHost* h = host();
    const OverlayOptions* options = h ? h->optionsOf(m_id) : nullptr;
    return options ? options->tag : QString();
}

} // namespace panel
