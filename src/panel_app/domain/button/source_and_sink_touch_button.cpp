#include "panel_app/domain/button/source_and_sink_touch_button.h"

#include "panel_app/domain/time_based_uuid.h"

namespace panel {

SourceAndSinkTouchButton::SourceAndSinkTouchButton(std::optional<QString> id, QString name, std::optional<TouchIcon> icon)
    : id(id ? std::move(*id) : newTimeBasedUuid())
    , name(std::move(name))
    , icon(std::move(icon))
{
}

} // namespace panel
