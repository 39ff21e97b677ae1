#include "panel_app/views/home/runtime/held_source.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/home/runtime/button_log_text.h"

namespace panel {

HeldSource::HeldSource(QPointer<AppLogic> state)
    : m_state(std::move(state))
{
}

void HeldSource::hold(std::shared_ptr<SourceTouchButton> source)
{
    m_button = std::move(source);
    Log::info(QStringLiteral("Select a source button %1.").arg(ButtonLogText::describe(*m_button)));
    if (AppLogic* state = m_state)
        state->turnOnSideLight(m_button->color);
}

void HeldSource::release()
{
    if (!m_button)
        return;
    Log::info(QStringLiteral("Unselect source button %1.").arg(ButtonLogText::describe(*m_button)));
    if (AppLogic* state = m_state)
        state->turnOffSideLight();
    m_button.reset();
}

void HeldSource::lightOff() const
{
    if (AppLogic* state = m_state; m_button && state)
        state->turnOffSideLight();
}

void HeldSource::lightUp() const
{
    if (AppLogic* state = m_state; m_button && state)
        state->turnOnSideLight(m_button->color);
}

} // namespace panel
