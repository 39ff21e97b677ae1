/*
 * Makes identity texts with libuuid.
 */
#include "panel_app/domain/time_based_uuid.h"

#include <uuid/uuid.h>

namespace panel {

QString newTimeBasedUuid()
{
    uuid_t id;
    uuid_generate_time(id);
    // 36 characters of UUID text and the closing null.
    char text[37];
    uuid_unparse_lower(id, text);
    return QString::fromLatin1(text);
}

} // namespace panel
