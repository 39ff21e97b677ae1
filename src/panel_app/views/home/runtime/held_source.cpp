/*
 * Keeps at most one source button and drives the side light through callbacks that may be unset.
 */
#include "panel_app/views/home/runtime/held_source.h"

#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/home/runtime/button_log_text.h"

namespace panel {

HeldSource::HeldSource(SideLight light)
    : m_light(std::move(light))
{
}

void HeldSource::hold(std::shared_ptr<SourceTouchButton> source)
{
    // Replaces any held source without calling turnOff; it must not be null, as the log line
    // dereferences it.
    m_button = std::move(source);
    Log::info(QStringLiteral("Select a source button %1.").arg(ButtonLogText::describe(*m_button)));
    if (m_light.turnOn)
        m_light.turnOn(m_button->color);
}

void HeldSource::release()
{
    if (!m_button)
        return;
    Log::info(QStringLiteral("Unselect source button %1.").arg(ButtonLogText::describe(*m_button)));
    if (m_light.turnOff)
        m_light.turnOff();
    // Last, since the log line above still reads the button.
    m_button.reset();
}

// Keeps the button, so lightUp can show its colour again.
void HeldSource::lightOff() const
{
    if (m_button && m_light.turnOff)
        m_light.turnOff();
}

void HeldSource::lightUp() const
{
    if (m_button && m_light.turnOn)
        m_light.turnOn(m_button->color);
}

} // namespace panel
