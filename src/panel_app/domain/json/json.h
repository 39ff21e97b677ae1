#pragma once

#include "panel_app/domain/json/json_fwd.h"
#include "panel_app/domain/json/json_read_error.h"
#include "panel_app/domain/ordered_map.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace panel {

class ArrivingText;

namespace JsonText {
// The deepest nesting of arrays and objects a configuration may have: deeper
// text would overflow the stack of the readers, which recurse.
inline constexpr int maxDepth = 128;
// The values (containers included) one text may build. A value takes 16 to
// about 64 bytes in memory for the 2 or 3 characters of text it may be
// written with, so the text's cap alone would let a read take gigabytes;
// this keeps the worst read to tens of megabytes. Real configurations are
// far below it (two hundred pages of ten buttons are some sixty thousand
// values; a byte list read as bytes is one value).
inline constexpr qsizetype maxValues = 1024 * 1024;
// The elements of one list and the keys of one object: four times the
// largest list or map a record holds (a device's 1024 preset commands), so
// that only text no record reads meets it.
inline constexpr qsizetype maxEntries = 4096;

// What a read may build; past a bound it fails at once, naming the key.
struct Limits {
    int depth = maxDepth;
    qsizetype values = maxValues;
    qsizetype entries = maxEntries;
};

// Parses JSON text (UTF-8). Throws JsonReadError for malformed or too deep
// text, ConfigLimitError for text past the other limits.
Json parse(const QByteArray& text, Limits limits = {});
// The keys under which the records keep byte lists (images as lists of
// integers 0 to 255): a reader of such a key takes a binary value too.
bool isByteListKey(std::string_view key);
// As parse, but a list under a byte list key that holds integers 0 to 255
// only becomes one binary value instead of a value per byte: images are
// most of a configuration's text, and a value per byte takes sixteen times
// their size. A list there holding anything else stays a list, for its
// reader to refuse by name.
Json parseWithByteLists(const QByteArray& text, Limits limits = {});
// The same on a text as it arrives, read as far as it has while the rest
// comes. Throws ArrivingText::Restart too: the text has to be read again.
Json parseWithByteLists(ArrivingText& text, Limits limits = {});
// Compact text (no indentation or line breaks), UTF-8.
QByteArray dump(const Json& value);
} // namespace JsonText

// Conversions at the JSON edge.
inline Json toJson(const QString& text)
{
    return text.toStdString();
}
inline Json toJson(const std::optional<QString>& text)
{
    return text ? toJson(*text) : Json(nullptr);
}
// Byte arrays are stored as lists of integers.
Json bytesToJson(const QByteArray& bytes);
inline Json bytesToJson(const std::optional<QByteArray>& bytes)
{
    return bytes ? bytesToJson(*bytes) : Json(nullptr);
}
// A map of texts as a JSON object, in the map's order.
Json toJson(const OrderedMap<QString>& map);

// Shared records (pages, elements) as a JSON list, in order. A null entry is
// left out: written as null it would make the whole file unreadable.
template<typename Records>
Json recordsToJson(const Records& records)
{
    Json list = Json::array();
    for (const auto& record : records) {
        if (record)
            list.push_back(record->toJson());
    }
    return list;
}

} // namespace panel
