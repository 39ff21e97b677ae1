/*
 * Converts the fields shared by the button records to JSON and back. An absent item in a list
 * keeps its place, because buttons match parallel lists by position.
 */
#include "panel_app/domain/button/button_json.h"

#include "panel_app/domain/touch_icon_factory.h"

namespace panel::detail {

Json iconToJson(const std::optional<TouchIcon>& icon)
{
    // The outer dereference opens the optional, the arrow goes through the icon handle; an icon
    // that is present must therefore not be a null handle.
    return icon ? (*icon)->toJson() : Json(nullptr);
}

Json iconsToJson(const QList<std::optional<TouchIcon>>& icons)
{
    Json list = Json::array();
    for (const std::optional<TouchIcon>& icon : icons)
        list.push_back(iconToJson(icon));
    return list;
}

Json textsToJson(const QStringList& texts)
{
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(text.toStdString());
    return list;
}

Json devicesToJson(const QList<std::optional<QString>>& devices)
{
    Json list = Json::array();
    for (const std::optional<QString>& device : devices)
        list.push_back(panel::toJson(device));
    return list;
}

Json intsToJson(const QList<int>& numbers)
{
    Json list = Json::array();
    for (const int number : numbers)
        list.push_back(number);
    return list;
}

std::optional<TouchIcon> readIcon(const JsonObjectReader& reader, const char* key)
{
    // Guards the `at()` below, which needs the key to exist.
    if (!reader.has(key))
        return std::nullopt;
    return TouchIconFactory::fromJson(reader.json().at(key), reader.pathOf(key));
}

QList<std::optional<TouchIcon>> readIcons(const JsonObjectReader& reader, const char* key)
{
    QList<std::optional<TouchIcon>> icons;
    // An item that yields no icon is still appended as none; skipping it would shift the later
    // icons to the wrong positions.
    reader.forEachItem(key, [&](const Json& item, const QString& context) { icons << TouchIconFactory::fromJson(item, context); });
    return icons;
}

} // namespace panel::detail
