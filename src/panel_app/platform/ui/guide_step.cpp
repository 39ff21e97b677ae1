#include "panel_app/platform/ui/guide_step.h"

#include "panel_app/platform/ui/guide_controller.h"

#include <QWidget>

namespace panel {

GuideStep::GuideStep(QWidget* target, GuideController& controller, int order, GuideStepActions actions)
    : QObject(target)
    , m_target(target)
    , m_controller(controller)
    , m_order(order)
    , m_actions(std::move(actions))
{
    controller.registerStep(this);
}

bool GuideStep::isActive() const
{
    return m_controller.order() == m_order;
}

EditGuideStep::EditGuideStep(QWidget* dialogBox, QString buttonKind)
    : GuideStep(dialogBox, Guide::editCtrl(), 1)
    , m_buttonKind(std::move(buttonKind))
{
}

} // namespace panel
