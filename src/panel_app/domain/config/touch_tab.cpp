/*
 * Converts a page's tab to and from JSON, leaving the optional icon to the helpers of the button
 * code.
 */
#include "panel_app/domain/config/touch_tab.h"

#include "panel_app/domain/button/button_json.h"
#include "panel_app/domain/config/config_limits.h"

namespace panel {

Json TouchTab::toJson() const
{
    Json json = Json::object();
    json["name"] = panel::toJson(name);
    json["icon"] = detail::iconToJson(icon);
    return json;
}

std::shared_ptr<TouchTab> TouchTab::fromJson(const Json& json, const QString& context)
{
    const JsonObjectReader r(json, context);
    // Each call makes a new tab, which is how TouchPage::copy() gets a page that shares none with
    // its source.
    return std::make_shared<TouchTab>(TouchTab{
        .name = r.optionalString("name", ConfigLimits::maxNameLength).value_or(QString()),
        .icon = detail::readIcon(r, "icon"),
    });
}

} // namespace panel
