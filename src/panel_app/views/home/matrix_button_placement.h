#pragma once

#include <QList>

#include <memory>

namespace panel {

class SourceAndSinkTouchButton;
class TouchLayout;

// Where the matrix buttons wizard's buttons go on a grid page.

// The elements without a button.
qsizetype countFreeElements(const TouchLayout& layout);

// Puts button k into the k-th element that is free now, in list order
// (buttons beyond the free elements are dropped), logs each addition and,
// when the page has an all-in-one button, makes each filled element one of
// its members with delay 0. Returns how many were placed.
qsizetype placeMatrixButtons(TouchLayout& layout, const QList<std::shared_ptr<SourceAndSinkTouchButton>>& buttons);

} // namespace panel
