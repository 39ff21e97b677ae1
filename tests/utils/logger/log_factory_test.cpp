/*
 * Tests the logging as a whole, from the Log calls through the console, the file and the in-memory
 * ring to closing. LogFactory holds one global logger: init opens it on a data folder, flush
 * brings the file up to date, check starts a new file when needed and deletes old ones, and
 * destroy closes it from the event loop. A test therefore has to pair init with destroy, and reads
 * a file only after a flush.
 */
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/print_sink.h"

#include "app/app_test_helpers.h"
#include "support/app_test.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gmock/gmock.h>

#include <cstdio>
#include <unistd.h>

namespace panel {
namespace {

using testing::HasSubstr;

// Runs each test between init and destroy; the unwritable and linked folder tests do without this
// class, as they must prepare the folder before init.
class LogFactoryTest : public test::AppTest {
protected:
    void SetUp() override
    {
        // The base class comes first here and last in TearDown, so the logger runs only while the
        // base's set-up stands.
        AppTest::SetUp();
        LogFactory::init(tempPath());
    }
    void TearDown() override
    {
        // destroy finishes on the event loop, so the task must be driven to its end rather than
        // just started.
        test::runTask(LogFactory::destroy());
        AppTest::TearDown();
    }

    // The file as written so far: every line logged before is in it.
    static QString fileText(const QString& path)
    {
        // Lines may still wait to be written, so the file is read only after a flush.
        LogFactory::flush();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return QString::fromUtf8(file.readAll());
    }
    static QStringList logFiles(const QString& dir) { return QDir(dir).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name); }
    static QString lastLine(const QString& path)
    {
        QStringList lines = fileText(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines.isEmpty() ? QString() : lines.last();
    }
};

TEST_F(LogFactoryTest, LineFormatPerLevel)
{
    const QString path = *LogFactory::logFilePath();
    // One space, then the time in brackets with six decimal places; it's matched against what
    // follows the label, so nothing may stand between.
    const QRegularExpression time(QStringLiteral("^ \\[\\d{2}:\\d{2}:\\d{2}\\.\\d{6}\\] "));
    struct Case {
        void (*log)(const QString&, LogDetails);
        const char* label;
    };
    // Three labels carry a 256-colour escape code and a reset, so only the label is coloured.
    const Case cases[] = {
        {Log::debug, "[D]"},
        {Log::info, "\x1b[38;5;12m[I]\x1b[0m"},
        {Log::warning, "\x1b[38;5;208m[W]\x1b[0m"},
        {Log::error, "\x1b[38;5;196m[E]\x1b[0m"},
    };
    for (const Case& c : cases) {
        c.log(QStringLiteral("Sent `ON`."), {});
        const QString line = lastLine(path);
        const QString label = QString::fromLatin1(c.label);
        ASSERT_TRUE(line.startsWith(label)) << line.toStdString();
        EXPECT_TRUE(time.match(line.mid(label.size())).hasMatch()) << line.toStdString();
        EXPECT_TRUE(line.endsWith(QStringLiteral("] Sent `ON`."))) << line.toStdString();
    }
    // The debug label is bare: no escape code anywhere on its line.
    Log::debug(QStringLiteral("plain"));
    EXPECT_FALSE(lastLine(path).contains(QLatin1Char('\x1b')));
}

TEST_F(LogFactoryTest, ErrorAndStackFollowOnTheirOwnLines)
{
    Log::error(QStringLiteral("Cannot load configuration file."), {.error = QStringLiteral("bad pack"), .stackTrace = QStringLiteral("#0 a\n#1 b")});
    // Without an error the stack is not printed.
    Log::error(QStringLiteral("alone"), {.stackTrace = QStringLiteral("#0 hidden")});

    const QString text = fileText(*LogFactory::logFilePath());
    EXPECT_THAT(text.toStdString(), HasSubstr("] Cannot load configuration file.\nERROR: bad pack\n#0 a\n#1 b\n"));
    EXPECT_THAT(text.toStdString(), testing::Not(HasSubstr("hidden")));

    // One event per call, even when it spans lines.
    const auto& events = LogFactory::memoryOutput()->events();
    ASSERT_GE(events.size(), 2u);
    // The last event is the one for "alone", so the second to last belongs to the call with an
    // error and a stack.
    const OutputEvent& event = events[events.size() - 2];
    EXPECT_EQ(event.level, LogLevel::error);
    ASSERT_EQ(event.lines.size(), 1);
    // Message, error and two stack lines are four lines joined by three breaks.
    EXPECT_EQ(event.lines.first().count(QLatin1Char('\n')), 3);
}

TEST_F(LogFactoryTest, FileIsNamedByItsCreationTime)
{
    const QString path = *LogFactory::logFilePath();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(tempPath(QStringLiteral("logs"))).absolutePath());
    EXPECT_EQ(LogFactory::logsDirPath(), tempPath() + QStringLiteral("/logs"));
    // Year, month, day, hour, minute and second make 4 + 5 × 2 = 14 digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{14}\\.log$")).match(QFileInfo(path).fileName()).hasMatch()) << path.toStdString();
}

TEST_F(LogFactoryTest, RingKeepsLast200AndLateSubscribersSeeOnlyNewEvents)
{
    NotifiableMemoryOutput* memory = LogFactory::memoryOutput();
    ASSERT_NE(memory, nullptr);
    const std::size_t before = memory->events().size();
    for (int i = 1; i <= 201; ++i)
        Log::info(QStringLiteral("event %1").arg(i));
    ASSERT_EQ(memory->events().size(), 200u);
    EXPECT_TRUE(memory->events().front().lines.first().endsWith(QStringLiteral("event %1").arg(2 + static_cast<int>(before))));
    EXPECT_TRUE(memory->events().back().lines.first().endsWith(QStringLiteral("event 201")));

    QStringList seen;
    const auto subscriber = NotifiableMemoryOutput::subscriber([&](const OutputEvent& e) { seen << e.lines.first(); });
    // The earlier events still in the ring aren't replayed: only the line between adding and
    // removing may arrive.
    memory->addSubscriber(subscriber);
    Log::info(QStringLiteral("after"));
    memory->removeSubscriber(subscriber);
    Log::info(QStringLiteral("gone"));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.first().endsWith(QStringLiteral("after")));
}

