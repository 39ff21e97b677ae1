/*
 * Runs a drag as a chain of filtered mouse events. A SourceWatcher on each source arms the
 * controller at a left press and puts it on the application as an event filter; a move past the
 * drag distance calls start, later moves call follow, and the release, Escape, a deactivated
 * window or the source's death lead to finish. The callbacks may destroy widgets or end the drag,
 * so widgets are held in QPointers and options are copied before their callbacks run.
 */
#include "panel_app/platform/ui/drag_controller.h"

#include "panel_app/platform/ui/overlay_host.h"
#include "panel_app/platform/ui/painted_effects.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWindow>

namespace panel {

namespace {

// The picture of the source that follows the pointer. It takes no input, so
// the widgets under it are found as if it were not there.
class DragGhost : public QWidget {
public:
    explicit DragGhost(const QPixmap& picture)
        : m_picture(picture)
    {
        setObjectName(QStringLiteral("drag-ghost"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // In logical pixels: a 200 by 100 picture at device pixel ratio 2 makes a ghost of 100 by
        // 50.
        resize(picture.deviceIndependentSize().toSize());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
};

// Watches one source for the press that may start a drag.
class SourceWatcher : public QObject {
public:
    // Being a child of the source, the watcher dies with it.
    SourceWatcher(QWidget* source, std::function<void(QWidget*, QPoint)> onPress)
        : QObject(source)
        , m_onPress(std::move(onPress))
    {
        source->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                m_onPress(static_cast<QWidget*>(watched), mouse->globalPosition().toPoint());
        }
        // The source still gets its press, so a plain click on it works as usual.
        return false;
    }

private:
    std::function<void(QWidget*, QPoint)> m_onPress;
};

// An application filter sees events sent to the native QWindow as well as to widgets, so both are
// traced to their top-level widget. Other receivers give null.
QWidget* windowOf(QObject* receiver)
{
    if (auto* widget = qobject_cast<QWidget*>(receiver))
        return widget->window();
    if (auto* window = qobject_cast<QWindow*>(receiver)) {
        for (QWidget* topLevel : QApplication::topLevelWidgets()) {
            if (topLevel->windowHandle() == window)
                return topLevel;
        }
    }
    return nullptr;
}

} // namespace

struct DragController::Private {
    struct Source {
        DragSourceOptions options;
        SourceWatcher* watcher = nullptr;
    };
    QHash<QWidget*, Source> sources;
    QHash<QWidget*, DropTargetOptions> targets;

    bool filtering = false;
    // A press on a source that may still become a drag.
    QPointer<QWidget> armed;
    QPoint pressGlobal;

