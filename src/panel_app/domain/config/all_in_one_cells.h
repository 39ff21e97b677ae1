#pragma once

#include <QList>

#include <memory>

namespace panel {

class TouchLayoutElement;

// An all-in-one button's members that are records of their own (read from a
// file, or pasted from another page) and only share a rectangle with the
// page's cells. Each becomes the page's own element at that rectangle (the
// first one, as members are matched), so that a run routes, shows and
// refreshes the page's buttons rather than copies nobody sees. A member that
// no cell matches stays as it is, and a cell holding an all-in-one button
// never becomes a member: it would run itself.
void takeCellsAsMembers(const QList<std::shared_ptr<TouchLayoutElement>>& elements);

} // namespace panel
