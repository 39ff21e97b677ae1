#pragma once

#include <QCoroTask>
#include <QPointer>

namespace panel {
class GuideStep;
}

namespace panel::detail {

// The tour's hooks. Each runs for the step numbered `number` (its wrapper's
// number) and does only what that step does when it is entered from
// `fromOrder` or left for `toOrder`; a wait after an action that opens
// something is part of the hook. The step may die while a hook waits: the
// hook then stops.
QCoro::Task<> tourStepEntered(QPointer<GuideStep> step, int number, int fromOrder);
QCoro::Task<> tourStepLeft(QPointer<GuideStep> step, int number, int toOrder);

} // namespace panel::detail
