#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace panel {

class GuideHost;
class GuideOverlay;
class GuideStep;

// Asked with the current order before the controller moves back or closes;
// false keeps it where it is.
struct GuideCallbacks {
    std::function<bool(int order)> beforePrevious;
    std::function<bool(int order)> beforeClose;
};

// Drives one onboarding overlay through its steps. Steps register
// themselves when they are placed; a move from order a to order b awaits a's
// deactivate(b), then b's activate(a), and only then shows b's highlight and
// card. Moves run one at a time: next and previous asked while a move runs
// are dropped (the card they were meant for is not shown yet), start and
// close wait for it. Every move first waits while a hold (holdMoves) lives.
class GuideController : public QObject {
    Q_OBJECT
public:
    GuideController(QString name, int stepCount, GuideCallbacks callbacks = {}, QObject* parent = nullptr);
    ~GuideController() override;

    const QString& name() const { return m_name; }
    int stepCount() const { return m_stepCount; }
    // The order of the step shown, 0 while idle.
    int order() const { return m_order; }
    bool isRunning() const { return m_order > 0; }
    // Whether a move (its hooks, its wait for a target, a fade) runs now.
    bool isMoving() const { return m_busy; }

    // Not running: enters order 1 and lays the overlay over the window that
    // holds `context`, for the host that holds it (else the bound host).
    // Running at another order: moves to order 1.
    void start(QWidget* context);
    // At the last order acts as close; otherwise moves on by one.
    void next();
    // Nothing at order 1; otherwise asks the back callback and moves back by one.
    void previous();
    // Asks the close callback, leaves the step (its deactivate with 0), fades
    // the overlay out, removes it and resets the order to 0.
    void close();
    // Runs `step` on the next turn of the event loop: a click on the card or
    // the overlay asks for it, and the move replaces what was clicked.
    void later(void (GuideController::*step)());

    // The host whose look the overlay takes; a host binds its controller
    // when it is built, and start binds the host it is started in.
    void bind(GuideHost* host);
    GuideHost* host() const;
    GuideOverlay* overlay() const;

    void registerStep(GuideStep* step);
    // The registered steps that still live, in the order they were placed.
    QList<GuideStep*> steps() const;
    // The step of `order`: the newest whose part is shown inside the bound
    // host, else the newest shown anywhere, else the newest that lives; null
    // when none does.
    GuideStep* stepAt(int order) const;
    // The step whose highlight and card are shown now (null while none is).
    GuideStep* shownStep() const;

    // Moves asked while the returned token lives wait until it is gone, so
    // that a clean-up started by one move runs before the next move's hooks.
    std::shared_ptr<void> holdMoves();
    // Whether a hold lives now.
    bool isHeld() const { return *m_holds > 0; }

Q_SIGNALS:
    void orderChanged(int order);
    // The highlight and card of `order` are shown.
    void stepShown(int order);
    // The overlay is gone and the order is 0.
    void closed();

private:
    enum class Request { start, next, previous, close };
    struct Pending {
        Request request;
        QPointer<QWidget> context;
    };

    void ask(Request request, QWidget* context = nullptr);
    static QCoro::Task<> process(QPointer<GuideController> self, Pending pending);
    static QCoro::Task<> perform(QPointer<GuideController> self, Pending pending);
    static QCoro::Task<> move(QPointer<GuideController> self, int to);
    static QCoro::Task<> leave(QPointer<GuideController> self);
    static QCoro::Task<bool> show(QPointer<GuideController> self, int order);
    static QCoro::Task<> waitForHolds(QPointer<GuideController> self);
    bool begin(QWidget* context);
    bool isShown(const GuideStep* step) const;
    void setOrder(int order);

    QString m_name;
    int m_stepCount;
    GuideCallbacks m_callbacks;
    int m_order = 0;
    bool m_busy = false;
    std::optional<Pending> m_pending;
    std::shared_ptr<int> m_holds = std::make_shared<int>(0);
    QList<QPointer<GuideStep>> m_steps;
    QPointer<GuideHost> m_host;
    QPointer<GuideOverlay> m_overlay;
    QPointer<GuideStep> m_shown;
};

} // namespace panel
