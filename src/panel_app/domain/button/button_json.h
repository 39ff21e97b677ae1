#pragma once

// The JSON form of the fields that several button kinds share. Internal to
// the button records.

#include "panel_app/domain/json/json_object_reader.h"
#include "panel_app/domain/touch_icon.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace panel::detail {

Json iconToJson(const std::optional<TouchIcon>& icon);
Json iconsToJson(const QList<std::optional<TouchIcon>>& icons);
Json textsToJson(const QStringList& texts);
// Device UUIDs; none is written as null.
Json devicesToJson(const QList<std::optional<QString>>& devices);
Json intsToJson(const QList<int>& numbers);

// Through the icon factory: missing, null or of an unknown kind gives none.
std::optional<TouchIcon> readIcon(const JsonObjectReader& reader, const char* key);
// A list whose items each go through the icon factory; missing or null gives
// the empty list.
QList<std::optional<TouchIcon>> readIcons(const JsonObjectReader& reader, const char* key);

// Grows `list` with `filler` until it holds `size` items; never cuts it.
template<typename T>
void padTo(QList<T>& list, qsizetype size, const T& filler)
{
    while (list.size() < size)
        list << filler;
}

// The item at `index`, or `fallback` past either end.
template<typename T>
T itemAt(const QList<T>& list, qsizetype index, const T& fallback)
{
    return index >= 0 && index < list.size() ? list[index] : fallback;
}

} // namespace panel::detail
