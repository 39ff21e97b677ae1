#pragma once

#include "panel_app/domain/button/i_touch_button.h"
#include "panel_app/domain/touch_icon.h"
#include "panel_app/domain/value/touch_button_role.h"

#include <QString>

#include <optional>

namespace panel {

// The base of the source and sink buttons of a Slide Layout page.
class SourceAndSinkTouchButton : public ITouchButton {
public:
    // The button's identity; the stored source and sink bindings name buttons
    // by it, and a copy keeps it.
    QString id;
    QString name;
    std::optional<TouchIcon> icon;

    // Fixed by the kind; never stored.
    virtual TouchButtonRole role() const = 0;

protected:
    // `buttonId` none: a new time-based UUID.
    SourceAndSinkTouchButton(std::optional<QString> buttonId, QString buttonName, std::optional<TouchIcon> buttonIcon);
};

} // namespace panel
