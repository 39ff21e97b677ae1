#include "panel_app/utils/logger/log_printer.h"

#include "panel_app/utils/extensions/date_time_extension.h"

#include <limits>

namespace panel {

namespace {

// Whole seconds since the epoch and the microseconds into the last one
// (never negative, also before 1970).
struct SplitTime {
    qint64 seconds;
    int micros;
};

SplitTime split(std::chrono::system_clock::time_point at)
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(at.time_since_epoch()).count();
    qint64 seconds = sinceEpoch / 1000000;
    qint64 micros = sinceEpoch % 1000000;
    if (micros < 0) {
        micros += 1000000;
        --seconds;
    }
    return {seconds, static_cast<int>(micros)};
}

// "HH:MM:SS" of the line's second in local time. A log writes many lines in
// the same second and the time zone conversion costs more than the rest of
// a line, so the last second's text is kept (per thread: any thread logs).
const QString& wholeSecondText(qint64 seconds)
{
    thread_local qint64 lastSecond = std::numeric_limits<qint64>::min();
    thread_local QString lastText;
    if (seconds != lastSecond) {
        lastText = DateTimeExtension::toTimeString(std::chrono::system_clock::time_point(std::chrono::seconds(seconds)), {.decimalPlaces = 0});
        lastSecond = seconds;
    }
    return lastText;
}

} // namespace

QString printLogEvent(const LogEvent& event, std::chrono::system_clock::time_point at)
{
    const QString label = coloredLevelLabel(event.level);
    const auto [seconds, micros] = split(at);
    const QString& wholeSecond = wholeSecondText(seconds);
    const QLatin1StringView errorHead("\nERROR: ");
    constexpr qsizetype fractionSize = 7; // ".uuuuuu"
    qsizetype size = label.size() + 2 + wholeSecond.size() + fractionSize + 2 + event.message.size();
    if (event.error) {
        size += errorHead.size() + event.error->size();
        if (event.stackTrace)
            size += 1 + event.stackTrace->size();
    }
    // Every line is printed here, on the caller's thread: one allocation for its text.
    QString text;
    text.reserve(size);
    text.append(label).append(QLatin1StringView(" [")).append(wholeSecond);
    char fraction[fractionSize] = {'.'};
    for (int i = fractionSize - 1, rest = micros; i > 0; --i, rest /= 10)
        fraction[i] = static_cast<char>('0' + rest % 10);
    text.append(QLatin1StringView(fraction, fractionSize)).append(QLatin1StringView("] ")).append(event.message);
    if (event.error) {
        text.append(errorHead).append(*event.error);
        if (event.stackTrace)
            text.append(QLatin1Char('\n')).append(*event.stackTrace);
    }
    return text;
}

} // namespace panel
