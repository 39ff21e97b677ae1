/*
 * Sets the fields that sources and sinks share; a given id is kept even if empty, and only none
 * gets a new UUID.
 */
#include "panel_app/domain/button/source_and_sink_touch_button.h"

#include "panel_app/domain/time_based_uuid.h"

namespace panel {

SourceAndSinkTouchButton::SourceAndSinkTouchButton(std::optional<QString> buttonId, QString buttonName, std::optional<TouchIcon> buttonIcon)
    : id(buttonId ? std::move(*buttonId) : newTimeBasedUuid())
    , name(std::move(buttonName))
    , icon(std::move(buttonIcon))
{
}

} // namespace panel
