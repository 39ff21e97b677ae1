#pragma once

#include <QCoroTask>

#include <functional>

namespace panel {

class AppLogic;

// The steps of the program's start that belong to other parts of the
// program (the root view, the panel's lock, the desktop window). Unset steps
// are skipped.
struct StartupHooks {
    // Creates the application state and registers it; by default a new AppLogic.
    std::function<AppLogic&()> registerAppLogic;
    // Awaited; by default AppLogic::init.
    std::function<QCoro::Task<>(AppLogic&)> init;
    std::function<void()> runRootView;
    // Asks the panel to lock the app to the screen: started, not awaited.
    std::function<QCoro::Task<>()> requestAppLock;
    // Desktop only: runs the window set-up once the window is ready.
    std::function<void(std::function<void()> setUp)> whenWindowReady;
    std::function<void()> setUpWindow;
};

// Sends every uncaught error (detached tasks, event handlers, qFatal) to
// AppLogic::reportError. The entry installs it once, before anything else.
void installErrorGuard();

// The start-up body, in order: register, init, root view, lock request,
// window set-up. Errors of the lock request reach the error guard, which
// the start leaves as it finds it.
QCoro::Task<> runStartup(StartupHooks hooks);

} // namespace panel
