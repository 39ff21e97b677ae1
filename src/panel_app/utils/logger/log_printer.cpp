#include "panel_app/utils/logger/log_printer.h"

#include "panel_app/utils/extensions/date_time_extension.h"

namespace panel {

QString printLogEvent(const LogEvent& event, std::chrono::system_clock::time_point at)
{
    QString text = coloredLevelLabel(event.level);
    text += QStringLiteral(" [") + DateTimeExtension::toTimeString(at, {.decimalPlaces = 6}) + QStringLiteral("] ");
    text += event.message;
    if (event.error) {
        text += QStringLiteral("\nERROR: ") + *event.error;
        if (event.stackTrace)
            text += QLatin1Char('\n') + *event.stackTrace;
    }
    return text;
}

} // namespace panel