TEST_F(LogFactoryTest, SubscribersMayRemoveThemselvesAndOthersDuringDelivery)
{
    NotifiableMemoryOutput* memory = LogFactory::memoryOutput();
    int first = 0;
    int second = 0;
    // Both handles are declared before the callbacks because the first one captures them by
    // reference and they get their values only afterwards.
    NotifiableMemoryOutput::Subscriber firstSubscriber;
    NotifiableMemoryOutput::Subscriber secondSubscriber;
    firstSubscriber = NotifiableMemoryOutput::subscriber([&](const OutputEvent&) {
        ++first;
        memory->removeSubscriber(firstSubscriber);
        // The second subscriber is next in the same delivery, yet it must not be called once
        // removed, so its count stays 0.
        memory->removeSubscriber(secondSubscriber);
    });
    secondSubscriber = NotifiableMemoryOutput::subscriber([&](const OutputEvent&) { ++second; });
    memory->addSubscriber(firstSubscriber);
    memory->addSubscriber(secondSubscriber);
    Log::info(QStringLiteral("one"));
    Log::info(QStringLiteral("two"));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(LogFactoryTest, ASubscriberAlreadyThereIsNotAddedTwice)
{
    NotifiableMemoryOutput* memory = LogFactory::memoryOutput();
    QStringList calls;
    const auto first = NotifiableMemoryOutput::subscriber([&](const OutputEvent&) { calls << QStringLiteral("first"); });
    const auto second = NotifiableMemoryOutput::subscriber([&](const OutputEvent&) { calls << QStringLiteral("second"); });
    memory->addSubscriber(first);
    memory->addSubscriber(second);
    // Adding it again neither doubles its calls nor moves it behind the second; a null subscriber
    // is ignored.
    memory->addSubscriber(first);
    memory->addSubscriber(nullptr);
    Log::info(QStringLiteral("one"));
    EXPECT_EQ(calls, (QStringList{"first", "second"})) << "once each, in the order first added";

    calls.clear();
    memory->removeSubscriber(first);
    Log::info(QStringLiteral("two"));
    EXPECT_EQ(calls, QStringList{"second"}) << "one removal takes it out";
    memory->removeSubscriber(second);
}

TEST_F(LogFactoryTest, WhatASubscriberLogsGoesToTheConsoleOnly)
{
    NotifiableMemoryOutput* memory = LogFactory::memoryOutput();
    // If these lines were delivered like others, the subscriber would be called for its own line
    // again and again.
    const auto subscriber = NotifiableMemoryOutput::subscriber([](const OutputEvent&) {
        Log::warning(QStringLiteral("from inside"));
        print(QStringLiteral("printed inside"));
    });
    memory->addSubscriber(subscriber);
    Log::info(QStringLiteral("outer"));
    memory->removeSubscriber(subscriber);
    const QString text = fileText(*LogFactory::logFilePath());
    EXPECT_TRUE(text.contains(QStringLiteral("outer")));
    EXPECT_FALSE(text.contains(QStringLiteral("from inside")));
    EXPECT_FALSE(text.contains(QStringLiteral("printed inside")));
}

TEST_F(LogFactoryTest, AConsoleWhoseReaderIsGoneIsLeftWithOneLineAndTheFileGoesOn)
{
    // The console is a pipe whose reader has ended (`… | tee log`, and tee
    // ended): a write to it would end the process with SIGPIPE.
    const QString path = *LogFactory::logFilePath();
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    // Text still buffered for the real console has to leave before the descriptor is swapped, or
    // it would go into the pipe.
    std::fflush(stdout);
    // Keeps the real console open under another descriptor so that it can be put back below.
    const int console = ::dup(STDOUT_FILENO);
    ASSERT_GE(console, 0);
    // After the close that follows, the write end lives on only as standard output, with no
    // reader.
    ASSERT_GE(::dup2(ends[1], STDOUT_FILENO), 0);
    ::close(ends[1]);
    Log::info(QStringLiteral("first line"));
    LogFactory::flush();
    Log::info(QStringLiteral("second line"));
    Log::info(QStringLiteral("third line"));
    const QString text = fileText(path);
    // A failed write leaves the error flag set on stdout, which would outlast the swap back. The
    // console returns before the checks below, so their messages can be seen.
    std::clearerr(stdout);
    ::dup2(console, STDOUT_FILENO);
    ::close(console);

    for (const char* line : {"first line", "second line", "third line"})
        EXPECT_THAT(text.toStdString(), HasSubstr(line));
    EXPECT_EQ(text.count(QStringLiteral("The console can't be written (Broken pipe): the log goes on without it.")), 1) << text.toStdString();
}

TEST_F(LogFactoryTest, CheckStartsNewFileOnlyPastTenMebibytes)
{
    const QString first = *LogFactory::logFilePath();
    Log::info(QStringLiteral("x"));
    // Without the flush, a line still waiting could be added after the resize and change the size
    // under test.
    LogFactory::flush();
    // Sets the size from outside the logger, which saves writing megabytes; the lambda returns
    // nothing, as ASSERT needs.
    const auto pad = [&](qint64 size) {
        QFile file(first);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(size));
    };
    // Exactly the limit still counts as within it; one byte more, below, starts a new file.
    pad(LogFactory::maxFileSize);
    LogFactory::check();
    EXPECT_EQ(*LogFactory::logFilePath(), first);

    pad(LogFactory::maxFileSize + 1);
    LogFactory::check();
    const QString second = *LogFactory::logFilePath();
    EXPECT_NE(second, first);
    Log::info(QStringLiteral("into the new file"));
    EXPECT_TRUE(fileText(second).contains(QStringLiteral("into the new file")));
    EXPECT_EQ(QFileInfo(first).size(), LogFactory::maxFileSize + 1);
}

