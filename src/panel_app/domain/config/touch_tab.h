#pragma once

#include "panel_app/domain/json/json_fwd.h"
#include "panel_app/domain/touch_icon.h"

#include <QString>

#include <memory>
#include <optional>

namespace panel {

// A page's entry in the page list: its name and an optional icon.
struct TouchTab {
    QString name;
    std::optional<TouchIcon> icon;

    // {"name", "icon": the icon object or null}.
    Json toJson() const;
    // "name" missing or null: empty; "icon" through the icon factory (an
    // icon of an unknown kind gives none).
    static std::shared_ptr<TouchTab> fromJson(const Json& json, const QString& context = {});
};

} // namespace panel
