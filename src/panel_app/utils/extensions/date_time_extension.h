#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>

namespace panel::DateTimeExtension {

struct TimeStringOptions {
    int decimalPlaces = 0; // 0 to 6 digits of the second's fraction
};

// All texts are in the date-time's own time zone. The QDateTime forms carry
// milliseconds; the time_point forms carry real microseconds (local time).
QString toDateString(const QDateTime& dateTime);
QString toTimeString(const QDateTime& dateTime, TimeStringOptions options = {});
QString toDateTimeString(const QDateTime& dateTime);
QString toNoFormatString(const QDateTime& dateTime);

// Whole seconds since the epoch and the microseconds into the last one
// (never negative, also before 1970).
struct SplitTime {
    qint64 seconds;
    int micros;
};
SplitTime split(std::chrono::system_clock::time_point time);

QString toTimeString(std::chrono::system_clock::time_point time, TimeStringOptions options = {});
QString toNoFormatString(std::chrono::system_clock::time_point time);

} // namespace panel::DateTimeExtension
