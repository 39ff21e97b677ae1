/*
 * Maps each status to a fixed word, which the prefixed form reuses.
 */
#include "panel_app/modules/transmission/result_status.h"

namespace panel {

QString resultStatusName(ResultStatus status)
{
    switch (status) {
    case ResultStatus::ok:
        return QStringLiteral("ok");
    case ResultStatus::timeout:
        return QStringLiteral("timeout");
    case ResultStatus::error:
        return QStringLiteral("error");
    }
    // Reached only by a value outside the enumerators; with no default label, compilers can warn
    // of an unhandled one.
    return QStringLiteral("error");
}

QString resultStatusText(ResultStatus status)
{
    return QStringLiteral("_ResultStatus.") + resultStatusName(status);
}

} // namespace panel