    bool dragging = false;
    QPointer<QWidget> source;
    // Cut when the drag ends; left in place, this source's later death would end some other drag.
    QMetaObject::Connection sourceGone;
    DragSourceOptions options; // a copy: it must outlive the source
    QString payload;
    QPoint grabOffset;
    qreal sourceOpacityBefore = 1.0;
    QPointer<QWidget> window;
    QPointer<QWidget> ghost;
    QPointer<QWidget> hovered;
    // A target that refused stays in hovered with this false, so it is not asked again at each
    // move over it.
    bool hoveredAccepts = false;
};

DragController& DragController::instance()
{
    static DragController controller;
    return controller;
}

DragController::DragController()
    : d(std::make_unique<Private>())
{
}

DragController::~DragController() = default;

void DragController::registerSource(QWidget* source, DragSourceOptions options)
{
    if (!source)
        return;
    // Registering again replaces the old watcher; otherwise both would report the same press.
    unregisterSource(source);
    auto* watcher = new SourceWatcher(source, [this](QWidget* pressed, QPoint global) {
        if (d->dragging)
            return;
        d->armed = pressed;
        d->pressGlobal = global;
        if (!d->filtering) {
            d->filtering = true;
            qApp->installEventFilter(this);
        }
    });
    d->sources.insert(source, {std::move(options), watcher});
    // The source deletes its watcher itself as a child, so only the entry has to go.
    connect(source, &QObject::destroyed, this, [this, source] { d->sources.remove(source); });
}

void DragController::unregisterSource(QWidget* source)
{
    auto it = d->sources.find(source);
    if (it == d->sources.end())
        return;
    delete it->watcher;
    d->sources.erase(it);
}

void DragController::registerTarget(QWidget* target, DropTargetOptions options)
{
    if (!target)
        return;
    // Registering again just swaps the options, as the first connection still stands.
    if (!d->targets.contains(target))
        connect(target, &QObject::destroyed, this, [this, target] { d->targets.remove(target); });
    d->targets.insert(target, std::move(options));
}

void DragController::unregisterTarget(QWidget* target)
{
    d->targets.remove(target);
}

bool DragController::isDragging() const
{
    return d->dragging;
}

QString DragController::payload() const
{
    return d->dragging ? d->payload : QString();
}

QWidget* DragController::ghost() const
{
    return d->ghost;
}

QWidget* DragController::currentTarget() const
{
    return d->hoveredAccepts ? d->hovered.data() : nullptr;
}

void DragController::cancel()
{
    if (d->dragging)
        finish(DragOutcome::cancelled);
}

bool DragController::eventFilter(QObject* watched, QEvent* event)
{
    if (d->dragging)
        return filterDrag(watched, event);
    // The armed source was released or destroyed, so the filter takes itself off at the next event
    // it sees.
    if (!d->armed) {
        qApp->removeEventFilter(this);
        d->filtering = false;
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint global = mouse->globalPosition().toPoint();
        if ((mouse->buttons() & Qt::LeftButton) && (global - d->pressGlobal).manhattanLength() >= QApplication::startDragDistance()) {
            QWidget* source = d->armed;
            // Disarmed before start, so a source that gives no payload is asked once per press and
            // not at each further move.
            d->armed = nullptr;
            start(source, global);
            return d->dragging;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        d->armed = nullptr;
        return false;
    default:
        return false;
    }
}

bool DragController::filterDrag(QObject* watched, QEvent* event)
{
    // Events of other windows pass through untouched during a drag.
    if (windowOf(watched) != d->window)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
        follow(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return true;
        // The release may lie away from the last move, so the target is looked up again at the
        // final point.
        follow(mouse->globalPosition().toPoint());
        QPointer<QWidget> target = d->hoveredAccepts ? d->hovered : nullptr;
        // Cleared before the callbacks so that finish does not call onLeave a second time.
        d->hovered = nullptr;
        d->hoveredAccepts = false;
        DragOutcome outcome = DragOutcome::missed;
        if (target) {
            const DropTargetOptions options = d->targets.value(target);
            if (options.onLeave)
                options.onLeave();
            // The page may have changed since the target was entered: ask again.
            if (target && (!options.accepts || options.accepts(d->payload))) {
                if (options.onDrop)
                    options.onDrop(d->payload);
                outcome = DragOutcome::dropped;
            }
        }
        // If onDrop destroyed the source, finish has already run with sourceDestroyed and this
        // call does nothing.
        finish(outcome);
        return true;
    }
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            finish(DragOutcome::cancelled);
            return true;
        }
        return false;
    case QEvent::WindowDeactivate:
        // Child widgets get this event too; the window's own is the one that counts.
        if (watched == d->window)
            finish(DragOutcome::cancelled);
        return false;
    default:
        return false;
    }
}

void DragController::start(QWidget* source, QPoint globalPointer)
{
    const auto found = d->sources.constFind(source);
    if (!source || found == d->sources.cend())
        return;
    const std::optional<QString> payload = found->options.payload ? found->options.payload() : std::optional<QString>();
    if (!payload)
        return;

    d->dragging = true;
    d->source = source;
    d->options = found->options;
    d->payload = *payload;
    d->window = source->window();
    // Taken from the press point, not from where the drag began. A source at (100, 100) pressed at
    // (110, 105) gives (10, 5), so with the pointer at (200, 150) the ghost lies at (190, 145).
    d->grabOffset = source->mapFromGlobal(d->pressGlobal);
    d->sourceGone = connect(source, &QObject::destroyed, this, [this] { finish(DragOutcome::sourceDestroyed); });

    // The picture has to be taken before the source is faded below, or the ghost would be faded as
    // well.
    auto* ghost = new DragGhost(Effects::snapshot(source));
    if (OverlayHost* host = OverlayHost::of(source)) {
        host->place(ghost, OverlayBand::dragGhost);
    } else {
        ghost->setParent(d->window);
        ghost->show();
        ghost->raise();
    }
    d->ghost = ghost;
    d->sourceOpacityBefore = Effects::opacity(source);
    Effects::setOpacity(source, d->options.sourceOpacity);
    QGuiApplication::setOverrideCursor(Qt::ClosedHandCursor);

    // Places the ghost at once and may already enter a target, so onEnter can come before onStart.
    // If a callback in there ends the drag, finish has emptied the options and onStart is not
    // called.
    follow(globalPointer);
    if (d->options.onStart)
        d->options.onStart(d->payload);
}

void DragController::follow(QPoint globalPointer)
{
    if (!d->dragging || !d->window)
        return;
    if (d->ghost)
        d->ghost->move(d->ghost->parentWidget()->mapFromGlobal(globalPointer) - d->grabOffset);

    QWidget* hit = d->window->childAt(d->window->mapFromGlobal(globalPointer));
    QWidget* target = nullptr;
    // Climbs from the deepest widget under the pointer to the nearest registered one, so a target
    // nested in another wins. It stops at the window, to stay inside it.
    for (QWidget* w = hit; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (d->targets.contains(w)) {
            target = w;
            break;
        }
    }
    // Staying on the same target changes nothing, so onEnter runs once per entry.
    if (target == d->hovered)
        return;
    // A target that refused was never entered, so it is not left either.
    if (d->hovered && d->hoveredAccepts) {
        const DropTargetOptions left = d->targets.value(d->hovered);
        if (left.onLeave)
            left.onLeave();
    }
    d->hovered = target;
    d->hoveredAccepts = false;
    if (!target)
        return;
    const DropTargetOptions entered = d->targets.value(target);
    d->hoveredAccepts = !entered.accepts || entered.accepts(d->payload);
    if (d->hoveredAccepts && entered.onEnter)
        entered.onEnter(d->payload);
}

// Takes everything down before calling anyone, so onLeave and onEnd find no drag running. The
// guard makes later calls for the same drag do nothing, which keeps onEnd to one call.
void DragController::finish(DragOutcome outcome)
{
    if (!d->dragging)
        return;
    d->dragging = false;
    disconnect(d->sourceGone);
    qApp->removeEventFilter(this);
    d->filtering = false;
    // Undoes the one override that start pushed; Qt keeps these cursors on a stack, so the calls
    // have to pair up.
    QGuiApplication::restoreOverrideCursor();
    if (d->ghost) {
        d->ghost->hide();
        d->ghost->deleteLater();
        d->ghost = nullptr;
    }
    // When the source is being destroyed this pointer is already null, so the dying widget is left
    // alone.
    if (d->source)
        Effects::setOpacity(d->source, d->sourceOpacityBefore);
    // Still set when the drag ends without a release, as on Escape over a target; the release
    // clears it beforehand.
    QPointer<QWidget> hovered = d->hoveredAccepts ? d->hovered : nullptr;
    d->hovered = nullptr;
    d->hoveredAccepts = false;
    d->source = nullptr;
    d->window = nullptr;
    // Moved into a local so that onEnd stays alive while it runs, even if it sets off something
    // that changes the stored options.
    const DragSourceOptions options = std::move(d->options);
    d->options = {};

    if (hovered) {
        const DropTargetOptions target = d->targets.value(hovered);
        if (target.onLeave)
            target.onLeave();
    }
    if (options.onEnd)
        options.onEnd(outcome);
}

} // namespace panel
