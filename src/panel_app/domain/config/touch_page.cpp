/*
 * Builds pages that start with a tab and a layout, lets pages share those objects or duplicates
 * them through JSON, and converts pages to and from JSON.
 */
#include "panel_app/domain/config/touch_page.h"

#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/domain/json/json_object_reader.h"

namespace panel {

TouchPage::TouchPage(Options options)
    : friendlyName(std::move(options.friendlyName))
    , tab(options.tab ? std::move(options.tab) : std::make_shared<TouchTab>())
    , layout(options.layout ? std::move(options.layout) : std::make_shared<TouchLayout>())
{
}

// Only the pointers are assigned, so a later change inside the tab or layout shows in both pages;
// pass a copy() to keep them apart.
void TouchPage::copyInstance(const TouchPage& other)
{
    friendlyName = other.friendlyName;
    tab = other.tab;
    layout = other.layout;
}

std::shared_ptr<TouchPage> TouchPage::copy() const
{
    return fromJson(toJson());
}

Json TouchPage::toJson() const
{
    Json json = Json::object();
    json["friendlyName"] = panel::toJson(friendlyName);
    // Both pointers are public and may be null by now. An empty tab or layout is written then,
    // because fromJson, and so copy(), requires an object under each key.
    json["tab"] = tab ? tab->toJson() : TouchTab().toJson();
    json["layout"] = layout ? layout->toJson() : TouchLayout().toJson();
    return json;
}

std::shared_ptr<TouchPage> TouchPage::fromJson(const Json& json, const QString& context)
{
    const JsonObjectReader r(json, context);
    return std::make_shared<TouchPage>(Options{
        .friendlyName = r.optionalString("friendlyName", ConfigLimits::maxNameLength).value_or(QString()),
        .tab = TouchTab::fromJson(r.requiredObject("tab"), r.pathOf("tab")),
        .layout = TouchLayout::fromJson(r.requiredObject("layout"), r.pathOf("layout")),
    });
}

} // namespace panel
