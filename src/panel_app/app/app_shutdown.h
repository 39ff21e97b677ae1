#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

namespace panel {

class AppLogic;

// The end of the application state, once per run however the program is
// left (the close button, the window manager, the panel's back key, the
// event loop ending): AppLogic::destroy runs exactly once, and the start-up
// work still under way (loading, onAppLoaded) asks hasEnded() after each of
// its waits and stops.
class AppShutdown : public QObject {
    Q_OBJECT
public:
    static AppShutdown& instance();

    // Starts AppLogic::destroy unless it already ran for this state.
    void begin(AppLogic& state);
    // Whether destroy has started for the state now registered (or for any
    // state, when none is registered).
    bool hasEnded() const;
    bool isDone() const { return m_done; }
    // Completes once destroy has finished (at once when it has, or never started).
    QCoro::Task<> whenDone();

    // Tests: forget the last run.
    void reset();

Q_SIGNALS:
    void done();

private:
    AppShutdown() = default;
    static QCoro::Task<> run(QPointer<AppLogic> state);

    QPointer<AppLogic> m_ended;
    bool m_begun = false;
    bool m_done = false;
};

} // namespace panel
