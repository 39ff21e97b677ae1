/*
 * Keeps an icon as SVG text beside the name and look of its base class, and turns it to and from
 * JSON. The base class writes and reads the shared keys; only "xml" is handled here.
 */
#include "panel_app/domain/svg_touch_icon.h"

#include "panel_app/domain/json/json_object_reader.h"

#include <QHashFunctions>

namespace panel {

SvgTouchIcon::SvgTouchIcon(QString name, QString xml, TouchIconLook look)
    : ITouchIcon(std::move(name), look)
    , m_xml(std::move(xml))
{
}

std::unique_ptr<ITouchIcon> SvgTouchIcon::clone() const
{
    return std::make_unique<SvgTouchIcon>(*this);
}

Json SvgTouchIcon::toJson() const
{
    return jsonWithContent("xml", panel::toJson(m_xml));
}

SvgTouchIcon SvgTouchIcon::fromJson(const Json& json, const QString& context)
{
    const JsonObjectReader reader(json, context);
    QString xml = reader.requiredString("xml", maxXmlLength);
    auto [name, look] = readNameAndLook(reader);
    return SvgTouchIcon(std::move(name), std::move(xml), look);
}

// An icon of another kind fails the cast and is unequal. Width and height take no part.
bool SvgTouchIcon::equals(const ITouchIcon& other) const
{
    const auto* svg = dynamic_cast<const SvgTouchIcon*>(&other);
    return svg && name() == svg->name() && color() == svg->color() && m_xml == svg->m_xml;
}

size_t SvgTouchIcon::hash(size_t seed) const
{
    // Uses the same fields as equals(), so equal icons hash alike; has_value() tells no colour
    // from colour 0.
    return qHashMulti(seed, typeName, name(), color().has_value(), color().value_or(0), m_xml);
}

} // namespace panel
