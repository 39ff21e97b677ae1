#pragma once

#include "panel_app/platform/platform.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace panel {

// What the designer's window set-up knows of the screen it opens on.
struct WindowFitInput {
    // The screen's available area (without panels and docks), in logical pixels.
    QRect available;
    // The window's size after the resize.
    QSize size;
    OperatingSystem os = OperatingSystem::linux;
    // The screen's logical DPI (Windows reads its scale from it).
    qreal logicalDpi = 96;
    // The window's device pixel ratio (Linux reads its scale from it).
    qreal devicePixelRatio = 1;
};

struct WindowFitResult {
    // Where the window's top-left corner goes.
    QPoint topLeft;
    // The centred window's corner lies on the screen.
    bool fits = true;
    // The display is scaled above 100 %.
    bool scaled = false;
    // Whether to warn that contents may not be fully displayed.
    bool warn = false;
};

// The placement of the designer's window: centred when it fits, top-left of
// the available area when it does not (a negative corner once centred), and
// top-left in every case on macOS. The warning is due when it does not fit
// or, when it fits, the display's scale is above 1 (Windows: DPI / 96,
// macOS: always 1, elsewhere the device pixel ratio).
WindowFitResult fitWindow(const WindowFitInput& input);

} // namespace panel
