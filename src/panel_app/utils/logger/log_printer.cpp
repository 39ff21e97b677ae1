#include "panel_app/utils/logger/log_printer.h"

#include "panel_app/utils/extensions/date_time_extension.h"

namespace panel {

QString printLogEvent(const LogEvent& event, std::chrono::system_clock::time_point at)
{
    const QString label = coloredLevelLabel(event.level);
    const QString time = DateTimeExtension::toTimeString(at, {.decimalPlaces = 6});
    const QLatin1StringView errorHead("\nERROR: ");
    qsizetype size = label.size() + 2 + time.size() + 2 + event.message.size();
    if (event.error) {
        size += errorHead.size() + event.error->size();
        if (event.stackTrace)
            size += 1 + event.stackTrace->size();
    }
    // Every line is printed here, on the caller's thread: one allocation for its text.
    QString text;
    text.reserve(size);
    text.append(label).append(QLatin1StringView(" [")).append(time).append(QLatin1StringView("] ")).append(event.message);
    if (event.error) {
        text.append(errorHead).append(*event.error);
        if (event.stackTrace)
            text.append(QLatin1Char('\n')).append(*event.stackTrace);
    }
    return text;
}

} // namespace panel
