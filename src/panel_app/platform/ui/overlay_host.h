#pragma once

#include "panel_app/platform/ui/overlay_handle.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

namespace panel {

// The fixed layers above the overlay stack, bottom to top.
enum class OverlayBand { toasts, guide, debugTool, dragGhost };

struct OverlayOptions {
    OverlayKind kind = OverlayKind::dialog;
    // Dialogs sharing a tag stack.
    QString tag;
    // A blocking entry covers the whole window and takes its pointer and
    // keyboard input; what lies under it can't be used. A non-blocking one
    // keeps its own geometry and lets everything else through.
    bool blocksInput = true;
    // Escape cancels the top blocking entry when this is set; otherwise
    // Escape is swallowed while the entry is on top.
    bool closeOnEscape = true;
    // What cancelling means for this entry (Escape). None: close it.
    std::function<void()> onCancel;
    // Runs once when the entry leaves the stack, however that happens.
    std::function<void()> onClosed;
};

// The window's content with everything that floats over it: one stack of
// dialogs, popups and zoom canvases ordered by the time of opening, and above
// that stack the bands of toasts, the guide overlay, the debug tool and the
// drag ghost, in that order. Dialogs are drawn inside the window, never as
// windows of their own, and a blocking entry makes the window modal to it:
// pointer, focus chain, Tab, Enter and shortcuts all stop at it. Escape
// cancels the top blocking entry; with none open it reaches the screen.
class OverlayHost : public QWidget {
    Q_OBJECT
public:
    explicit OverlayHost(QWidget* parent = nullptr);
    ~OverlayHost() override;

    // The host that holds `widget` (or null).
    static OverlayHost* of(const QWidget* widget);
    // The program's first host still alive: the root view's (or null).
    static OverlayHost* main();
    // The host that lies in `window` (or null).
    static OverlayHost* ofWindow(const QWidget* window);

    // The view under every overlay; it fills the host.
    void setContent(QWidget* content);
    QWidget* content() const;

    // Puts `layer` on top of the stack; the host takes ownership.
    OverlayHandle open(QWidget* layer, OverlayOptions options = {});
    // Puts `widget` into one of the bands above the stack; the host takes
    // ownership. With `fill` it keeps the host's size.
    void place(QWidget* widget, OverlayBand band, bool fill = false);

    // Open entries, bottom to top.
    QList<OverlayHandle> entries() const;
    QList<OverlayHandle> entriesTagged(const QString& tag) const;
    // The entry whose layer holds `widget` (an invalid handle when none).
    OverlayHandle entryContaining(const QWidget* widget) const;
    // Closes the most recently opened dialog. Only the guided tour's clean-up
    // means "the topmost"; everything else closes its own handle.
    bool closeTopmostDialog();
    // The blocking entry on top of the stack (an invalid handle when none).
    OverlayHandle topBlockingEntry() const;
    // What Escape does: cancels the top blocking entry. False when none is open.
    bool cancelTopEntry();
    // Whether `widget` may take input now: no blocking entry is open, or it
    // lies in the top blocking entry or in a band above the stack.
    bool acceptsInput(const QWidget* widget) const;
    // The widgets of `layer` that Tab reaches, in the order it reaches them:
    // the reading order of the screen (top to bottom, each line from the left).
    static QList<QWidget*> tabStops(QWidget* layer);
    // Marks a control of a dialog's frame (its help and close buttons): a
    // dialog that opens, or shows another page, starts with the focus on its
    // first field, else on its first other control, and on these only when
    // it has nothing else.
    static void markFrameControl(QWidget* control);
    // Runs `step` on `context` once what the present event's handling
    // rebuilds (a form redrawn by a pick, a page of a dialog shown for
    // another) has shown.
    static void afterRebuild(QObject* context, std::function<void()> step);
    // Puts the window's focus on a shown widget that may take input:
    // `preferred` when it still can, else the first stop of the top blocking
    // entry; with no entry open the focus leaves a widget that can't have it.
    // The focus of an inactive window is what it gets when it is active again.
    void restoreFocus(QWidget* preferred = nullptr);

Q_SIGNALS:
    void entriesChanged();
    // Escape reached the screen in the panel role: the back key.
    void backRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    friend class OverlayHandle;
    friend class InWindowModality;
    struct Private;

    bool isOpen(quint64 id) const;
    void close(quint64 id);
    QWidget* widgetOf(quint64 id) const;
    const OverlayOptions* optionsOf(quint64 id) const;
    void forget(quint64 id);
    void restack();
    void focusInto(QWidget* layer);
    void focusNextIn(QWidget* layer, bool backward);
    void keepFocusThroughRebuild(QWidget* control);

    std::unique_ptr<Private> d;
};

} // namespace panel
