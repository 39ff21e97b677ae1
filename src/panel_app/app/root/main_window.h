#pragma once

#include <memory>

namespace panel {

class AppView;
class CloseGuard;
class FramelessWindow;

// The program's one window: frameless, holding the root view, its closing
// guarded. It stays hidden until the program shows it: the designer through
// its window set-up, the panel full-screen.
struct MainWindow {
    std::unique_ptr<FramelessWindow> window;
    AppView* view = nullptr;
    CloseGuard* closeGuard = nullptr;

    static MainWindow create();
    // The panel's screen, or the designer's set-up (title, size, place, warning).
    void show(bool fullScreen = false) const;
};

} // namespace panel
