// A host on the panel's network sending hostile datagrams to the panel's
// discovery server: what lands in the panel's log file.
#include "modules/transmission/transfer_test.h"

#include "modules/transmission/link_test_support.h"
#include "panel_app/modules/transmission/source_rate_limit.h"
#include "panel_app/modules/transmission/udp_search_server.h"
#include "panel_app/platform/settings.h"
#include "panel_app/utils/logger/log_budget.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/outside_text.h"
#include "support/full_folder.h"
#include "support/wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStorageInfo>

#include <memory>
#include <vector>

namespace panel::test {
namespace {

// All tests send through one peer socket, so whatever the server counts by source address counts
// these datagrams together. Tests that need a second source bind a socket of their own to another
// loopback address.
class TransferHostileLogTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        ASSERT_TRUE(UdpSearchServer::getInstance().openBroadcastSocketServer());
        peer = std::make_unique<DatagramCatcher>(freeUdpPort());
        ASSERT_TRUE(peer->isBound());
    }
    void send(const QByteArray& datagram) { peer->sendTo(Settings::current().panelUdpPort, datagram); }
    // Sends a last, plain datagram until the panel has logged it: everything
    // sent before has been handled (or dropped by a full socket buffer, which
    // may drop the first of these too).
    bool sendEnd(const QString& end = QStringLiteral("end"))
    {
        // 25 tries of 200 ms each give up after about 5 s instead of hanging on a server that logs
        // nothing.
        for (int attempt = 0; attempt < 25; ++attempt) {
            send(end.toUtf8());
            if (waitUntil([&] { return logged(QStringLiteral("handleQuestData-127.0.0.1:") + end); }, 200ms))
                return true;
        }
        return false;
    }
    static QStringList fileLines()
    {
        LogFactory::flush();
        QFile file(*LogFactory::logFilePath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    std::unique_ptr<DatagramCatcher> peer;
};

TEST_F(TransferHostileLogTest, ADatagramThatForgesALineIsWrittenEscapedAndCapped)
{
    // A raw newline would start a log line of the sender's making and the escape sequence would
    // clear a terminal. With 60,000 filler bytes the text runs past the cap, yet the whole still
    // fits one IPv4 UDP datagram (at most 65,507 bytes of payload).
    send(QByteArray("Tavela:search\n[E] [12:00:00.000000] FORGED LINE\x1b[2J") + QByteArray(60'000, 'p'));
    ASSERT_TRUE(sendEnd());

    const QStringList lines = fileLines();
    const auto quest = std::find_if(lines.cbegin(), lines.cend(), [](const QString& line) { return line.contains(QStringLiteral("FORGED")); });
    ASSERT_NE(quest, lines.cend());
    // The doubled backslashes look for a backslash and an n, written out, in place of the newline
    // itself.
    EXPECT_TRUE(quest->contains(QStringLiteral("handleQuestData-127.0.0.1:Tavela:search\\n[E] [12:00:00.000000] FORGED LINE\\x1b[2Jppp")))
        << quest->left(300).toStdString();
    // Measured in UTF-8 bytes, as the cap is; the 100 on top leave room for what the line holds
    // besides the message.
    EXPECT_LE(quest->toUtf8().size(), OutsideText::maxMessageBytes + 100);
    EXPECT_TRUE(quest->endsWith(QStringLiteral(" bytes left out)")));
    for (const QString& line : lines) {
        EXPECT_FALSE(line.startsWith(QStringLiteral("[E] [12:00:00.000000] FORGED"))) << line.left(300).toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("\x1b[2J")));
    }
}

TEST_F(TransferHostileLogTest, ADatagramSentAgainAndAgainIsWrittenOnceWithItsCount)
{
    // Short enough to stay under the cap, since the filter below looks for the whole text in a
    // line.
    const QByteArray datagram = "not a request " + QByteArray(500, 'r');
    constexpr int sent = 200;
    for (int i = 0; i < sent; ++i)
        send(datagram);
    ASSERT_TRUE(sendEnd());

    const QStringList lines = fileLines();
    EXPECT_EQ(lines.filter(QString::fromUtf8(datagram)).size(), 1);
    // Every repeat that arrived is counted (a full socket buffer drops some).
    const QRegularExpression repeated(QStringLiteral("\\] Last message repeated (\\d+) times\\.$"));
    int counted = 0;
    // The count may be spread over several summary lines, so the numbers are added up.
    for (const QString& line : lines) {
        if (const QRegularExpressionMatch match = repeated.match(line); match.hasMatch())
            counted += match.captured(1).toInt();
    }
    EXPECT_GT(counted, 10);
    // The first copy is written out and is no repeat: 200 sent give at most 199.
    EXPECT_LE(counted, sent - 1);
}

TEST_F(TransferHostileLogTest, AFloodOfDatagramsKeepsTheLogsWithinTheirShareOfASmallDataFolder)
{
    // Where the machine can't provide a 16 MB volume for the data folder the test is skipped, not
    // failed.
    const auto small = std::make_unique<FullFolder>(storage->dataDir(), QStringLiteral("16m"));
    if (!small->available())
        GTEST_SKIP() << small->why().toStdString();
    // The panel starts on its small data volume.
    LogFactory::init(storage->dataDir());
    followLog();
    const QString logs = *LogFactory::logsDirPath();
    const LogBudget budget = LogBudget::forFolder(logs);
    // 2 MB on a 16 MB volume, an eighth. The amounts below are sized against it, so a changed
    // share must fail here first.
    ASSERT_EQ(budget.totalBytes, 2 * 1024 * 1024);

    // About 12 MB of distinct lines, six times the budget.
    for (int i = 0; i < 3000; ++i) {
        send(QByteArray::number(i) + ' ' + QByteArray(4000, 'f'));
        // Waiting after every 20 datagrams, about 80 kB, keeps the server from falling far behind.
        // 2999 % 20 is 19, so the last pass sends the marker looked for at the end.
        if (i % 20 == 19) {
            ASSERT_TRUE(sendEnd(QStringLiteral("end %1").arg(i)));
        }
    }
    LogFactory::flush();
    qint64 logged = 0;
    for (const QString& line : logLines)
        logged += line.toUtf8().size();
    // At least 8 MB must have been logged, or the limit checked below would prove little.
    ASSERT_GT(logged, 4 * budget.totalBytes) << "the socket dropped too much of the flood";

    qint64 total = 0;
    for (const QFileInfo& entry : QDir(logs).entryInfoList({QStringLiteral("*.log")}, QDir::Files))
        total += entry.size();
    // The sum may pass the budget by one message of the largest size and its line's extra text.
    EXPECT_LE(total, budget.totalBytes + OutsideText::maxMessageBytes + 200);
    EXPECT_GT(QStorageInfo(storage->dataDir()).bytesAvailable(), 12 * 1024 * 1024);
    // The newest lines are kept.
    EXPECT_TRUE(fileLines().filter(QStringLiteral("handleQuestData-127.0.0.1:end 2999")).size() == 1);
}

TEST_F(TransferHostileLogTest, AnnouncementsPastTheRateAreCountedInOneLineAndSearchesAreStillAnswered)
{
    // Another address than the peer's, so the flood's count doesn't hold its search back, and the
    // designer's port, where the panel sends its answers.
    QUdpSocket designer;
    ASSERT_TRUE(designer.bind(QHostAddress(QStringLiteral("127.0.0.2")), designerPort));
    constexpr int batches = 100;
    constexpr int perBatch = 20;
    QElapsedTimer flood;
    flood.start();
    for (int batch = 0; batch < batches; ++batch) {
        // Each name is new, room0 to room1999 (batch 3, i 5 gives room65), so the logger can't
        // fold them into a repeat count.
        for (int i = 0; i < perBatch; ++i)
            send(QStringLiteral("Tavela:file_name_room%1.orvane_1000").arg(batch * perBatch + i).toUtf8());
        ASSERT_TRUE(sendEnd(QStringLiteral("end %1").arg(batch)));
        if (batch == batches / 2) {
            // A designer's search in the middle of the flood is answered.
            designer.writeDatagram("Tavela:Search", QHostAddress::LocalHost, panelPort);
            ASSERT_TRUE(waitUntil([&] { return designer.hasPendingDatagrams(); }));
            EXPECT_TRUE(designer.receiveDatagram().data().startsWith("Tavela:Info_"));
        }
    }
    const qint64 elapsed = flood.elapsed();

    // Read: a few per window of the rate; the others are counted once the
    // flood is over, in one line.
    const int read = static_cast<int>(logLines.filter(QStringLiteral("fileName-room")).size());
    const SourceRateLimit::Limits limits = UdpSearchServer::announcementLimits;
    EXPECT_GE(read, limits.perWindow);
    // The flood may touch a part window at either end: with a window of 1000 ms, 3500 ms give 3 +
    // 2 = 5 windows.
    EXPECT_LE(read, limits.perWindow * (elapsed / limits.window.count() + 2));
    const QRegularExpression counted(
        QStringLiteral("UdpSearchServer:(\\d+) announcements past the rate of %1 a second per address were not read\\.").arg(limits.perWindow));
    const auto countLines = [&] {
        QList<int> counts;
        for (const QString& line : logLines) {
            if (const QRegularExpressionMatch match = counted.match(line); match.hasMatch())
                counts << match.captured(1).toInt();
        }
        return counts;
    };
    ASSERT_TRUE(waitUntil([&] { return !countLines().isEmpty(); }));
    processEventsFor(limits.window);
    ASSERT_EQ(countLines().size(), 1);
    // 2000 sent less those read. It adds up only if the socket dropped none, and the wait after
    // each batch of 20 helps with that.
    EXPECT_EQ(countLines().first(), batches * perBatch - read);

    // The next window reads an announcement again.
    send("Tavela:file_name_after.orvane_1000");
    EXPECT_TRUE(waitUntil([&] { return logged(QStringLiteral("fileName-after.orvane-fileLenght-1000")); }));
}

TEST_F(TransferHostileLogTest, AnnouncementsFromManyAddressesAreReadWithinTheBoundOfAddressesAtOnce)
{
    // 64 addresses, each announcing 5 files a second.
    constexpr int addresses = 64;
    std::vector<std::unique_ptr<QUdpSocket>> senders;
    for (int i = 0; i < addresses; ++i) {
        senders.push_back(std::make_unique<QUdpSocket>());
        ASSERT_TRUE(senders.back()->bind(QHostAddress(QStringLiteral("127.0.1.%1").arg(i + 1)), 0));
    }
    const SourceRateLimit::Limits limits = UdpSearchServer::announcementLimits;
    // Five rounds fit in one window, about 20 in the four windows of the flood.
    const auto tick = limits.window / 5;
    QElapsedTimer flood;
    flood.start();
    int round = 0;
    while (flood.elapsed() < 4 * limits.window.count()) {
        for (const auto& sender : senders)
            sender->writeDatagram(QStringLiteral("Tavela:file_name_many%1.orvane_1000").arg(round).toUtf8(), QHostAddress::LocalHost, panelPort);
        ++round;
        processEventsFor(tick);
    }
    ASSERT_TRUE(sendEnd());
    const qint64 elapsed = flood.elapsed();

    const auto read = logLines.filter(QStringLiteral("fileName-many")).size();
    // The panel keeps the counts of a bounded number of addresses: in each
    // window those are all it reads.
    EXPECT_GT(read, 0);
    EXPECT_LE(read, UdpSearchServer::announcementAddresses * limits.perWindow * (elapsed / limits.window.count() + 1))
        << read << " read in " << elapsed << " ms";
}

} // namespace
} // namespace panel::test
