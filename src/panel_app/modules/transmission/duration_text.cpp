/*
 * Splits a microsecond count into clock fields by division and remainder, with the sign taken off
 * first and put back in front.
 */
#include "panel_app/modules/transmission/duration_text.h"

namespace panel {

QString durationText(std::chrono::microseconds duration)
{
    const bool negative = duration.count() < 0;
    const qint64 total = negative ? -duration.count() : duration.count();
    const qint64 micros = total % 1000000;
    const qint64 seconds = (total / 1000000) % 60;
    const qint64 minutes = (total / 60000000) % 60;
    // Hours do not wrap at 24: 90061000000 microseconds give 25:01:01.000000.
    const qint64 hours = total / 3600000000LL;
    return QStringLiteral("%1%2:%3:%4.%5")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(micros, 6, 10, QLatin1Char('0'));
}

} // namespace panel
