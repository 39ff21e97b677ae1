/*
 * Joins status, elapsed time and message into one line in braces; an absent message prints as
 * null, just like a message reading "null".
 */
#include "panel_app/modules/transmission/result_base.h"

#include "panel_app/modules/transmission/duration_text.h"

namespace panel {

QString ResultBase::fieldsText() const
{
    return QStringLiteral("{status: ") + resultStatusName(status) + QStringLiteral(", elapsed: ") + durationText(elapsed)
        + QStringLiteral(", message: ") + message.value_or(QStringLiteral("null"));
}

QString ResultBase::toString() const
{
    return fieldsText() + QLatin1Char('}');
}

} // namespace panel
