#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

class QWidget;

namespace panel {

// Every way of closing the designer's window (its close button, Alt+F4,
// the window manager) asks "Are you sure you want to exit the
// application?" first, one question at a time; OK closes it without asking
// again. While the program loads the window closes at once; while the tour
// is shown a close is ignored. On the panel nothing is asked.
class CloseGuard : public QObject {
    Q_OBJECT
public:
    explicit CloseGuard(QWidget* window);

    bool asking() const { return m_asking; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QCoro::Task<> ask(QPointer<CloseGuard> self);

    QPointer<QWidget> m_window;
    bool m_asking = false;
    bool m_allowed = false;
};

} // namespace panel
