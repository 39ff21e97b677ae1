#pragma once

#include <QRect>
#include <QSize>

namespace panel::DesktopGeometry {

// The designer's window, in logical pixels. The fractions of the drawing
// (a sidebar 73.5 wide, a canvas from 74.5) round to whole pixels here: the
// canvas keeps its pixel of space beside the sidebar.
constexpr int titleBarHeight = 72;
constexpr int sidebarTop = 73;
constexpr int sidebarWidth = 74;
constexpr int canvasLeft = 75;
constexpr int canvasTop = 73;
constexpr int canvasRight = 1;
constexpr int canvasBottom = 1;
// The panel's screen that the canvas shows.
constexpr QSize canvasSize{1280, 800};

// The canvas rectangle inside a window area of `size`.
inline QRect canvasRect(QSize size)
{
    return QRect(canvasLeft, canvasTop, size.width() - canvasLeft - canvasRight, size.height() - canvasTop - canvasBottom);
}

inline QRect sidebarRect(QSize size)
{
    return QRect(0, sidebarTop, sidebarWidth, size.height() - sidebarTop);
}

inline QRect titleBarRect(QSize size)
{
    return QRect(0, 0, size.width(), titleBarHeight);
}

} // namespace panel::DesktopGeometry
