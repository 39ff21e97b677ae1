/*
 * Measures what parts of a configuration take as JSON text, and turns the room left under the cap
 * into a byte count for an image.
 */
#include "panel_app/domain/config/config_size.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/json/json.h"

#include <algorithm>

namespace panel {

qint64 ConfigSize::textSize(const TouchConfig& config)
{
    return JsonText::dump(config.toJson()).size();
}

qint64 ConfigSize::bytesTextSize(const std::optional<QByteArray>& bytes)
{
    if (!bytes)
        return 4; // null
    if (bytes->isEmpty())
        return 2; // []
    // The brackets, a comma between each two, and the digits of each.
    qint64 size = 2 + bytes->size() - 1;
    for (const char byte : *bytes) {
        // A plain char may be signed, and 200 would then count as a negative one-digit number. The
        // bytes 5, 42 and 200 give 2 + 3 - 1 + 1 + 2 + 3 = 10, the length of [5,42,200].
        const auto value = static_cast<unsigned char>(byte);
        size += value >= 100 ? 3 : value >= 10 ? 2 : 1;
    }
    return size;
}

qint64 ConfigSize::imageRoom(qint64 otherText)
{
    return maxTextSize - editMargin - otherText;
}

qint64 ConfigSize::imageBytesFitting(qint64 room)
{
    // A room of 402 gives 100 bytes, whose text takes at most 2 + 300 + 99 = 401; a negative room
    // gives 0.
    return std::max<qint64>(0, (room - 2) / 4);
}

} // namespace panel
