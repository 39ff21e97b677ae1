/*
 * Tests that the log files stay within a byte budget. A FileOutput gets a LogBudget with a limit
 * per file and one for the folder, and a function that names the next file; the tests write
 * through it and then measure the folder. Two tests need a small or full volume and are skipped
 * when FullFolder can't give one.
 */
#include "panel_app/utils/logger/file_output.h"
#include "panel_app/utils/logger/log_budget.h"

#include "support/app_test.h"
#include "support/full_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace panel {
namespace {

class LogBudgetTest : public test::AppTest {
protected:
    QString folder() { return tempPath(QStringLiteral("logs")); }
    void make(const QString& name, qint64 size, int ageHours)
    {
        QDir().mkpath(folder());
        QFile file(folder() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'o'));
        // The bytes must be out before the time is set, or the write at closing would renew the
        // modification time.
        file.flush();
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600 * ageHours), QFileDevice::FileModificationTime));
    }
    qint64 logBytes()
    {
        qint64 bytes = 0;
        for (const QFileInfo& entry : QDir(folder()).entryInfoList({QStringLiteral("*.log")}, QDir::Files))
            bytes += entry.size();
        return bytes;
    }
    // Names of the next files, a second apart.
    std::function<QString()> nextNames()
    {
        // The counter lives in the mutable lambda: the first call gives 20300101000001.log, the
        // second 20300101000002.log.
        return [this, n = 0]() mutable { return folder() + QStringLiteral("/2030010100%1.log").arg(++n, 4, 10, QLatin1Char('0')); };
    }
};

TEST_F(LogBudgetTest, ANewFileDeletesTheOldestLogFilesPastTheBudgetAndNothingElse)
{
    make(QStringLiteral("20240101000000.log"), 1000, 40); // the oldest
    make(QStringLiteral("20240102000000.log"), 1000, 30);
    make(QStringLiteral("20240103000000.log"), 1000, 20);
    make(QStringLiteral("20240104000000.log"), 1000, 10);
    make(QStringLiteral("notes.txt"), 50'000, 50);
    const LogBudget budget{.fileBytes = 1000, .totalBytes = 3500};

    FileOutput output(budget, nextNames());
    // Opening sets aside room for one full file: 3500 - 1000 leaves 2500, which holds two files of
    // 1000 but not three. The text file of 50,000 bytes is neither counted nor deleted.
    ASSERT_EQ(output.open(folder() + QStringLiteral("/20240105000000.log")), std::nullopt);

    // 2500 bytes stay for the older files: the two newest.
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/20240101000000.log")));
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/20240102000000.log")));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/20240103000000.log")));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/20240104000000.log")));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/notes.txt")));
}

TEST_F(LogBudgetTest, AFloodOfLinesKeepsTheFolderWithinItsBudgetAndTheNewestLines)
{
    const LogBudget budget{.fileBytes = 10'000, .totalBytes = 40'000};
    FileOutput output(budget, nextNames());
    ASSERT_EQ(output.open(folder() + QStringLiteral("/20300101000000.log")), std::nullopt);
    const QByteArray line = QByteArray(99, 'l') + '\n';
    // A line is 5 digits plus 100 bytes, so 5000 lines make 525,000 bytes, over 13 times the
    // folder's budget.
    for (int i = 0; i < 5000; ++i) {
        const QByteArray numbered = QByteArray::number(i).rightJustified(5, '0') + line;
        ASSERT_EQ(output.write(numbered, {numbered.size()}), std::nullopt);
        // Checked after each write, as the folder may pass its budget by one line at most, even
        // for a moment.
        ASSERT_LE(logBytes(), budget.totalBytes + numbered.size()) << i;
    }
    // The current file holds the last lines.
    QFile current(output.path());
    ASSERT_TRUE(current.open(QIODevice::ReadOnly));
    EXPECT_TRUE(current.readAll().endsWith("04999" + line));
    // A file may pass its limit by the one line that was being written, here 100 + 5 bytes.
    EXPECT_LE(current.size(), budget.fileBytes + line.size() + 5);
}

TEST_F(LogBudgetTest, AWriteToAFullDiskSaysWhyAndWhatItDidNotTakeStartsNoNewFile)
{
    // Declared before the output, so it outlives the output that writes in its folder.
    const auto full = std::make_unique<test::FullFolder>(folder());
    if (!full->available())
        GTEST_SKIP() << full->why().toStdString();
    const LogBudget budget{.fileBytes = 10'000, .totalBytes = 40'000};
    FileOutput output(budget, nextNames());
    const QString first = folder() + QStringLiteral("/20300101000000.log");
    ASSERT_EQ(output.open(first), std::nullopt);
    ASSERT_EQ(output.write("before\n", {7}), std::nullopt);
    full->fill();

    const QByteArray line = QByteArray(20'000, 'l') + '\n';
    // The line is 20,001 bytes, above the file limit of 10,000. Had the failed bytes been counted,
    // the next write would move to a new file.
    const std::optional<QString> failed = output.write(line, {line.size()});
    ASSERT_TRUE(failed.has_value());
    EXPECT_TRUE(failed->contains(QStringLiteral("No space left on device"))) << failed->toStdString();
    EXPECT_EQ(output.path(), first);
    EXPECT_EQ(output.write("after\n", {6}).has_value(), true) << "the disk is still full";
    EXPECT_EQ(output.path(), first) << "lines never written count for nothing";
}

TEST_F(LogBudgetTest, TheBudgetIsAShareOfASmallVolumeAndCappedOnALargeOne)
{
    EXPECT_EQ(LogBudget::forFolder(tempPath()).totalBytes, LogBudget::maxTotalBytes) << "the test folder lies on a volume of 320 MiB or more";
    EXPECT_EQ(LogBudget::forFolder(tempPath()).fileBytes, LogBudget::maxFileBytes);

    const auto small = std::make_unique<test::FullFolder>(folder(), QStringLiteral("16m"));
    if (!small->available())
        GTEST_SKIP() << small->why().toStdString();
    const LogBudget budget = LogBudget::forFolder(folder());
    // An eighth of the 16 MiB volume is 2 MiB, and a file gets a quarter of that, 512 KiB.
    EXPECT_EQ(budget.totalBytes, 2 * 1024 * 1024);
    EXPECT_EQ(budget.fileBytes, 512 * 1024);
}

} // namespace
} // namespace panel
