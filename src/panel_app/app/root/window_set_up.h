#pragma once

#include "panel_app/app/root/window_fit.h"

#include <QString>

#include <optional>

class QWidget;

namespace panel {

// The designer's window: its title, its size and minimum size of 1370 x 890,
// its place (centred, or top-left when it does not fit and always on macOS),
// and one second after it is shown the single warning that the window does
// not fit or the display is scaled. Returns what was decided. `screen`
// replaces the facts read from the window's screen (tests).
struct WindowSetUp {
    static constexpr QSize size{1370, 890};
    static inline const QString warningText = QStringLiteral(
        "Some contents may not be fully displayed because your display's resolution is too low or you have modified the display's scale.");

    static WindowFitResult run(QWidget* window, const QString& title, std::optional<WindowFitInput> screen = std::nullopt);

    // The facts of the screen that `window` lies on, for a window of `size`.
    static WindowFitInput screenFacts(const QWidget* window);

    // The warning alert over the main window.
    static void showWarning();
};

} // namespace panel
