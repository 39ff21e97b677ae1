/*
 * Gives icons value semantics over a polymorphic base: copies go through clone(), so the concrete
 * kind survives. It also holds the JSON keys that the icon kinds share, to which each kind adds
 * its own content key.
 */
#include "panel_app/domain/touch_icon.h"

#include "panel_app/domain/json/json_object_reader.h"

namespace panel {

// Without a colour in the options the copy keeps this icon's own, so copy() cannot clear a colour.
TouchIcon ITouchIcon::copy(const CopyOptions& options) const
{
    std::unique_ptr<ITouchIcon> copied = clone();
    copied->setColor(options.color ? options.color : color());
    return TouchIcon(std::move(copied));
}

Json ITouchIcon::jsonWithContent(const char* contentKey, Json content) const
{
    Json json = Json::object();
    json["type"] = panel::toJson(type());
    json["name"] = panel::toJson(m_name);
    json[contentKey] = std::move(content);
    json["color"] = m_look.color ? Json(*m_look.color) : Json(nullptr);
    json["width"] = m_look.width ? Json(*m_look.width) : Json(nullptr);
    json["height"] = m_look.height ? Json(*m_look.height) : Json(nullptr);
    return json;
}

// A missing name becomes "Customized"; a missing colour, width or height stays unset.
std::pair<QString, TouchIconLook> ITouchIcon::readNameAndLook(const JsonObjectReader& reader)
{
    return {reader.stringOr("name", QStringLiteral("Customized")),
        TouchIconLook{
            .color = reader.optionalColor("color"),
            .width = reader.optionalFloat("width"),
            .height = reader.optionalFloat("height"),
        }};
}

TouchIcon::TouchIcon(const SvgTouchIcon& icon)
    : m_icon(icon.clone())
{
}

TouchIcon::TouchIcon(const PngTouchIcon& icon)
    : m_icon(icon.clone())
{
}

TouchIcon::TouchIcon(std::unique_ptr<ITouchIcon> icon)
    : m_icon(std::move(icon))
{
    Q_ASSERT(m_icon);
}

// `other` must not have been moved from, as its pointer would then be null.
TouchIcon::TouchIcon(const TouchIcon& other)
    : m_icon(other.m_icon->clone())
{
}

TouchIcon& TouchIcon::operator=(const TouchIcon& other)
{
    // The clone is complete before the old icon is released, so a throwing clone() leaves this one
    // unchanged.
    if (this != &other)
        m_icon = other.m_icon->clone();
    return *this;
}

} // namespace panel
