/*
 * Draws a thousand time-based UUIDs, matches each against the lower-case version 1 layout, and
 * lets a set's final size reveal repeats, because equal strings are stored there once.
 */
#include "panel_app/domain/time_based_uuid.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace panel {
namespace {

TEST(TimeBasedUuidTest, LowerCaseVersionOneAndNeverRepeated)
{
    const QRegularExpression form(QStringLiteral("\\A[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\z"));
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString uuid = newTimeBasedUuid();
        EXPECT_TRUE(form.match(uuid).hasMatch()) << uuid.toStdString();
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 1000);
}

} // namespace
} // namespace panel