TEST_F(LogFactoryTest, AFilePastTenMebibytesIsFollowedByANewFileAtTheNextLine)
{
    const QString first = *LogFactory::logFilePath();
    const QString block(4000, QLatin1Char('x'));
    const qint64 lineSize = block.size() + 64; // label, time, number and line break
    // Blocks alone nearly fill the limit, and 8 more lines pass it: with 10,485,760 bytes this is
    // 2621 + 8 = 2629 lines.
    const int count = static_cast<int>(LogFactory::maxFileSize / block.size()) + 8;
    for (int i = 0; i < count; ++i)
        Log::info(QStringLiteral("%1 ").arg(i, 4, 10, QLatin1Char('0')) + block);
    LogFactory::flush();

    const QString second = *LogFactory::logFilePath();
    ASSERT_NE(second, first);
    // The switch comes with the line after the one that passes the limit, so the first file is
    // over it by at most one line.
    EXPECT_GT(QFileInfo(first).size(), LogFactory::maxFileSize);
    EXPECT_LE(QFileInfo(first).size(), LogFactory::maxFileSize + lineSize);
    // Every line is in one of the two files, in order.
    const QStringList lines = (fileText(first) + fileText(second)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int next = 0;
    for (const QString& line : lines) {
        // Lines without the block aren't the test's own and are passed over.
        if (line.endsWith(block)) {
            EXPECT_TRUE(line.contains(QStringLiteral("] %1 ").arg(next, 4, 10, QLatin1Char('0')))) << next;
            ++next;
        }
    }
    EXPECT_EQ(next, count);
}

TEST(NotifiableMemoryOutputTest, IsBoundedInBytesAsWellAsInEvents)
{
    NotifiableMemoryOutput memory(200);
    // A QString takes two bytes a character, so a block is 128 KiB and 200 of them 25 MiB; the
    // byte bound must drop events before the limit of 200 does.
    const QString block(64 * 1024, QLatin1Char('y'));
    for (int i = 0; i < 200; ++i)
        memory.output({LogLevel::info, {QString::number(i) + block}});
    EXPECT_LE(memory.bufferedBytes(), NotifiableMemoryOutput::defaultMaxBytes);
    EXPECT_LT(memory.events().size(), 200u);
    EXPECT_GT(memory.events().size(), 10u);
    EXPECT_TRUE(memory.events().back().lines.first().endsWith(QStringLiteral("199") + block));

    // One event larger than the whole bound is kept cut to it, alone.
    memory.output({LogLevel::info, {QString(NotifiableMemoryOutput::defaultMaxBytes, QLatin1Char('z'))}});
    // The text has as many characters as the bound has bytes, so in UTF-16 it takes twice the
    // bound.
    ASSERT_EQ(memory.events().size(), 1u);
    EXPECT_LE(memory.bufferedBytes(), NotifiableMemoryOutput::defaultMaxBytes);
    memory.output({LogLevel::info, {QStringLiteral("small")}});
    EXPECT_TRUE(memory.events().back().lines.first().endsWith(QStringLiteral("small")));
}

TEST_F(LogFactoryTest, CheckDeletesOnlyLogFilesOlderThanSevenDays)
{
    const QString dir = *LogFactory::logsDirPath();
    const auto make = [&](const QString& name, int ageDays) {
        QFile file(dir + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
        // Flushed first, because a write at closing would replace the old time with the present.
        file.flush();
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-ageDays), QFileDevice::FileModificationTime));
    };
    make(QStringLiteral("20200101000000.log"), 8);
    make(QStringLiteral("20200102000000.log"), 6);
    make(QStringLiteral("notes.txt"), 30);
    // A folder whose name matches the pattern must not be taken for a log file.
    ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("archive.log")));
    // Even an old time stamp never gets the file being written deleted.
    {
        // Opened for reading and writing, since write-only would empty the file the logger is
        // using.
        QFile current(*LogFactory::logFilePath());
        ASSERT_TRUE(current.open(QIODevice::ReadWrite));
        ASSERT_TRUE(current.setFileTime(QDateTime::currentDateTime().addDays(-9), QFileDevice::FileModificationTime));
    }

    LogFactory::check();

    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/20200101000000.log")));
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/20200102000000.log")));
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/notes.txt")));
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/archive.log")).isDir());
    EXPECT_TRUE(QFile::exists(*LogFactory::logFilePath()));
}

