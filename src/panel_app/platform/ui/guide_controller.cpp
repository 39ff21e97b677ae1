#include "panel_app/platform/ui/guide_controller.h"

#include "panel_app/platform/ui/guide_step.h"
#include "panel_app/utils/logger/logger.h"

namespace panel {

GuideController::GuideController(QString name, int stepCount, QObject* parent)
    : QObject(parent)
    , m_name(std::move(name))
    , m_stepCount(stepCount)
{
}

void GuideController::start(QWidget*)
{
    Log::info(QStringLiteral("The guide `%1` can't be shown yet: its tour is not part of this build.").arg(m_name));
}

void GuideController::next()
{
}

void GuideController::previous()
{
}

void GuideController::close()
{
}

void GuideController::registerStep(GuideStep* step)
{
    m_steps.removeAll(nullptr);
    if (step && !m_steps.contains(step))
        m_steps.append(step);
}

QList<GuideStep*> GuideController::steps() const
{
    QList<GuideStep*> alive;
    for (const auto& step : m_steps) {
        if (step)
            alive << step;
    }
    return alive;
}

} // namespace panel
