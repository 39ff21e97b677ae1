#pragma once

#include <QWidget>

namespace panel {

class HomePage;
class OverlayHost;

// The root view: the application's shell with its title (the application
// name), the default theme, the one locale en-US, the overlay host that
// shows every dialog above the screens, and as its home the home page inside
// the usage guide's tour host.
class AppView : public QWidget {
    Q_OBJECT
public:
    explicit AppView(QWidget* parent = nullptr);

    OverlayHost* overlayHost() const { return m_host; }
    HomePage* homePage() const { return m_home; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_ground;
    OverlayHost* m_host = nullptr;
    HomePage* m_home = nullptr;
};

} // namespace panel
