// The log's writer thread seen from outside: what lands in the file, in the
// memory output and at its subscribers, while other threads and a running
// panel's presses log at once.
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/utils/logger/log_writer.h"
#include "panel_app/utils/logger/notifiable_memory_output.h"
#include "panel_app/utils/logger/print_sink.h"

#include "support/local_peers.h"
#include "views/home/home_test.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <stdexcept>
#include <thread>

namespace panel {
namespace {

using test::LocalTcpPeer;
using test::waitUntil;

class QueuedLogTest : public test::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        LogFactory::memoryOutput()->addSubscriber(NotifiableMemoryOutput::subscriber([this](const OutputEvent& event) {
            if (event.lines.first().contains(QStringLiteral("[Read] OK")))
                ++m_replies;
        }));
    }

    // The file as it is on disk now, without waiting for the writer.
    static QStringList linesOnDisk()
    {
        QFile file(*LogFactory::logFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    static QStringList linesWritten()
    {
        LogFactory::flush();
        return linesOnDisk();
    }
    static qsizetype countContaining(const QStringList& lines, const QString& part)
    {
        return std::count_if(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(part); });
    }

    // A page of one set-only button sending "PWR" to a device answering "OK".
    std::shared_ptr<TouchLayoutElement> openPowerButton(const LocalTcpPeer& peer)
    {
        auto button = std::make_shared<SetOnlyTouchButton>(
            SetOnlyTouchButton::Options{.name = QStringLiteral("Power"), .devices = {QStringLiteral("tv")}, .commands = {QStringLiteral("PWR")}});
        const auto cell = element(button);
        open({device(QStringLiteral("tv"), Protocol::tcp, peer.port())}, {page({cell})});
        return cell;
    }
    void pressAndAwaitReply(const std::shared_ptr<TouchLayoutElement>& cell, const LocalTcpPeer& peer)
    {
        const qsizetype before = peer.received().size();
        const int replies = m_replies;
        tap(cell);
        ASSERT_TRUE(waitUntil([&] { return peer.received().size() > before; }));
        ASSERT_TRUE(waitUntil([&] { return m_replies > replies; }));
    }
    static QStringList memoryTexts()
    {
        QStringList texts;
        for (const OutputEvent& event : LogFactory::memoryOutput()->events())
            texts << event.lines.join(QLatin1Char('\n'));
        return texts;
    }

private:
    int m_replies = 0;
};

TEST_F(QueuedLogTest, APressSendsItsBytesBeforeItsLinesAreWritten)
{
    LocalTcpPeer peer(LocalTcpPeer::answer("OK\r\n"));
    const auto cell = openPowerButton(peer);
    pressAndAwaitReply(cell, peer); // connects
    ASSERT_EQ(peer.openClients().size(), 1);
    QTcpSocket* device = peer.openClients().first();
    const QString tapLine = QStringLiteral("] Tap a ");
    ASSERT_EQ(countContaining(linesWritten(), tapLine), 1);

    tap(cell);
    // The press's bytes are on the wire without the event loop turning once,
    // and none of the lines it logged meanwhile is printed yet: neither the
    // file nor the memory log has them.
    ASSERT_TRUE(device->waitForReadyRead(5000));
    EXPECT_EQ(countContaining(linesOnDisk(), tapLine), 1);
    EXPECT_EQ(countContaining(memoryTexts(), tapLine), 1);
    // Once the event loop turns, they come by themselves, in their order.
    EXPECT_TRUE(waitUntil([&] { return countContaining(linesOnDisk(), tapLine) == 2; }));
    const QStringList lines = memoryTexts();
    const auto tapAt = std::find_if(lines.rbegin(), lines.rend(), [&](const QString& line) { return line.contains(tapLine); });
    const auto writeAt = std::find_if(lines.rbegin(), lines.rend(), [](const QString& line) { return line.contains(QStringLiteral("[Write] PWR")); });
    ASSERT_NE(tapAt, lines.rend());
    ASSERT_NE(writeAt, lines.rend());
    EXPECT_GT(tapAt - lines.rbegin(), writeAt - lines.rbegin()) << "the tap's line comes before its write's";
}

// A line kept for a later turn keeps its place: a line logged after it on
// the same thread, or a flush, logs it first.
TEST_F(QueuedLogTest, ALineKeptForLaterKeepsItsPlaceInTheLog)
{
    Log::infoLater([] { return QStringLiteral("kept line 1"); });
    EXPECT_EQ(countContaining(memoryTexts(), QStringLiteral("kept line 1")), 0);
    Log::info(QStringLiteral("direct line 2"));
    Log::infoLater([] { return QStringLiteral("kept line 3"); });
    LogFactory::flush();
    const QStringList lines = linesOnDisk();
    const auto at = [&](const char* text) {
        return std::find_if(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(QLatin1StringView(text)); }) - lines.begin();
    };
    ASSERT_LT(at("kept line 3"), lines.size());
    EXPECT_LT(at("kept line 1"), at("direct line 2"));
    EXPECT_LT(at("direct line 2"), at("kept line 3"));
    Log::infoLater([] { return QStringLiteral("kept line 4"); });
    EXPECT_TRUE(waitUntil([&] { return countContaining(memoryTexts(), QStringLiteral("kept line 4")) == 1; }));
}