TEST_F(LogFactoryTest, StartNewFileKeepsLoggingWithoutLosingLines)
{
    const QString first = *LogFactory::logFilePath();
    Log::info(QStringLiteral("before"));
    LogFactory::startNewFile();
    Log::info(QStringLiteral("after"));
    const QString second = *LogFactory::logFilePath();
    ASSERT_NE(first, second);
    // Two files in one second still get distinct fourteen-digit names.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{14}\\.log$")).match(QFileInfo(second).fileName()).hasMatch());

    // "Clean all logs": new file first, then every other file deleted.
    const QString dir = *LogFactory::logsDirPath();
    // The names are listed after the switch, so the loop must pass over the file now in use.
    for (const QString& name : logFiles(dir)) {
        if (dir + QLatin1Char('/') + name != second)
            QFile::remove(dir + QLatin1Char('/') + name);
    }
    Log::info(QStringLiteral("still logging"));
    EXPECT_FALSE(QFile::exists(first));
    const QString text = fileText(second);
    EXPECT_TRUE(text.contains(QStringLiteral("after")));
    EXPECT_TRUE(text.contains(QStringLiteral("still logging")));
    // The line logged before the switch went to the first file, which the loop above deleted.
    EXPECT_FALSE(text.contains(QStringLiteral("before")));
}

