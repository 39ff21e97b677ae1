#include "panel_app/views/home/runtime/received_text.h"

#include "panel_app/utils/extensions/string_extension.h"

namespace panel {

bool ReceivedText::matches(const QString& received, const QString& typed)
{
    return StringExtension::strip(received) == StringExtension::strip(typed);
}

} // namespace panel
