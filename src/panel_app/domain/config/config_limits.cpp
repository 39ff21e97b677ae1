/*
 * Enforces the limits while a configuration is read, by throwing a ConfigLimitError with the path
 * of the offending key. The interval readers share one check, and checkedText applies the whole
 * reading to a configuration about to be saved.
 */
#include "panel_app/domain/config/config_limits.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/json/json_object_reader.h"

#include <cstdint>

namespace panel {

void ConfigLimits::checkSizes(const JsonObjectReader& reader, std::initializer_list<const char*> keys, qsizetype max)
{
    for (const char* key : keys) {
        const auto it = reader.json().find(key);
        // Other types are skipped, because this function judges only sizes.
        if (it == reader.json().end() || !(it->is_array() || it->is_object()))
            continue;
        if (static_cast<qsizetype>(it->size()) > max)
            throw ConfigLimitError(reader.pathOf(key),
                QStringLiteral("holds %1 entries, more than the %2 a configuration may have.").arg(it->size()).arg(max));
    }
}

namespace {

// `key` names the value, and is asked only for a value refused.
template<typename Key>
void checkInterval(const Key& key, std::int64_t value, int max)
{
    // The limit itself is allowed: 86400 seconds pass, 86401 throw.
    if (value > max) {
        // The unit is told from max alone, so a limit other than maxIntervalTenths is reported as
        // seconds.
        const QString unit = max == ConfigLimits::maxIntervalTenths ? QStringLiteral("tenths of a second") : QStringLiteral("seconds");
        throw ConfigLimitError(key(),
            QStringLiteral("holds %1, more than the %2 %3 (a day) a configuration may have.").arg(value).arg(max).arg(unit));
    }
}

} // namespace

int ConfigLimits::intervalOr(const JsonObjectReader& reader, const char* key, int fallback, int max)
{
    // Kept in 64 bits until it has been checked; narrowed first, 4294967297 would turn into 1 and
    // pass.
    const std::int64_t value = reader.intOr(key, fallback);
    checkInterval([&] { return reader.pathOf(key); }, value, max);
    return static_cast<int>(value);
}

std::optional<int> ConfigLimits::optionalInterval(const JsonObjectReader& reader, const char* key)
{
    const std::optional<std::int64_t> value = reader.optionalInt(key);
    if (!value)
        return std::nullopt;
    checkInterval([&] { return reader.pathOf(key); }, *value, maxIntervalSeconds);
    return static_cast<int>(*value);
}

QList<int> ConfigLimits::intervalList(const JsonObjectReader& reader, const char* key)
{
    QList<int> values = reader.optionalIntList(key).value_or(QList<int>());
    // Each entry is checked by itself, so the error names its position in the list.
    for (qsizetype i = 0; i < values.size(); ++i)
        checkInterval([&] { return reader.itemPathOf(key, static_cast<std::size_t>(i)); }, values[i], maxIntervalSeconds);
    return values;
}

QByteArray ConfigLimits::checkedText(const TouchConfig& config)
{
    QByteArray text = JsonText::dump(config.toJson());
    // The configuration read back is dropped; the call is there for what it throws. The text
    // returned is the very one that was tested.
    TouchConfig::fromJson(JsonText::parseWithByteLists(text));
    return text;
}

} // namespace panel