TEST_F(LogFactoryTest, DestroyClosesAfterOneTurnAndKeepsThePath)
{
    const QString path = *LogFactory::logFilePath();
    // Calling destroy doesn't close the logger at once: it's still there until runTask turns the
    // event loop.
    auto task = LogFactory::destroy();
    EXPECT_NE(LogFactory::logger(), nullptr);
    ASSERT_TRUE(test::runTask(std::move(task)));
    EXPECT_EQ(LogFactory::logger(), nullptr);
    EXPECT_EQ(LogFactory::memoryOutput(), nullptr);
    EXPECT_EQ(LogFactory::logFilePath(), path);
    // Logging without a logger must not crash, and it leaves nothing in the file.
    Log::info(QStringLiteral("after destroy"));
    EXPECT_FALSE(fileText(path).contains(QStringLiteral("after destroy")));
}

using LogFactoryUnwritableTest = test::AppTest;

TEST_F(LogFactoryUnwritableTest, UnwritableFolderKeepsConsoleAndMemoryLogging)
{
    // A plain file where the logs folder should be: the folder can't be made.
    QFile blocker(tempPath(QStringLiteral("logs")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // Called only once the blocker is in place, which is why this test doesn't use LogFactoryTest.
    LogFactory::init(tempPath());
    EXPECT_EQ(LogFactory::logFilePath(), std::nullopt);
    ASSERT_NE(LogFactory::memoryOutput(), nullptr);
    Log::info(QStringLiteral("still here"));
    // With no file open, both calls must stay silent: the count of two events below leaves no room
    // for another warning.
    LogFactory::check();
    LogFactory::startNewFile();

    const auto& events = LogFactory::memoryOutput()->events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events.front().level, LogLevel::warning);
    EXPECT_TRUE(events.back().lines.first().endsWith(QStringLiteral("still here")));
    // The fixture that calls destroy isn't used, so the test does it itself.
    test::runTask(LogFactory::destroy());
}

using LogFactoryLinkTest = test::AppTest;

TEST_F(LogFactoryLinkTest, ALogsFolderThatIsALinkIsReplacedAndNothingBehindItIsWrittenOrDeleted)
{
    // Another folder holding a log file far older than seven days.
    const QString elsewhere = tempPath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString old = elsewhere + QStringLiteral("/20200101000000.log");
    {
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone else's");
        file.flush();
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime));
    }
    const QString data = tempPath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(data));
    const QString logs = data + QStringLiteral("/logs");
    // The logs path now leads to the other folder, so writing or deleting through it would hit
    // files there.
    ASSERT_TRUE(QFile::link(elsewhere, logs));

    LogFactory::init(data);
    Log::info(QStringLiteral("a line"));
    LogFactory::check();
    LogFactory::flush();

    EXPECT_TRUE(QFile::exists(old));
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(QFileInfo(logs).isSymLink());
    EXPECT_TRUE(QFileInfo(logs).isDir());
    ASSERT_TRUE(LogFactory::logFilePath());
    EXPECT_EQ(QFileInfo(*LogFactory::logFilePath()).absolutePath(), QFileInfo(logs).absoluteFilePath());
    EXPECT_TRUE(test::findLogged(QStringLiteral("the link's target is left as it was."), LogLevel::warning));

    // A link put there while the program runs: the check deletes nothing behind it.
    ASSERT_TRUE(QDir().rename(logs, data + QStringLiteral("/logs-moved")));
    // The real folder was moved aside rather than deleted, with the log file still in it, so that
    // its name is free for a link.
    ASSERT_TRUE(QFile::link(elsewhere, logs));
    // The folder has to be looked at again at this check, as what init found no longer holds.
    LogFactory::check();
    EXPECT_TRUE(QFile::exists(old));
    EXPECT_TRUE(test::findLogged(QStringLiteral("no old log is deleted there."), LogLevel::warning));
    test::runTask(LogFactory::destroy());
}

} // namespace
} // namespace panel
