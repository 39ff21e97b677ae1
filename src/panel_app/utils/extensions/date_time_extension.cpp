#include "panel_app/utils/extensions/date_time_extension.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace panel::DateTimeExtension {

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString timeText(const QTime& time, int microsOfSecond, int decimalPlaces)
{
    // Written into a buffer: this stamps every log line.
    char text[16];
    int length = std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour(), time.minute(), time.second());
    const int places = std::clamp(decimalPlaces, 0, 6);
    if (places > 0) {
        char micros[8];
        std::snprintf(micros, sizeof micros, "%06d", std::clamp(microsOfSecond, 0, 999999));
        text[length++] = '.';
        for (int i = 0; i < places; ++i)
            text[length++] = micros[i];
    }
    return QString::fromLatin1(text, length);
}

struct LocalMoment {
    QDateTime dateTime;
    int microsOfSecond;
};

LocalMoment toLocal(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(time.time_since_epoch()).count();
    auto seconds = sinceEpoch / 1000000;
    auto micros = sinceEpoch % 1000000;
    if (micros < 0) {
        micros += 1000000;
        --seconds;
    }
    return {QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime), static_cast<int>(micros)};
}

} // namespace

QString toDateString(const QDateTime& dateTime)
{
    const QDate date = dateTime.date();
    return QStringLiteral("%1-%2-%3").arg(date.year(), 4, 10, QLatin1Char('0')).arg(twoDigits(date.month()), twoDigits(date.day()));
}

QString toTimeString(const QDateTime& dateTime, TimeStringOptions options)
{
    const QTime time = dateTime.time();
    return timeText(time, time.msec() * 1000, options.decimalPlaces);
}

QString toDateTimeString(const QDateTime& dateTime)
{
    return toDateString(dateTime) + QLatin1Char(' ') + toTimeString(dateTime);
}

QString toNoFormatString(const QDateTime& dateTime)
{
    return toDateString(dateTime).remove(QLatin1Char('-')) + toTimeString(dateTime).remove(QLatin1Char(':'));
}

QString toTimeString(std::chrono::system_clock::time_point time, TimeStringOptions options)
{
    // Every log line is stamped here: localtime_r reads the time zone once,
    // where a local QDateTime reads the zone file again at every call.
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(time.time_since_epoch()).count();
    auto seconds = sinceEpoch / 1000000;
    auto micros = sinceEpoch % 1000000;
    if (micros < 0) {
        micros += 1000000;
        --seconds;
    }
    const std::time_t whole = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!::localtime_r(&whole, &local)) {
        const LocalMoment moment = toLocal(time);
        return timeText(moment.dateTime.time(), moment.microsOfSecond, options.decimalPlaces);
    }
    // A leap second reads as the last second of its minute.
    return timeText(QTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59)), static_cast<int>(micros), options.decimalPlaces);
}

QString toNoFormatString(std::chrono::system_clock::time_point time)
{
    return toNoFormatString(toLocal(time).dateTime);
}

} // namespace panel::DateTimeExtension
