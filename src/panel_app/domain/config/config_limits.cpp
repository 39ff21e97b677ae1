#include "panel_app/domain/config/config_limits.h"

#include "panel_app/domain/json/json_object_reader.h"

namespace panel {

void ConfigLimits::checkSizes(const JsonObjectReader& reader, std::initializer_list<const char*> keys, qsizetype max)
{
    for (const char* key : keys) {
        const auto it = reader.json().find(key);
        if (it == reader.json().end() || !(it->is_array() || it->is_object()))
            continue;
        if (static_cast<qsizetype>(it->size()) > max)
            throw ConfigLimitError(reader.pathOf(key), QStringLiteral("holds %1 entries, more than the %2 a configuration may have.").arg(it->size()).arg(max));
    }
}

} // namespace panel
