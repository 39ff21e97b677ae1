#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <utility>

class QWidget;

namespace panel {

// The icons of a page rendered a turn of the event loop at a time. Each
// costs what its document asks within its bounds, a few milliseconds at
// most, but a page of hundreds of them would keep the window from showing
// for seconds: a turn renders icons for `Timings::iconRenderTurn` of the
// window thread's processor time, and the icons asked for past it wait
// for the next turns. The page shows at once, with the room of its waiting
// icons kept empty, and presses are handled between turns.
class IconTurns : public QObject {
    Q_OBJECT
public:
    static IconTurns& instance();

    // Runs `render` now when this turn still has time for an icon, its time
    // counted against the turn; whether it ran. The first call of a turn
    // opens it.
    bool renderNow(const std::function<void()>& render);
    // Renders `render` in a later turn, once for each `key`. The oldest
    // waiting ones go past `maxWaiting` (pages flicked through): asked for
    // again, they wait again.
    void wait(const QString& key, std::function<void()> render);
    // How many times an icon was asked for and was not there yet: a picture
    // drawn while this grew lacks an icon, and is not worth keeping.
    quint64 missedCount() const { return m_missed; }
    int waitingCount() const { return static_cast<int>(m_waiting.size()); }
    // Repaints `widget` once waiting icons have come in.
    void repaintWhenRendered(QWidget* widget);
    // Forgets the waiting icons, and ends the turn: the next icon opens one.
    void clear();

    // Two pages of the most cells a page may have, and their tabs.
    static constexpr int maxWaiting = 1024 + 256;

signals:
    // Waiting icons were rendered: views that drew without them draw again.
    void rendered();

private:
    IconTurns();
    void renderWaiting();
    void openTurn();
    void timed(const std::function<void()>& render);

    std::deque<std::pair<QString, std::function<void()>>> m_waiting;
    QSet<QString> m_waitingKeys;
    QTimer m_nextTurn;
    bool m_turnOpen = false;
    // The processor time this turn has rendered icons for, in seconds.
    double m_spent = 0;
    quint64 m_missed = 0;
};

} // namespace panel