// Nobody flushes and no press follows: the writer still writes every line
// by itself, whether it slept for want of lines or lingered after a batch.
TEST_F(QueuedLogTest, LinesReachTheFileWithoutAFlush)
{
    for (int round = 0; round < 3; ++round) {
        const QString text = QStringLiteral("worker line %1").arg(round);
        std::thread worker([&] { Log::info(text); });
        worker.join();
        EXPECT_TRUE(waitUntil([&] { return countContaining(linesOnDisk(), text) == 1; })) << round;
        const QString uiText = QStringLiteral("ui line %1").arg(round);
        Log::info(uiText);
        EXPECT_TRUE(waitUntil([&] { return countContaining(linesOnDisk(), uiText) == 1; })) << round;
        // Past the writer's linger: the next line finds it asleep.
        if (round == 1)
            QThread::msleep(3 * LogWriter::lingerTime.count());
    }
}

TEST_F(QueuedLogTest, LinesOfTwoThreadsAndOfPressesArriveWholeAndInOrder)
{
    LocalTcpPeer peer(LocalTcpPeer::answer("OK\r\n"));
    const auto cell = openPowerButton(peer);
    // The debug tool's live view: every line, on the UI thread, in file order.
    QStringList seen;
    bool offUiThread = false;
    const auto subscription = NotifiableMemoryOutput::subscriber([&](const OutputEvent& event) {
        offUiThread = offUiThread || QThread::currentThread() != qApp->thread();
        seen << event.lines.join(QLatin1Char('\n'));
    });
    LogFactory::memoryOutput()->addSubscriber(subscription);

    constexpr int linesPerThread = 2000;
    constexpr int presses = 10;
    std::atomic<int> threadsDone = 0;
    const auto logFrom = [&](char name) {
        for (int i = 0; i < linesPerThread; ++i)
            Log::info(QStringLiteral("thread %1 line %2").arg(QLatin1Char(name)).arg(i));
        ++threadsDone;
    };
    std::thread first(logFrom, 'a');
    std::thread second(logFrom, 'b');
    for (int i = 0; i < presses; ++i)
        pressAndAwaitReply(cell, peer);
    ASSERT_TRUE(waitUntil([&] { return threadsDone == 2; }));
    first.join();
    second.join();
    EXPECT_TRUE(waitUntil([&] { return countContaining(seen, QStringLiteral("thread b line %1").arg(linesPerThread - 1)) == 1; }));
    LogFactory::memoryOutput()->removeSubscriber(subscription);

    const QStringList lines = linesWritten();
    for (const char name : {'a', 'b'}) {
        int next = 0;
        for (const QString& line : lines) {
            const QString prefix = QStringLiteral("] thread %1 line ").arg(QLatin1Char(name));
            const qsizetype at = line.indexOf(prefix);
            if (at < 0)
                continue;
            ASSERT_EQ(line.mid(at + prefix.size()).toInt(), next) << name;
            ++next;
        }
        EXPECT_EQ(next, linesPerThread) << name;
    }
    // Each press logs its tap, its send, its write and its read, in that order.
    QStringList pressLines;
    for (const QString& line : lines) {
        for (const char* part : {"] Tap a ", "Sending message `PWR`", "[Write] PWR", "[Read] OK"}) {
            if (line.contains(QLatin1String(part)))
                pressLines << QLatin1String(part);
        }
    }
    const QStringList onePress{QStringLiteral("] Tap a "), QStringLiteral("Sending message `PWR`"), QStringLiteral("[Write] PWR"),
        QStringLiteral("[Read] OK")};
    ASSERT_EQ(pressLines.size(), presses * onePress.size());
    for (int i = 0; i < presses; ++i)
        EXPECT_EQ(pressLines.mid(i * onePress.size(), onePress.size()), onePress) << "press " << i;

    // The memory output holds the file's last events in the file's order,
    // and the subscriber saw the file's lines from its subscription on.
    EXPECT_FALSE(offUiThread);
    const QStringList memory = memoryTexts();
    ASSERT_EQ(memory.size(), 200);
    EXPECT_EQ(memory, lines.mid(lines.size() - 200));
    ASSERT_FALSE(seen.isEmpty());
    const qsizetype start = lines.indexOf(seen.first());
    ASSERT_GE(start, 0);
    EXPECT_EQ(seen, lines.mid(start, seen.size()));
}

