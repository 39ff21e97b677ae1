#pragma once

#include "panel_app/platform/ui/guide_step.h"

#include <QSize>

namespace panel::detail {

// How a tour step's card is made: a rich text, a column of texts and rows,
// or the last step's own card.
enum class TourCardKind { rich, column, final };

// The fixed look of one tour step.
struct TourStepDefinition {
    int number = 0; // the wrapper's number, 1 to 35 without 5
    TourCardKind kind = TourCardKind::rich;
    QSize size; // empty for the final card: the window's size
    CardSide side = CardSide::automatic;
    int gap = 10;
    int highlightInset = 2;
    bool movesOn = false; // a click on the highlight moves the tour on

    int order() const { return number < 5 ? number : number - 1; }
};

// The definition of the step numbered `number`; throws std::out_of_range
// for a number that names no step.
const TourStepDefinition& tourStepDefinition(int number);
// All 34, in the tour's order.
const QList<TourStepDefinition>& tourStepDefinitions();

} // namespace panel::detail
