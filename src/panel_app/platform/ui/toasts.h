#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace panel {

class OverlayHost;

enum class ToastPlace {
    bottomRight, // slides up from the bottom edge
    topCenter,   // slides down from the top edge
};

struct ToastOptions {
    ToastPlace place = ToastPlace::bottomRight;
    // How long the toast stays once shown; none: the timings' toast time.
    std::optional<std::chrono::milliseconds> showTime;
    // Whether a toast that waits is still to be shown (none: always): one
    // about something gone is dropped when its turn comes or dropStale runs.
    std::function<bool()> stillDue;
};

// Titled, short-lived notices over a window. Toasts of one place are queued:
// a few are shown at once, stacked from the edge, each with its own timer
// that starts when it appears; the rest wait their turn. Toasts lie above the
// overlay stack and take no input, so everything under them stays usable.
class Toasts : public QObject {
    Q_OBJECT
public:
    // The toasts of `host`, made on first use; they live as long as the host.
    static Toasts* of(OverlayHost* host);

    // A toast that waits already with the same title and message is not
    // queued again; past maxWaiting the oldest waiting one is dropped.
    void show(const QString& title, const QString& message, ToastOptions options = {});

    // The program's three kinds, on the main window (logged and dropped
    // while there is no window yet).
    static void exception(const QString& message, std::function<bool()> stillDue = {}); // "Exception", bottom right
    static void notice(const QString& message);                                         // "Notice", bottom right
    static void error(const QString& message);                                          // "Error", top centre

    // How many toasts may be shown at once at one place.
    static constexpr int maxShown = 3;
    // How many may wait at one place: a toast is read in the seconds it
    // shows, and a device failing every second would otherwise queue toasts
    // faster than they are shown, for ever.
    static constexpr int maxWaiting = 16;

    // Drops the waiting toasts of the main window that are no longer due.
    static void dropStale();

    int waitingCount(ToastPlace place) const;

    ~Toasts() override;

private:
    explicit Toasts(OverlayHost* host);
    bool eventFilter(QObject* watched, QEvent* event) override;

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace panel
