/*
 * Keeps the fixed look of the tour's step cards in one table and looks a card up by its step
 * number. The table is built on the first call and kept for the rest of the run, so both functions
 * hand out references into it rather than copies. A number without a row is an error for the
 * caller, not an empty definition.
 */
#include "panel_app/views/guide/tour_step_table.h"

#include <stdexcept>

namespace panel::detail {

namespace {
using enum CardSide;
using enum TourCardKind;
constexpr bool movesOn = true;
} // namespace

const QList<TourStepDefinition>& tourStepDefinitions()
{
    // Columns follow the struct's fields: number, kind, size, side, gap, highlightInset, movesOn.
    // Fields left out at the end of a row keep their defaults, so a row that sets movesOn must
    // also write the inset of 2 before it. Rows must stay in tour order.
    static const QList<TourStepDefinition> table{
        {1, column, {505, 310}, automatic, 18},
        {2, column, {435, 205}, rightTop, 10},
        {3, rich, {390, 140}, insideTopRight, 10},
        {4, rich, {260, 100}, belowLeft, 18, 2, movesOn},
        {6, rich, {290, 270}, leftTop, 25},
        {7, rich, {350, 120}, belowLeft, 10, 2, movesOn},
        {8, rich, {305, 160}, leftTop, 25},
        {9, rich, {340, 120}, belowRight, 10, 2, movesOn},
        {10, rich, {400, 120}, insideTopRight, 40, 5},
        {11, rich, {275, 120}, rightTop, 10},
        {12, rich, {320, 200}, leftTop, 10},
        {13, rich, {280, 95}, automatic, 10, 2, movesOn},
        {14, rich, {360, 175}, rightTop, 10},
        {15, rich, {340, 100}, rightTop, 10},
        {16, rich, {600, 400}, rightBottom, 10},
        {17, rich, {310, 95}, rightTop, 10, 2, movesOn},
        {18, rich, {280, 290}, leftTop, 10},
        {19, rich, {310, 120}, belowRight, 10, 2, movesOn},
        {20, column, {330, 180}, rightTop, 10},
        {21, rich, {290, 120}, rightTop, 10},
        {22, rich, {280, 120}, leftTop, 10},
        {23, rich, {280, 100}, belowLeft, 10, 2, movesOn},
        {24, rich, {410, 120}, belowLeft, 10},
        {25, rich, {305, 95}, belowLeft, 10, 2, movesOn},
        {26, column, {290, 160}, leftTop, 10},
        {27, rich, {310, 120}, belowRight, 10, 2, movesOn},
        {28, column, {305, 240}, leftBottom, 10},
        {29, rich, {270, 100}, belowLeft, 18, 2, movesOn},
        {30, rich, {310, 160}, insideBottomRight, 35},
        {31, rich, {320, 100}, belowLeft, 18, 2, movesOn},
        {32, rich, {300, 100}, belowLeft, 18},
        {33, rich, {295, 140}, automatic, 25},
        {34, rich, {390, 215}, belowLeft, 18},
        {35, final, {}, insideTopLeft, 0},
    };
    return table;
}

const TourStepDefinition& tourStepDefinition(int number)
{
    // Compared by number, not used as an index: 5 has no row, so number 6 stands at index 4.
    for (const TourStepDefinition& definition : tourStepDefinitions()) {
        if (definition.number == number)
            return definition;
    }
    throw std::out_of_range("No tour step has the number " + std::to_string(number) + ".");
}

} // namespace panel::detail
