// Lines that carry text from outside (a peer's datagram, a reader's error
// quoting a file), as every output of the log shows them: escaped, capped,
// and a line that comes again and again written once with its count.
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/outside_text.h"

#include "support/app_test.h"
#include "support/wait.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace panel {
namespace {

using namespace std::chrono_literals;

const QString forged = QStringLiteral("search\n[E] [12:00:00.000000] FORGED LINE\x1b[2J\r\u2028\x9b"
                                      "31m\a");
const QString forgedShown = QStringLiteral("search\\n[E] [12:00:00.000000] FORGED LINE\\x1b[2J\\r\\u2028\\u009b31m\\x07");

// The level labels' own colour codes, which every output keeps.
QString withoutLabelColours(QString text)
{
    for (const char* code : {"\x1b[38;5;12m", "\x1b[38;5;208m", "\x1b[38;5;196m", "\x1b[0m"})
        text.remove(QString::fromLatin1(code));
    return text;
}

// What the process writes to its console while it lives.
class ConsoleCapture {
public:
    ConsoleCapture()
    {
        EXPECT_TRUE(m_file.open());
        std::fflush(stdout);
        m_saved = ::dup(1);
        ::dup2(m_file.handle(), 1);
    }
    ~ConsoleCapture() { restore(); }
    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stdout);
        ::dup2(m_saved, 1);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

class OutsideLinesTest : public test::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        LogFactory::init(tempPath());
    }
    void TearDown() override
    {
        test::runTask(LogFactory::destroy());
        AppTest::TearDown();
    }
    // The file as it is on disk now, without a flush (which would write a
    // pending count).
    static QString onDisk()
    {
        QFile file(*LogFactory::logFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }
    static QString written()
    {
        LogFactory::flush();
        return onDisk();
    }
};

TEST_F(OutsideLinesTest, OutsideTextIsEscapedInTheFileTheConsoleTheRingAndAtSubscribers)
{
    QStringList delivered;
    const NotifiableMemoryOutput::Subscriber id = NotifiableMemoryOutput::subscriber([&](const OutputEvent& event) { delivered << event.lines; });
    LogFactory::memoryOutput()->addSubscriber(id);
    ConsoleCapture console;
    Log::info(QStringLiteral("handleQuestData-127.0.0.1:") + forged);
    Log::error(QStringLiteral("Cannot load configuration file."), {.error = forged, .stackTrace = QStringLiteral("#0 a\n#1 b")});
    // The program's own closing line breaks stay.
    Log::info(QStringLiteral("Application Exited.\n\n"));
    const QString file = written();
    const QString consoleText = console.text();
    LogFactory::memoryOutput()->removeSubscriber(id);

    for (const QString& text : {file, consoleText, delivered.join(QLatin1Char('\n'))}) {
        EXPECT_TRUE(text.contains(QStringLiteral("] handleQuestData-127.0.0.1:") + forgedShown + QLatin1Char('\n'))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("] Cannot load configuration file.\nERROR: ") + forgedShown + QStringLiteral("\n#0 a\n#1 b")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("] Application Exited.\n\n"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("\n[E] [12:00:00.000000] FORGED"))) << text.toStdString();
        EXPECT_FALSE(withoutLabelColours(text).contains(QLatin1Char('\x1b'))) << text.toStdString();
        EXPECT_FALSE(text.contains(QChar(0x2028)));
    }
    // The labels' colours still work.
    EXPECT_TRUE(file.contains(QStringLiteral("\x1b[38;5;196m[E]\x1b[0m [")));
    const auto& ring = LogFactory::memoryOutput()->events();
    ASSERT_GE(ring.size(), 3u);
    EXPECT_TRUE(ring[ring.size() - 3].lines.first().endsWith(QStringLiteral("127.0.0.1:") + forgedShown));
}

TEST_F(OutsideLinesTest, EveryMessageAndErrorIsCappedWhateverCarriesIt)
{
    // What a reader's error quoting "last read: …" in full would be.
    const QString huge = QStringLiteral("last read: '\"") + QString(5'000'000, QLatin1Char('x'));
    Log::info(QStringLiteral("ip:127.0.0.1-onData:") + huge);
    Log::error(QStringLiteral("Cannot load configuration file."), {.error = huge, .stackTrace = QStringLiteral("#0 a")});
    const QStringList lines = written().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int capped = 0;
    for (const QString& line : lines) {
        EXPECT_LE(line.toUtf8().size(), OutsideText::maxMessageBytes + 100) << line.left(200).toStdString();
        if (line.contains(QStringLiteral("bytes left out)")))
            ++capped;
    }
    EXPECT_EQ(capped, 2);
    EXPECT_LE(LogFactory::memoryOutput()->bufferedBytes(), 4 * (OutsideText::maxMessageBytes + 200) * qsizetype(sizeof(QChar)));
}

TEST_F(OutsideLinesTest, ALineThatRepeatsIsWrittenOnceAndItsCountWhenItStops)
{
    const QString datagram = QStringLiteral("handleQuestData-127.0.0.1:") + QString(1000, QLatin1Char('d'));
    for (int i = 0; i < 1000; ++i)
        Log::info(datagram);
    Log::info(QStringLiteral("another line"));
    const QString text = written();
    EXPECT_EQ(text.count(datagram), 1);
    const qsizetype count = text.indexOf(QStringLiteral("] Last message repeated 999 times.\n"));
    EXPECT_GT(count, text.indexOf(datagram));
    EXPECT_LT(count, text.indexOf(QStringLiteral("] another line")));

    // Repeats that stop with no other line after them: the count comes by itself.
    Log::info(QStringLiteral("again"));
    Log::info(QStringLiteral("again"));
    Log::info(QStringLiteral("again"));
    EXPECT_TRUE(test::waitUntil([] { return onDisk().contains(QStringLiteral("] Last message repeated 2 times.\n")); })) << onDisk().toStdString();
    EXPECT_EQ(onDisk().count(QStringLiteral("] again")), 1);
    // A different level or error is another line.
    Log::warning(QStringLiteral("again"));
    Log::warning(QStringLiteral("again"), {.error = QStringLiteral("why")});
    EXPECT_EQ(written().count(QStringLiteral("] again")), 3);
}

} // namespace
} // namespace panel
