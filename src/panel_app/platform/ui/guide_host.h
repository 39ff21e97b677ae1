#pragma once

#include "panel_app/platform/ui/guide_step.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace panel {

class GuideController;

struct GuideHostSettings {
    // The dimming over everything but the highlight.
    QColor barrier = QColor(0, 0, 0, 173);
    // The card defaults that every step's decoration is merged over.
    CardDecoration cardDecoration;
    // Builds the view that lies above everything the overlay draws, given
    // the view the guide was started on and the host's controller; it is
    // laid over the whole overlay (a mask lets the rest through). None: nothing.
    std::function<QWidget*(QWidget* context, GuideController& controller)> topLayer;
};

// Wraps a subtree for one onboarding controller. It draws nothing itself:
// it fills its place with the child, keeps the look of the guide it hosts
// and binds the controller to itself when it is built. The overlay of a
// running guide lies in the guide band of the window's overlay host.
class GuideHost : public QWidget {
    Q_OBJECT
public:
    GuideHost(GuideController& controller, QWidget* child, GuideHostSettings settings, QWidget* parent = nullptr);

    // The nearest host that holds `widget` (or null).
    static GuideHost* of(const QWidget* widget);

    QWidget* child() const { return m_child; }
    GuideController* controller() const { return m_controller; }
    const GuideHostSettings& settings() const { return m_settings; }

private:
    QPointer<GuideController> m_controller;
    QPointer<QWidget> m_child;
    GuideHostSettings m_settings;
};

} // namespace panel
