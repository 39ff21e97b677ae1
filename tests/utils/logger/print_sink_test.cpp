/*
 * Checks that text printed through print(), Qt's message functions or std::cout ends up in the log
 * as debug lines. The fixture installs the sink before any log exists, and each test starts the
 * log itself, so the time before it can be tested too. Results are read back from the log's memory
 * output.
 */
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/print_sink.h"

#include "support/app_test.h"
#include "support/wait.h"

#include <QThread>

#include <iostream>

namespace panel {
namespace {

class PrintSinkTest : public test::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        PrintSink::install();
    }
    // The sink comes off before the log it feeds is destroyed. Clearing the error handler drops
    // the one that refers to a test's local counter.
    void TearDown() override
    {
        PrintSink::uninstall();
        test::runTask(LogFactory::destroy());
        setErrorHandler({});
        AppTest::TearDown();
    }
    // Matches the end of an event's first line, since a label and time precede the text. The first
    // match decides: false means no such line, or one at another level.
    static bool logged(const QString& text)
    {
        for (const OutputEvent& event : LogFactory::memoryOutput()->events()) {
            if (event.lines.first().endsWith(text))
                return event.level == LogLevel::debug;
        }
        return false;
    }
};

TEST_F(PrintSinkTest, PrintedTextBeforeTheLogGoesToTheConsoleOnly)
{
    print(QStringLiteral("early text"));
    LogFactory::init(tempPath());
    // Starting the log must not bring in what was printed before it.
    EXPECT_FALSE(logged(QStringLiteral("early text")));
    print(QStringLiteral("later text"));
    EXPECT_TRUE(logged(QStringLiteral("later text")));
}

TEST_F(PrintSinkTest, QtMessagesAndCoutAreDebugLines)
{
    LogFactory::init(tempPath());
    qWarning("a Qt warning");
    qCritical("a Qt critical");
    std::cout << "printed with cout" << std::endl;
    EXPECT_TRUE(logged(QStringLiteral("a Qt warning")));
    EXPECT_TRUE(logged(QStringLiteral("a Qt critical")));
    EXPECT_TRUE(logged(QStringLiteral("printed with cout")));
}

TEST_F(PrintSinkTest, MessagesOfOtherThreadsArriveOnTheUiThread)
{
    LogFactory::init(tempPath());
    Qt::HANDLE deliveredOn = nullptr;
    const auto subscriber = NotifiableMemoryOutput::subscriber([&](const OutputEvent&) { deliveredOn = QThread::currentThreadId(); });
    LogFactory::memoryOutput()->addSubscriber(subscriber);
    QThread* worker = QThread::create([] { qInfo("from a worker"); });
    worker->start();
    // This blocks the test's thread until the worker ends, so the line is then awaited, not
    // expected at once.
    worker->wait();
    delete worker;
    EXPECT_TRUE(test::waitUntil([] { return logged(QStringLiteral("from a worker")); }));
    EXPECT_EQ(deliveredOn, QThread::currentThreadId());
    // The subscriber writes to a local, so it must go before the test returns.
    LogFactory::memoryOutput()->removeSubscriber(subscriber);
}

TEST_F(PrintSinkTest, QtWarningsAreNotErrors)
{
    LogFactory::init(tempPath());
    int reported = 0;
    setErrorHandler([&](const QString&, const QString&) { ++reported; });
    qWarning("just a warning");
    EXPECT_EQ(reported, 0);
}

} // namespace
} // namespace panel
