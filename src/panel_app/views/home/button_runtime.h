#pragma once

#include <QCoroTask>
#include <QPointer>

#include <memory>

namespace panel {

class HomeLogic;
class ITouchButton;
class SetAndGetTouchButton;
class SinkTouchButton;

// What a press does: each kind of button runs its commands through the
// home controller's device command path and keeps what the replies select
// in its run-time state. Sequences are started and not awaited; each stops
// when the controller goes away or another configuration is opened.
namespace ButtonRuntime {
// Runs the button by its kind; nothing in edit mode.
void handleButtonInteraction(HomeLogic& home, const std::shared_ptr<ITouchButton>& button);
// The finger leaving a press-and-release button.
void onTouchButtonRelease(HomeLogic& home, const std::shared_ptr<ITouchButton>& button);

// The state queries that the refresh shares with a press.
QCoro::Task<> handleSetAndGetButton(QPointer<HomeLogic> home, std::shared_ptr<SetAndGetTouchButton> button, bool queryOnly);
QCoro::Task<> updateSinkButtonStatus(QPointer<HomeLogic> home, std::shared_ptr<SinkTouchButton> sink, bool queryOnly);
// The refresh of one button's status: handleSetAndGetButton's query only,
// without its frame for the buttons whose query is all it does. It ends
// when the query (and a settling device's second one) has ended.
QCoro::Task<> refreshSetAndGetButton(HomeLogic& home, std::shared_ptr<SetAndGetTouchButton> button);
} // namespace ButtonRuntime

} // namespace panel
