#pragma once

#include "panel_app/domain/json/json_object_reader.h"
#include "panel_app/domain/value/enum_names.h"

namespace panel {

// Enumerations are stored by value name.
template<NamedEnum E>
Json toJson(E value)
{
    return enumName(value).toStdString();
}

// The value stored under `key`: none when missing or null; a name that is no
// value of the enumeration (compared whole, with case) fails naming the key.
template<NamedEnum E>
std::optional<E> readEnum(const JsonObjectReader& reader, const char* key)
{
    const std::optional<QString> name = reader.optionalString(key);
    if (!name)
        return std::nullopt;
    if (const std::optional<E> value = enumFromName<E>(*name))
        return value;
    reader.fail(key, QStringLiteral("%1 has no value named `%2`.").arg(enumTypeName<E>(), *name));
}

template<NamedEnum E>
E readEnumOr(const JsonObjectReader& reader, const char* key, E fallback)
{
    return readEnum<E>(reader, key).value_or(fallback);
}

} // namespace panel