using LogOnTheWayOutTest = test::HomeTest;

// Each way the error guard sees the process die writes the queue out first.
TEST_F(LogOnTheWayOutTest, EveryLineBeforeAFatalErrorIsInTheFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The dying child runs this test afresh: it logs where this process reads.
    const char* const key = "PANEL_TEST_DYING_LOG_DIR";
    const QString dir = qEnvironmentVariableIsSet(key) ? qEnvironmentVariable(key) : tempPath(QStringLiteral("dying"));
    qputenv(key, dir.toUtf8());
    struct Case {
        const char* label;
        void (*die)();
        const char* reported; // in the file's last line
    };
    const Case cases[] = {
        {"uncaught exception", [] { throw std::runtime_error("nobody catches this"); }, "nobody catches this"},
        {"qFatal",
            [] {
                PrintSink::install();
                qFatal("a fatal Qt message");
            },
            "a fatal Qt message"},
        {"segmentation fault", [] { std::raise(SIGSEGV); }, "Fatal signal"},
    };
    constexpr int count = 3000;
    const auto logsOf = [&](const Case& c) { return dir + QLatin1Char('/') + QLatin1String(c.label); };
    for (const Case& c : cases) {
        EXPECT_DEATH(
            {
                LogFactory::init(logsOf(c));
                for (int i = 0; i < count; ++i)
                    Log::info(QStringLiteral("line %1").arg(i));
                // As in a detached task: noexcept frames end in std::terminate.
                [&]() noexcept { c.die(); }();
            },
            "")
            << c.label;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString logs = logsOf(c) + QStringLiteral("/logs");
        const QStringList files = QDir(logs).entryList({QStringLiteral("*.log")}, QDir::Files);
        ASSERT_EQ(files.size(), 1);
        QFile file(logs + QLatin1Char('/') + files.first());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("] line %1\n").arg(count - 1)));
        EXPECT_EQ(text.count(QStringLiteral("] line ")), count);
        EXPECT_TRUE(text.contains(QStringLiteral("Uncaught Error!\nERROR: ") + QLatin1String(c.reported))) << text.right(2000).toStdString();
    }
}

} // namespace
} // namespace panel
