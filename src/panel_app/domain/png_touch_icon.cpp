/*
 * Keeps an icon as its encoded PNG bytes and never decodes them here. JSON carries the bytes
 * beside what the base class writes, and reading takes them back with the name and look. Equality
 * and hash both use name, colour and bytes, so equal icons hash alike.
 */
#include "panel_app/domain/png_touch_icon.h"

#include "panel_app/domain/json/json_object_reader.h"

#include <QHashFunctions>

namespace panel {

PngTouchIcon::PngTouchIcon(QString name, QByteArray bytes, TouchIconLook look)
    : ITouchIcon(std::move(name), look)
    , m_bytes(std::move(bytes))
{
}

std::unique_ptr<ITouchIcon> PngTouchIcon::clone() const
{
    return std::make_unique<PngTouchIcon>(*this);
}

Json PngTouchIcon::toJson() const
{
    return jsonWithContent("bytes", bytesToJson(m_bytes));
}

PngTouchIcon PngTouchIcon::fromJson(const Json& json, const QString& context)
{
    const JsonObjectReader reader(json, context);
    std::optional<QByteArray> bytes = reader.optionalBytes("bytes");
    // The dereference below relies on this call not returning.
    if (!bytes)
        reader.fail("bytes", QStringLiteral("is required."));
    auto [name, look] = readNameAndLook(reader);
    return PngTouchIcon(std::move(name), std::move(*bytes), look);
}

bool PngTouchIcon::equals(const ITouchIcon& other) const
{
    const auto* png = dynamic_cast<const PngTouchIcon*>(&other);
    return png && name() == png->name() && color() == png->color() && m_bytes == png->m_bytes;
}

size_t PngTouchIcon::hash(size_t seed) const
{
    // Whether a colour is set is hashed apart from its value, so no colour differs from colour 0.
    return qHashMulti(seed, typeName, name(), color().has_value(), color().value_or(0), m_bytes);
}

} // namespace panel
