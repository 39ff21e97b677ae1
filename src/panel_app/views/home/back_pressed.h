#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace panel {

// The panel's back-key guard: the back key (and Escape when no dialog is
// open) leaves the program only on a second press within two seconds, or at
// once while the app lock is on. No lock status at all counts as unlocked.
// The press time is kept on a monotonic clock, so a change of the wall
// clock can neither arm nor confirm an exit.
class BackPressed {
public:
    BackPressed() = delete;

    // The guard's answer to one back action: true lets it through.
    static QCoro::Task<bool> backPressed();
    // The notice that asks for the second press.
    static void notify();
    // Whether a press is remembered (the guard is armed).
    static bool armed();
    static void resetForTesting();

    // Guards the window that holds `child`: its back actions ask the guard,
    // and an answer of true runs `leave` (which, with the app lock on,
    // finds the device refusing to let the program go).
    static QObject* guard(QWidget* child, std::function<void()> leave);
};

} // namespace panel
