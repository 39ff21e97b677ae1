/*
 * Keeps the UTF-8 text in the exception, so that the returned pointer outlives the call.
 */
#include "panel_app/modules/transmission/link_error.h"

namespace panel {

const char* LinkError::what() const noexcept
{
    m_what = toString().toUtf8();
    return m_what.constData();
}

} // namespace panel
