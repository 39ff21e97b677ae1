/*
 * Computes a window's place and whether a warning is due from plain values, without touching a
 * window or screen.
 */
#include "panel_app/app/root/window_fit.h"

namespace panel {

namespace {

qreal displayScale(const WindowFitInput& input)
{
    switch (input.os) {
    case OperatingSystem::windows:
        return input.logicalDpi / 96.0;
    case OperatingSystem::macos:
        return 1.0;
    case OperatingSystem::linux:
    case OperatingSystem::android:
        break;
    }
    return input.devicePixelRatio;
}

} // namespace

WindowFitResult fitWindow(const WindowFitInput& input)
{
    QRect centred(QPoint(), input.size);
    centred.moveCenter(input.available.center());
    // Corners are measured against the available area: a negative one lies off it.
    const QPoint corner = centred.topLeft() - input.available.topLeft();
    // With an available area of 1280 x 800 at (0, 0), a window of 1370 x 890 centres at (-45,
    // -45): it doesn't fit, goes to (0, 0) and warns.
    WindowFitResult result;
    result.fits = corner.x() >= 0 && corner.y() >= 0;
    result.topLeft = result.fits && input.os != OperatingSystem::macos ? centred.topLeft() : input.available.topLeft();
    result.scaled = result.fits && displayScale(input) > 1.0;
    result.warn = !result.fits || result.scaled;
    return result;
}

} // namespace panel
