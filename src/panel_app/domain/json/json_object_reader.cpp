/*
 * Looks up the keys of one JSON object and converts their values strictly, throwing at the first
 * that does not fit. The optional readers all go through find, which gives nullptr for a missing
 * key and for a null alike; the required and fallback readers build on them and only decide what
 * absence means. A wrong type or range ends in JsonReadError and an overlong text in
 * ConfigLimitError, with a path made from the reader's context. The reader holds a reference to
 * the object and hands out pointers into it, so the Json must outlive both.
 */
#include "panel_app/domain/json/json_object_reader.h"

#include <charconv>
#include <iterator>
#include <string_view>

namespace panel {

namespace {

// nlohmann calls every kind of number just "number", so the messages that refuse a number show the
// value as well.
QString typeName(const Json& value)
{
    return QString::fromLatin1(value.type_name());
}

// The text, or none when it is longer than `maxLength` UTF-16 units. A unit
// takes at most three bytes of UTF-8, so a huge text is refused before it
// is converted.
std::optional<QString> boundedText(const std::string& utf8, qsizetype maxLength)
{
    if (utf8.size() > static_cast<std::size_t>(maxLength) * 3)
        return std::nullopt;
    QString text = QString::fromStdString(utf8);
    // The byte check lets through up to three times too many ASCII characters: with a limit of
    // 16384, a text of 20000 letters is below 49152 bytes and is refused only here.
    if (text.size() > maxLength)
        return std::nullopt;
    return text;
}

QString tooLong(qsizetype maxLength)
{
    return QStringLiteral("holds a text longer than the %1 characters a configuration may have.").arg(maxLength);
}

} // namespace

std::int64_t JsonValue::toInt(const Json& value, const QString& key, JsonObjectReader::IntRange range)
{
    // Made only for a refused value: every integer of a configuration comes here.
    const auto expected = [range] { return QStringLiteral("must be an integer from %1 to %2").arg(range.min).arg(range.max); };
    std::int64_t result = 0;
    // Has to come before is_number_integer, which is true for unsigned values too. The parser
    // stores integers without a minus sign as unsigned.
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        // Checked before the cast: 18446744073709551615 would become -1 and could then pass a
        // range that allows negative numbers.
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw JsonReadError(key, expected() + QStringLiteral(", not %1.").arg(unsignedValue));
        result = static_cast<std::int64_t>(unsignedValue);
    } else if (value.is_number_integer()) {
        result = value.get<std::int64_t>();
    } else {
        // Floats end here too, even whole ones such as 2.0, along with texts, nulls and
        // containers.
        throw JsonReadError(key, expected() + QStringLiteral(", not %1 `%2`.").arg(typeName(value), QString::fromStdString(value.dump())));
    }
    if (result < range.min || result > range.max)
        throw JsonReadError(key, expected() + QStringLiteral(", not %1.").arg(result));
    return result;
}

QString JsonValue::toString(const Json& value, const QString& key)
{
    if (!value.is_string())
        throw JsonReadError(key, QStringLiteral("must be a text, not %1.").arg(typeName(value)));
    // get_ref borrows the stored string, so a text that is too long is refused before anything is
    // copied.
    std::optional<QString> text = boundedText(value.get_ref<const std::string&>(), JsonObjectReader::maxTextLength);
    if (!text)
        throw ConfigLimitError(key, tooLong(JsonObjectReader::maxTextLength));
    return std::move(*text);
}

JsonObjectReader::JsonObjectReader(const Json& json, QString context)
    : m_json(json)
    , m_context(std::move(context))
{
    // A null is refused here, although a null under a key counts as missing.
    if (!m_json.is_object())
        throw JsonReadError(m_context, QStringLiteral("must be an object, not %1.").arg(typeName(m_json)));
}

const Json* JsonObjectReader::find(const char* key) const
{
    // The object's own find measures the key anew at every entry it passes;
    // the readers look up a dozen keys, most of them absent, in every record.
    const std::string_view name(key);
    for (const auto& [entryKey, value] : m_json.get_ref<const Json::object_t&>()) {
        // The first entry with this key settles the search: a null there is reported as absent,
        // and no later entry is looked at.
        if (entryKey.size() == name.size() && std::string_view(entryKey) == name)
            return value.is_null() ? nullptr : &value;
    }
    return nullptr;
}

QString JsonObjectReader::pathOf(const char* key) const
{
    // Keys are the readers' own names, plain ASCII.
    const QLatin1String name(key);
    // Without a context, the key stands alone, with no dot before it.
    return m_context.isEmpty() ? QString(name) : m_context + QLatin1Char('.') + name;
}

