/*
 * Checks the date and time texts made from a QDateTime and from a system_clock time point, both
 * with fixed values.
 */
#include "panel_app/utils/extensions/date_time_extension.h"

#include <gtest/gtest.h>

namespace panel {
namespace {

TEST(DateTimeExtensionTest, TextsOfADateTime)
{
    // Single-digit parts show the padding with zeros, and 45 milliseconds must come out as .045,
    // not .45.
    const QDateTime at(QDate(2026, 3, 4), QTime(9, 5, 7, 45));
    EXPECT_EQ(DateTimeExtension::toDateString(at), QStringLiteral("2026-03-04"));
    EXPECT_EQ(DateTimeExtension::toTimeString(at), QStringLiteral("09:05:07"));
    EXPECT_EQ(DateTimeExtension::toTimeString(at, {.decimalPlaces = 3}), QStringLiteral("09:05:07.045"));
    EXPECT_EQ(DateTimeExtension::toDateTimeString(at), QStringLiteral("2026-03-04 09:05:07"));
    EXPECT_EQ(DateTimeExtension::toNoFormatString(at), QStringLiteral("20260304090507"));
}

TEST(DateTimeExtensionTest, MicrosecondsOfATimePoint)
{
    using namespace std::chrono;
    const QDateTime local(QDate(2026, 3, 4), QTime(9, 5, 7, 45));
    // The time point is made from a local date, so the expected texts don't depend on the time
    // zone the test runs in. The 6 extra microseconds show only with six places: .045 becomes
    // .045006.
    const system_clock::time_point at = system_clock::time_point(milliseconds(local.toMSecsSinceEpoch())) + microseconds(6);
    EXPECT_EQ(DateTimeExtension::toTimeString(at, {.decimalPlaces = 3}), QStringLiteral("09:05:07.045"));
    EXPECT_EQ(DateTimeExtension::toTimeString(at, {.decimalPlaces = 6}), QStringLiteral("09:05:07.045006"));
    EXPECT_EQ(DateTimeExtension::toTimeString(at), QStringLiteral("09:05:07"));
    EXPECT_EQ(DateTimeExtension::toNoFormatString(at), QStringLiteral("20260304090507"));
}

} // namespace
} // namespace panel
