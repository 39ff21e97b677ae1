#pragma once

#include "panel_app/platform/core/timings.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>

namespace panel {

// A message that code below the screens shows the user.
struct UserAlert {
    QString text;
    QString buttonText = QStringLiteral("Close");
    // Kept for callers that say so; a tap outside closes an alert either way.
    bool barrierDismissible = false;
    double width = 400;
    double height = 246;
    // Runs when the user closes the alert, never when the program does.
    std::function<void()> onClose;
};

// One shown alert as its opener sees it; copies name the same alert. A
// default one names none and reports closed.
class ShownAlert {
public:
    ShownAlert() = default;
    ShownAlert(std::function<bool()> isOpen, std::function<void()> close);

    bool isOpen() const;
    // Takes the alert away as the program: its onClose does not run.
    void close() const;

private:
    std::function<bool()> m_isOpen;
    std::function<void()> m_close;
};

// How the code below the screens shows messages: the screens install their
// dialogs at the start. Without them nothing shows, which is logged.
namespace UserAlerts {

struct Presenter {
    std::function<ShownAlert(UserAlert alert)> alert;
    // The note on the largest icon file.
    std::function<void()> iconSizeNotice;
};

// Replaces the presenter; an empty one shows nothing.
void install(Presenter presenter);

ShownAlert show(UserAlert alert);
void iconSizeNotice();

// Waits until the alert has closed, looking every `step`: how a question
// that must return a value waits for its answer.
QCoro::Task<> closed(ShownAlert alert, std::chrono::milliseconds step = Timings::current().dialogPollStep);

} // namespace UserAlerts
} // namespace panel