QString JsonObjectReader::itemPath(const QString& listPath, std::size_t index)
{
    // One allocation: a reader names every item it reads, refused or not.
    char digits[24];
    // The 24 characters hold any 64-bit index (20 digits at most), so the error code needs no
    // check. to_chars writes no terminating zero, hence the length taken from number.ptr.
    const std::to_chars_result number = std::to_chars(std::begin(digits), std::end(digits), index);
    const QLatin1String indexText(digits, number.ptr - digits);
    QString path;
    // The 2 is for the brackets: "elements" and 12 need 8 + 2 + 2 characters for "elements[12]".
    path.reserve(listPath.size() + indexText.size() + 2);
    path.append(listPath).append(QLatin1Char('[')).append(indexText).append(QLatin1Char(']'));
    return path;
}

void JsonObjectReader::fail(const char* key, const QString& problem) const
{
    // Always throws, which is why callers that return a value may end with a call to this.
    throw JsonReadError(pathOf(key), problem);
}

bool JsonObjectReader::has(const char* key) const
{
    return find(key) != nullptr;
}

std::optional<std::int64_t> JsonObjectReader::optionalInt(const char* key, IntRange range) const
{
    const Json* value = find(key);
    if (!value)
        return std::nullopt;
    try {
        // Passes an empty key so that the path is built only on failure. JsonReadError then leaves
        // its message bare, and fail puts the path in front of it exactly once.
        return JsonValue::toInt(*value, QString(), range);
    } catch (const JsonReadError& e) {
        fail(key, QString::fromUtf8(e.what()));
    }
}

std::int64_t JsonObjectReader::intOr(const char* key, std::int64_t fallback, IntRange range) const
{
    // The fallback stands in for a missing or null value only; a value of the wrong type or out of
    // range still throws. The fallback itself is not checked against the range.
    return optionalInt(key, range).value_or(fallback);
}

std::int64_t JsonObjectReader::requiredInt(const char* key, IntRange range) const
{
    if (const auto value = optionalInt(key, range))
        return *value;
    fail(key, QStringLiteral("is required."));
}

std::optional<double> JsonObjectReader::optionalFloat(const char* key) const
{
    const Json* value = find(key);
    if (!value)
        return std::nullopt;
    // The way the number was written decides: one with a point or an exponent is parsed as a
    // float, so 1e2 is accepted and 100 is not.
    if (!value->is_number_float())
        fail(key,
            QStringLiteral("must be a decimal number (such as 1.0), not %1 `%2`.").arg(typeName(*value), QString::fromStdString(value->dump())));
    return value->get<double>();
}

std::optional<QString> JsonObjectReader::optionalString(const char* key, qsizetype maxLength) const
{
    const Json* value = find(key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        fail(key, QStringLiteral("must be a text, not %1.").arg(typeName(*value)));
    std::optional<QString> text = boundedText(value->get_ref<const std::string&>(), maxLength);
    if (!text)
        throw ConfigLimitError(pathOf(key), tooLong(maxLength));
    return text;
}

QString JsonObjectReader::stringOr(const char* key, const QString& fallback) const
{
    // An empty text is present, so it is returned as it is and does not give way to the fallback.
    return optionalString(key).value_or(fallback);
}

QString JsonObjectReader::requiredString(const char* key, qsizetype maxLength) const
{
    if (auto value = optionalString(key, maxLength))
        return *value;
    fail(key, QStringLiteral("is required."));
}

std::optional<QByteArray> JsonObjectReader::optionalBytes(const char* key) const
{
    const Json* value = find(key);
    if (!value)
        return std::nullopt;
    // The tree builder makes a binary value only of elements from 0 to 255, so there is no range
    // left to check; the bytes are copied out of the tree.
    if (value->is_binary()) {
        const Json::binary_t& binary = value->get_binary();
        return QByteArray(reinterpret_cast<const char*>(binary.data()), static_cast<qsizetype>(binary.size()));
    }
    if (!value->is_array())
        fail(key, QStringLiteral("must be a list of bytes, not %1.").arg(typeName(*value)));
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(value->size()));
    for (const Json& element : *value) {
        // An unsigned value too large for int64 turns negative in get and is caught by the test
        // below zero.
        if (!element.is_number_integer() || element.get<std::int64_t>() < 0 || element.get<std::int64_t>() > 255)
            fail(key, QStringLiteral("must hold integers from 0 to 255, not `%1`.").arg(QString::fromStdString(element.dump())));
        bytes.append(static_cast<char>(element.get<int>()));
    }
    // An empty list gives an empty array, which is distinct from none for a missing key.
    return bytes;
}

