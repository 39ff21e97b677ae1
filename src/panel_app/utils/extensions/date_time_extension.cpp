#include "panel_app/utils/extensions/date_time_extension.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <limits>

namespace panel::DateTimeExtension {

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// "HH:MM:SS" and up to six digits of the second's fraction, written digit by
// digit: every log line has one, and the number formatting of QString::arg
// costs more than the rest of a line.
QString timeText(const QTime& time, int microsOfSecond, int decimalPlaces)
{
    const int places = std::clamp(decimalPlaces, 0, 6);
    std::array<QChar, 15> text;
    qsizetype length = 0;
    const auto put = [&text, &length](int digit) { text[length++] = QLatin1Char(static_cast<char>('0' + digit)); };
    const auto putTwo = [&put](int value) {
        put(value / 10 % 10);
        put(value % 10);
    };
    putTwo(time.hour());
    text[length++] = QLatin1Char(':');
    putTwo(time.minute());
    text[length++] = QLatin1Char(':');
    putTwo(time.second());
    if (places > 0) {
        text[length++] = QLatin1Char('.');
        int divisor = 100000;
        for (int i = 0; i < places; ++i, divisor /= 10)
            put(microsOfSecond / divisor % 10);
    }
    return QString(text.data(), length);
}

struct LocalMoment {
    QDateTime dateTime;
    int microsOfSecond;
};

LocalMoment toLocal(std::chrono::system_clock::time_point time)
{
    const auto [seconds, micros] = split(time);
    // The conversion to local time asks the time zone rules each time; a
    // log writes many lines in the same second, so the last second's answer
    // is kept (per thread: lines may be written from several).
    thread_local qint64 lastSecond = std::numeric_limits<qint64>::min();
    thread_local QDateTime lastLocal;
    if (seconds != lastSecond) {
        lastLocal = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
        lastSecond = seconds;
    }
    return {lastLocal, micros};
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
    const auto [seconds, micros] = split(time);
    const std::time_t whole = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!::localtime_r(&whole, &local)) {
        const LocalMoment moment = toLocal(time);
        return timeText(moment.dateTime.time(), moment.microsOfSecond, options.decimalPlaces);
    }
    // A leap second reads as the last second of its minute.
    return timeText(QTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59)), micros, options.decimalPlaces);
}

QString toNoFormatString(std::chrono::system_clock::time_point time)
{
    return toNoFormatString(toLocal(time).dateTime);
}

SplitTime split(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(time.time_since_epoch()).count();
    auto seconds = sinceEpoch / 1000000;
    auto micros = sinceEpoch % 1000000;
    if (micros < 0) {
        micros += 1000000;
        --seconds;
    }
    return {seconds, static_cast<int>(micros)};
}

} // namespace panel::DateTimeExtension
