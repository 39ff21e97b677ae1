/*
 * Wraps a child in a margin-free layout and ties it to a guide controller. The constructor binds
 * last, so the newest host is the controller's default until a start from inside another host
 * changes it.
 */
#include "panel_app/platform/ui/guide_host.h"

#include "panel_app/platform/ui/guide_controller.h"

#include <QVBoxLayout>

namespace panel {

GuideHost::GuideHost(GuideController& controller, QWidget* child, GuideHostSettings settings, QWidget* parent)
    : QWidget(parent)
    , m_controller(&controller)
    , m_child(child)
    , m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("guide-host"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child)
        layout->addWidget(child);
    controller.bind(this);
}

GuideHost* GuideHost::of(const QWidget* widget)
{
    // The walk begins with the widget itself, so a host is its own nearest host.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* host = qobject_cast<GuideHost*>(const_cast<QWidget*>(w)))
            return host;
    }
    return nullptr;
}

} // namespace panel