std::optional<std::uint32_t> JsonObjectReader::optionalColor(const char* key) const
{
    // The range is spelled out because the default one ends at 2147483647, while an opaque black,
    // 0xFF000000, is 4278190080.
    const auto value = optionalInt(key, {0, 0xFFFFFFFFLL});
    if (!value)
        return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

const Json* JsonObjectReader::optionalObject(const char* key) const
{
    const Json* value = find(key);
    // A null pointer leaves here only for a missing or null key; any other type has thrown, so
    // callers need to test for absence alone.
    if (value && !value->is_object())
        fail(key, QStringLiteral("must be an object, not %1.").arg(typeName(*value)));
    return value;
}

const Json* JsonObjectReader::optionalArray(const char* key) const
{
    const Json* value = find(key);
    if (value && !value->is_array())
        fail(key, QStringLiteral("must be a list, not %1.").arg(typeName(*value)));
    return value;
}

const Json& JsonObjectReader::requiredObject(const char* key) const
{
    // A value of another type has already failed in optionalObject, so only absence reaches the
    // last line.
    if (const Json* value = optionalObject(key))
        return *value;
    fail(key, QStringLiteral("is required."));
}

std::optional<QStringList> JsonObjectReader::optionalStringList(const char* key) const
{
    const Json* list = optionalArray(key);
    if (!list)
        return std::nullopt;
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(list->size()));
    for (const Json& element : *list) {
        // A null element is refused here as well; optionalNullableStringList is the reader that
        // takes them. The error names the list, not the element.
        if (!element.is_string())
            fail(key, QStringLiteral("must hold texts only, not %1.").arg(typeName(element)));
        std::optional<QString> text = boundedText(element.get_ref<const std::string&>(), maxTextLength);
        if (!text)
            throw ConfigLimitError(pathOf(key), tooLong(maxTextLength));
        texts << std::move(*text);
    }
    return texts;
}

std::optional<QList<std::optional<QString>>> JsonObjectReader::optionalNullableStringList(const char* key) const
{
    const Json* list = optionalArray(key);
    if (!list)
        return std::nullopt;
    QList<std::optional<QString>> texts;
    texts.reserve(static_cast<qsizetype>(list->size()));
    for (const Json& element : *list) {
        if (element.is_null()) {
            // A null keeps its place as an empty entry, so the positions in the result match those
            // in the JSON list.
            texts << std::nullopt;
            continue;
        }
        if (!element.is_string())
            fail(key, QStringLiteral("must hold texts or nulls only, not %1.").arg(typeName(element)));
        std::optional<QString> text = boundedText(element.get_ref<const std::string&>(), maxTextLength);
        if (!text)
            throw ConfigLimitError(pathOf(key), tooLong(maxTextLength));
        texts << std::move(text);
    }
    return texts;
}

std::optional<QList<int>> JsonObjectReader::optionalIntList(const char* key, IntRange range) const
{
    const Json* list = optionalArray(key);
    if (!list)
        return std::nullopt;
    QList<int> numbers;
    numbers.reserve(static_cast<qsizetype>(list->size()));
    for (std::size_t i = 0; i < list->size(); ++i) {
        // The element's path is made only for an element refused.
        try {
            // The cast keeps the value only while the range lies within int, as the default one
            // does.
            numbers << static_cast<int>(JsonValue::toInt((*list)[i], QString(), range));
        } catch (const JsonReadError& e) {
            // As in optionalInt, the caught message carries no key yet, so the element's path is
            // added once, such as "key[3]" for the fourth element.
            throw JsonReadError(itemPathOf(key, i), QString::fromUtf8(e.what()));
        }
    }
    return numbers;
}

std::optional<OrderedMap<QString>> JsonObjectReader::optionalStringMap(const char* key) const
{
    const Json* object = optionalObject(key);
    if (!object)
        return std::nullopt;
    OrderedMap<QString> map;
    for (const auto& [name, value] : object->items()) {
        // The name's length is checked only further down, so the message shows at most its first
        // 64 characters.
        if (!value.is_string())
            fail(key, QStringLiteral("must hold texts only, not %1 under `%2`.").arg(typeName(value), QString::fromStdString(name).left(64)));
        std::optional<QString> entryName = boundedText(name, maxTextLength);
        std::optional<QString> text = boundedText(value.get_ref<const std::string&>(), maxTextLength);
        // Names are held to the same bound as texts, and either one past it refuses the whole map.
        if (!entryName || !text)
            throw ConfigLimitError(pathOf(key), tooLong(maxTextLength));
        map.insert(std::move(*entryName), std::move(*text));
    }
    return map;
}

} // namespace panel
