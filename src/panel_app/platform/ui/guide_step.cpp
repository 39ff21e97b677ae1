/*
 * Ties a widget to one order number of a tour and supplies the defaults a step falls back on: no
 * card, and hooks that finish at once. A step registers itself on construction, then compares its
 * order with the controller's to tell whether it is shown.
 */
#include "panel_app/platform/ui/guide_step.h"

#include "panel_app/platform/ui/guide_controller.h"

#include <QWidget>

namespace panel {

GuideStep::GuideStep(QWidget* target, GuideController& controller, int order, GuideStepActions actions)
    : QObject(target)
    , m_target(target)
    , m_controller(controller)
    , m_order(order)
    , m_actions(std::move(actions))
{
    // Runs before a subclass's constructor body, so a virtual call on the step from here would
    // reach only the versions in this class.
    controller.registerStep(this);
}

bool GuideStep::isActive() const
{
    return m_controller.order() == m_order;
}

QWidget* GuideStep::buildCard(const StepGeometry&, const CardDecoration&, QWidget*)
{
    return nullptr;
}

QCoro::Task<> GuideStep::activate(int)
{
    co_return;
}

QCoro::Task<> GuideStep::deactivate(int)
{
    co_return;
}

void GuideStep::rebuildCard()
{
    Q_EMIT cardRebuildRequested();
}

CardDecoration CardDecoration::mergedOver(const CardDecoration& defaults) const
{
    // Tests whether a field is set, not its value: a gap of 0 over a default of 8 gives 0.
    const auto pick = [](const auto& own, const auto& fallback) { return own ? own : fallback; };
    return {
        .side = pick(side, defaults.side),
        .gap = pick(gap, defaults.gap),
        .background = pick(background, defaults.background),
        .cornerRadius = pick(cornerRadius, defaults.cornerRadius),
        .textFont = pick(textFont, defaults.textFont),
        .textColor = pick(textColor, defaults.textColor),
        .showClose = pick(showClose, defaults.showClose),
        .backLabel = pick(backLabel, defaults.backLabel),
        .nextLabel = pick(nextLabel, defaults.nextLabel),
        .closeLabel = pick(closeLabel, defaults.closeLabel),
        .backStyle = pick(backStyle, defaults.backStyle),
        .nextStyle = pick(nextStyle, defaults.nextStyle),
        .closeStyle = pick(closeStyle, defaults.closeStyle),
        .barrierTapIsNext = pick(barrierTapIsNext, defaults.barrierTapIsNext),
    };
}

} // namespace panel
