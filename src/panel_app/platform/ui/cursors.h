#pragma once

#include <Qt>

// The pointer shapes of the program, one per meaning.
namespace panel::Cursors {

// A control that acts when clicked.
constexpr Qt::CursorShape click = Qt::PointingHandCursor;
// A handle that moves what it belongs to (a dialog's title).
constexpr Qt::CursorShape move = Qt::SizeAllCursor;
// Something that can be picked up and dragged.
constexpr Qt::CursorShape grab = Qt::OpenHandCursor;
// A control that is disabled.
constexpr Qt::CursorShape forbidden = Qt::ForbiddenCursor;

// Over a draggable part in edit mode: the move cursor on Windows, the grab
// cursor elsewhere.
Qt::CursorShape dragHandle();

} // namespace panel::Cursors
