#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace panel {

// How a drag ended.
enum class DragOutcome {
    dropped,         // released over a target that accepted the payload
    missed,          // released anywhere else, or the target refused at the drop
    cancelled,       // Escape, the window lost the pointer, or cancel()
    sourceDestroyed, // the source went away during the drag
};

struct DragSourceOptions {
    // The payload, asked for when the pointer starts to drag: an id that the
    // target looks up (and checks again) when it is dropped. None: this
    // press does not drag (edit mode is off, the cell is empty).
    std::function<std::optional<QString>()> payload;
    std::function<void(const QString& payload)> onStart;
    // Runs exactly once for every drag that started, however it ended.
    std::function<void(DragOutcome outcome)> onEnd;
    // The source's painted opacity while it is dragged.
    qreal sourceOpacity = 0.35;
};

struct DropTargetOptions {
    // Whether the target takes this payload; asked when it enters and again
    // at the drop. None: it takes everything.
    std::function<bool(const QString& payload)> accepts;
    std::function<void(const QString& payload)> onEnter;
    std::function<void()> onLeave;
    std::function<void(const QString& payload)> onDrop;
};

// Drag and drop inside one window, without QDrag::exec: that runs a nested
// event loop that tests can't drive and under which the pages can be
// rebuilt (and their widgets die). Here the drag is plain event handling: a
// ghost picture of the source follows the pointer, keeping the offset at
// which it was grabbed; registered targets under the pointer are entered and
// left; the release drops. A target that accepted is left (onLeave) before
// its onDrop, so its highlight always goes off.
class DragController : public QObject {
    Q_OBJECT
public:
    static DragController& instance();

    // Lets `source` be dragged; ends with the source.
    void registerSource(QWidget* source, DragSourceOptions options);
    void unregisterSource(QWidget* source);
    // Makes `target` a drop target; ends with the target.
    void registerTarget(QWidget* target, DropTargetOptions options);
    void unregisterTarget(QWidget* target);

    bool isDragging() const;
    QString payload() const;
    // The ghost while a drag runs, else null.
    QWidget* ghost() const;
    // The target that accepted the payload and lies under the pointer, else null.
    QWidget* currentTarget() const;
    // Ends a running drag as cancelled.
    void cancel();

    ~DragController() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DragController();
    struct Private;
    std::unique_ptr<Private> d;

    bool filterDrag(QObject* watched, QEvent* event);
    void start(QWidget* source, QPoint globalPointer);
    void follow(QPoint globalPointer);
    void finish(DragOutcome outcome);
};

} // namespace panel
