#include "panel_app/modules/transmission/os_error.h"

namespace panel {

QString OsError::toString() const
{
    return QStringLiteral("OS Error: ") + message + QStringLiteral(", code = ") + QString::number(code);
}

} // namespace panel
