/*
 * Turns one numbered tour step into its card, decorations and hooks. Almost every answer comes
 * from the tour table's entry for m_number, looked up afresh on each call, so the step itself
 * holds no layout state. The entry's kind splits the work: a final card is sized from the target's
 * window and has its own view, the others wrap the table's content in a GuideCard.
 */
#include "panel_app/views/guide/app_guide_step.h"

#include "panel_app/views/guide/card_content.h"
#include "panel_app/views/guide/guide.h"
#include "panel_app/views/guide/guide_card.h"
#include "panel_app/views/guide/tour_card_texts.h"
#include "panel_app/views/guide/tour_final_card.h"
#include "panel_app/views/guide/tour_step_hooks.h"
#include "panel_app/views/guide/tour_step_table.h"

namespace panel {

// The order is looked up through the parameter because the base is constructed before m_number is
// set.
TourStep::TourStep(QWidget* target, int number, GuideStepActions actions)
    : GuideStep(target, Guide::appCtrl(), detail::tourStepDefinition(number).order(), std::move(actions))
    , m_number(number)
{
}

QSize TourStep::cardSize() const
{
    const detail::TourStepDefinition& definition = detail::tourStepDefinition(m_number);
    if (definition.kind != detail::TourCardKind::final)
        return definition.size;
    // The last card covers the window.
    const QWidget* part = target();
    // Without a target the result is QSize(), which Qt counts as invalid (-1 by -1).
    return part && part->window() ? part->window()->size() : QSize();
}

CardDecoration TourStep::cardDecoration() const
{
    const detail::TourStepDefinition& definition = detail::tourStepDefinition(m_number);
    CardDecoration decoration{.side = definition.side, .gap = definition.gap};
    if (definition.kind == detail::TourCardKind::final)
        decoration.closeLabel = QStringLiteral("Finish");
    return decoration;
}

HighlightDecoration TourStep::highlightDecoration() const
{
    const detail::TourStepDefinition& definition = detail::tourStepDefinition(m_number);
    // The click cursor follows the same movesOn flag as tapMovesOn(), so the pointer promises a
    // click only where a tap advances the tour.
    return {.inset = definition.highlightInset, .clickCursor = definition.movesOn};
}

bool TourStep::tapMovesOn() const
{
    return detail::tourStepDefinition(m_number).movesOn;
}

QWidget* TourStep::buildCard(const StepGeometry& geometry, const CardDecoration& decoration, QWidget* parent)
{
    const detail::TourStepDefinition& definition = detail::tourStepDefinition(m_number);
    if (definition.kind == detail::TourCardKind::final)
        return new detail::TourFinalCard(geometry, decoration, parent);
    return new GuideCard(buildCardContent(detail::tourCardContent(m_number)),
        {.size = definition.size, .geometry = geometry, .decoration = decoration, .footerShown = true}, parent);
}

// The hook gets a QPointer because the step can be destroyed while the coroutine is suspended; the
// pointer then reads null. Keep member access out of the code after the await.
QCoro::Task<> TourStep::activate(int fromOrder)
{
    co_await detail::tourStepEntered(QPointer<GuideStep>(this), m_number, fromOrder);
}

QCoro::Task<> TourStep::deactivate(int toOrder)
{
    co_await detail::tourStepLeft(QPointer<GuideStep>(this), m_number, toOrder);
}

} // namespace panel
