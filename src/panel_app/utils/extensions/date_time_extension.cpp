#include "panel_app/utils/extensions/date_time_extension.h"

#include <algorithm>

namespace panel::DateTimeExtension {

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString timeText(const QTime& time, int microsOfSecond, int decimalPlaces)
{
    QString text = twoDigits(time.hour()) + QLatin1Char(':') + twoDigits(time.minute()) + QLatin1Char(':') + twoDigits(time.second());
    const int places = std::clamp(decimalPlaces, 0, 6);
    if (places > 0)
        text += QLatin1Char('.') + QStringLiteral("%1").arg(microsOfSecond, 6, 10, QLatin1Char('0')).left(places);
    return text;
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
    const LocalMoment moment = toLocal(time);
    return timeText(moment.dateTime.time(), moment.microsOfSecond, options.decimalPlaces);
}

QString toNoFormatString(std::chrono::system_clock::time_point time)
{
    return toNoFormatString(toLocal(time).dateTime);
}

} // namespace panel::DateTimeExtension
