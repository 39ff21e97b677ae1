#pragma once

#include <QWidget>

namespace panel {

class HomeLogic;

// What the workspace shows while no configuration is open. On the desktop
// the designer's start page with its three ways in (new, load, the tour);
// on the panel the notice "Configuration is empty.", whose icon takes the
// debug tool's unlock taps.
class WelcomeView : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeView(HomeLogic& home, QWidget* parent = nullptr);

private:
    void buildDesktop(HomeLogic& home);
    void buildPanel(HomeLogic& home);
};

} // namespace panel
