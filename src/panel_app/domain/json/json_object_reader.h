#pragma once

#include "panel_app/domain/json/json.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <limits>

namespace panel {

// Strict reading of one JSON object's keys. Integers must be JSON integers
// within their field's range (no floats, not even 2.0), floats must be JSON
// floats (94 is refused, 94.0 read), byte lists hold 0 to 255, colours 0 to
// 0xFFFFFFFF, texts (names, commands, addresses, map keys) hold at most
// maxTextLength UTF-16 units unless a reader allows more. Null counts as
// missing everywhere. Every failure throws a JsonReadError naming the key.
// The allowed values of an integer key; a 32-bit integer unless narrowed.
struct JsonIntRange {
    std::int64_t min = std::numeric_limits<int>::min();
    std::int64_t max = std::numeric_limits<int>::max();
};

class JsonObjectReader {
public:
    using IntRange = JsonIntRange;
    // Far beyond any name or command (a long hex command is a few hundred
    // characters), so that no label is ever laid out over a huge text.
    static constexpr qsizetype maxTextLength = 16 * 1024;

    // `json` must be an object; `context` names it in errors ("devices.<id>").
    explicit JsonObjectReader(const Json& json, QString context = {});

    // Present and not null.
    bool has(const char* key) const;
    const Json& json() const { return m_json; }

    std::optional<std::int64_t> optionalInt(const char* key, IntRange range = {}) const;
    std::int64_t intOr(const char* key, std::int64_t fallback, IntRange range = {}) const;
    std::int64_t requiredInt(const char* key, IntRange range = {}) const;

    std::optional<double> optionalFloat(const char* key) const;

    std::optional<QString> optionalString(const char* key, qsizetype maxLength = maxTextLength) const;
    QString stringOr(const char* key, const QString& fallback) const;
    QString requiredString(const char* key, qsizetype maxLength = maxTextLength) const;

    // A list of bytes, or the binary value JsonText::parseWithByteLists makes of one.
    std::optional<QByteArray> optionalBytes(const char* key) const;
    std::optional<std::uint32_t> optionalColor(const char* key) const;

    // An enumeration stored by name; `fromName` gives none for an unknown name.
    template<typename E>
    std::optional<E> optionalEnum(const char* key, const std::function<std::optional<E>(const QString&)>& fromName) const
    {
        const std::optional<QString> name = optionalString(key);
        if (!name)
            return std::nullopt;
        if (std::optional<E> value = fromName(*name))
            return value;
        fail(key, QStringLiteral("unknown name `%1`.").arg(*name));
    }

    // A nested object or array; none when missing or null, an error for another type.
    const Json* optionalObject(const char* key) const;
    const Json* optionalArray(const char* key) const;
    const Json& requiredObject(const char* key) const;
    // A list of texts.
    std::optional<QStringList> optionalStringList(const char* key) const;
    // A list of texts that may hold nulls (none).
    std::optional<QList<std::optional<QString>>> optionalNullableStringList(const char* key) const;
    // A list of integers, each within `range`.
    std::optional<QList<int>> optionalIntList(const char* key, IntRange range = {}) const;
    // An object of texts, in the order of the JSON text.
    std::optional<OrderedMap<QString>> optionalStringMap(const char* key) const;

    // Calls read(item, context) for each item of the list under `key`, the
    // context naming the item ("elements[2]"); nothing when missing or null.
    template<typename Read>
    void forEachItem(const char* key, Read&& read) const
    {
        const Json* list = optionalArray(key);
        if (!list)
            return;
        const QString path = pathOf(key);
        for (std::size_t i = 0; i < list->size(); ++i)
            read((*list)[i], itemPath(path, i));
    }

    // The name of a key in errors and in the context of nested readers:
    // "pages[0].layout" for the key "layout" of the reader of "pages[0]".
    QString pathOf(const char* key) const;
    // The name of the element at `index` of the list under `key`: "elements[2]".
    QString itemPathOf(const char* key, std::size_t index) const { return itemPath(pathOf(key), index); }
    static QString itemPath(const QString& listPath, std::size_t index);

    [[noreturn]] void fail(const char* key, const QString& problem) const;

private:
    const Json* find(const char* key) const;

    const Json& m_json;
    QString m_context;
};

// Strict readers of single values, for list elements and map values.
namespace JsonValue {
std::int64_t toInt(const Json& value, const QString& key, JsonIntRange range = {});
QString toString(const Json& value, const QString& key);
} // namespace JsonValue

} // namespace panel
