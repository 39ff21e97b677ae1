/*
 * Reads a file's modification time and converts it to and from local text with microseconds, so
 * that a stored time can be compared with a fresh one.
 */
#include "panel_app/modules/io/file_modified_time.h"

#include "panel_app/utils/extensions/date_time_extension.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <filesystem>
#include <system_error>

namespace panel {

using std::chrono::microseconds;

std::optional<FileModifiedTime> FileModifiedTime::of(const QString& path)
{
    std::error_code error;
    // The overload with an error code reports a missing file without throwing.
    const auto written = std::filesystem::last_write_time(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    if (error)
        return std::nullopt;
    // The file clock may count from another epoch than the system clock, hence the conversion
    // before rounding down to microseconds.
    const auto system = std::chrono::file_clock::to_sys(written);
    return FileModifiedTime{std::chrono::floor<microseconds>(system)};
}

std::optional<FileModifiedTime> FileModifiedTime::parse(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(R"(^(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})(?:\.(\d{1,6}))?$)"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern checks only the shape; a month of 13 passes it and is refused here. The text is
    // taken as local time, matching toString.
    const QDateTime seconds = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!seconds.isValid())
        return std::nullopt;
    // Filled up on the right: ".5" becomes 500000 microseconds, and a missing fraction 0.
    const qint64 fraction = match.captured(2).leftJustified(6, QLatin1Char('0')).toLongLong();
    return FileModifiedTime{std::chrono::sys_time<microseconds>(microseconds(seconds.toSecsSinceEpoch() * 1000000 + fraction))};
}

QString FileModifiedTime::toString() const
{
    // floor rounds down before 1970 too: -0.5 s belongs to second -1, not 0.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds.time_since_epoch().count(), Qt::LocalTime);
    return DateTimeExtension::toDateString(local) + QLatin1Char(' ')
        + DateTimeExtension::toTimeString(std::chrono::system_clock::time_point(time), {.decimalPlaces = 6});
}

} // namespace panel
