/*
 * Checks how an address becomes a ping command line and how a run of the system's ping reports
 * back. The argument case needs no ping program, while the others skip themselves when it is
 * missing. runPing drives one run through the event loop and gathers its event texts and its
 * outcome, which the loopback cases then judge. The unanswered case changes the network interface
 * itself and so is bound to a test namespace.
 */
#include "panel_app/modules/transmission/icmp_pinger.h"

#include "support/app_test.h"
#include "support/wait.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

#include <memory>

namespace panel::test {
namespace {

TEST(IcmpPingerArguments, FourRequestsToThePlainDecimalAddressOrNone)
{
    struct Case {
        const char* ip;
        const char* target; // none: no run
    };
    for (const Case& c : {Case{"127.0.0.1", "127.0.0.1"}, Case{"01.0.0.1", "1.0.0.1"}, Case{"", nullptr}, Case{"1.2.3", nullptr},
             Case{"-c 1 127.0.0.1", nullptr}, Case{"localhost", nullptr}, Case{"256.0.0.1", nullptr}}) {
        SCOPED_TRACE(c.ip);
        const QStringList args = IcmpPinger::arguments(QString::fromLatin1(c.ip));
        if (!c.target) {
            EXPECT_TRUE(args.isEmpty());
            EXPECT_EQ(IcmpPinger().start(QString::fromLatin1(c.ip)), nullptr);
            continue;
        }
        // Four requests one second apart, each given two seconds for its answer, with numeric
        // output. The "--" ends the options, so what follows can only be read as the target.
        EXPECT_EQ(args, QStringList({"-n", "-c", "4", "-i", "1", "-W", "2", "-t", "255", "--", QString::fromLatin1(c.target)}));
    }
}

// Runs the system's ping to `ip`; the events and the outcome.
struct Outcome {
    QStringList events;
    // Stays empty when no run started or none finished in time, which is different from false, a
    // run that finished unanswered.
    std::optional<bool> answered;
};
Outcome runPing(const QString& ip)
{
    Outcome outcome;
    // Declared after outcome and so destroyed before it, as the connected lambdas hold a reference
    // to it.
    std::unique_ptr<PingRun> run = IcmpPinger().start(ip);
    if (!run)
        return outcome;
    QObject::connect(run.get(), &PingRun::event, [&outcome](const QString& text) { outcome.events << text; });
    QObject::connect(run.get(), &PingRun::finished, [&outcome](bool answered) { outcome.answered = answered; });
    // Four requests a second apart plus the last two-second wait take about 5 seconds, well within
    // this limit.
    waitUntil([&] { return outcome.answered.has_value(); }, std::chrono::milliseconds(15000));
    return outcome;
}

bool pingCanRun()
{
    return !QStandardPaths::findExecutable(IcmpPinger::program).isEmpty();
}

// Searches the event texts, so that a user without the right to send ICMP leads to a skip and not
// to a failure.
bool notPermitted(const Outcome& outcome)
{
    return outcome.events.join(QLatin1Char('\n')).contains(QStringLiteral("not permitted"), Qt::CaseInsensitive);
}

class IcmpPingerTest : public AppTest {};

TEST_F(IcmpPingerTest, TheLoopbackAddressAnswers)
{
    if (!pingCanRun())
        GTEST_SKIP() << "The system's ping (iputils-ping) is not installed.";
    const Outcome outcome = runPing(QStringLiteral("127.0.0.1"));
    if (notPermitted(outcome))
        GTEST_SKIP() << "ICMP echo is not permitted for this user here.";
    ASSERT_TRUE(outcome.answered.has_value());
    EXPECT_TRUE(*outcome.answered) << outcome.events.join(QLatin1Char('\n')).toStdString();
    // One answer is not enough here: all four requests must come back.
    EXPECT_TRUE(outcome.events.join(QLatin1Char('\n')).contains(QStringLiteral("4 received")))
        << outcome.events.join(QLatin1Char('\n')).toStdString();
}

TEST_F(IcmpPingerTest, StopEndsTheRunWithoutAnOutcome)
{
    if (!pingCanRun())
        GTEST_SKIP() << "The system's ping (iputils-ping) is not installed.";
    std::unique_ptr<PingRun> run = IcmpPinger().start(QStringLiteral("127.0.0.1"));
    ASSERT_NE(run, nullptr);
    QSignalSpy finished(run.get(), &PingRun::finished);
    bool sawEvent = false;
    QObject::connect(run.get(), &PingRun::event, [&sawEvent] { sawEvent = true; });
    // A finished run also ends the wait, so a ping that fails at once doesn't hold the case until
    // the limit.
    ASSERT_TRUE(waitUntil([&] { return sawEvent || !finished.isEmpty(); }));
    run->stop();
    processEventsFor(std::chrono::milliseconds(300));
    // The run may have finished before stop() was called, so one outcome is allowed; the second
    // wait checks that no other follows.
    EXPECT_LE(finished.size(), 1);
    const qsizetype before = finished.size();
    processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(finished.size(), before);
}

// Inside the test namespace with its loopback taken down, nothing answers.
class LoopbackDown {
public:
    LoopbackDown() { m_ok = run({"link", "set", "lo", "down"}); }
    // Linux drops an interface's routes when it goes down, so the broadcast route is added again
    // by hand. This has to follow the "up", since a route can't be added to an interface that is
    // down.
    ~LoopbackDown()
    {
        run({"link", "set", "lo", "up"});
        run({"route", "add", "255.255.255.255/32", "dev", "lo", "src", "127.0.0.1"});
    }
    bool ok() const { return m_ok; }

private:
    static bool run(const QStringList& args)
    {
        QProcess ip;
        ip.start(QStringLiteral("ip"), args);
        // A missing program, a run over 5 seconds, a crash and a non-zero exit code all count as
        // failure.
        return ip.waitForFinished(5000) && ip.exitStatus() == QProcess::NormalExit && ip.exitCode() == 0;
    }
    bool m_ok = false;
};

class IcmpPingerNetns : public AppTest {};

TEST_F(IcmpPingerNetns, NoAnswerEndsUnanswered)
{
    // Has to stay ahead of LoopbackDown: outside the namespace that would take down the machine's
    // own loopback.
    if (qEnvironmentVariable("VELMORA_TEST_NETNS") != QStringLiteral("1"))
        GTEST_SKIP() << "Runs only inside the test network namespace.";
    if (!pingCanRun())
        GTEST_SKIP() << "The system's ping (iputils-ping) is not installed.";
    // Lives to the end of the case, so the loopback comes back on every way out, skips and failed
    // assertions included.
    const LoopbackDown down;
    if (!down.ok())
        GTEST_SKIP() << "The loopback interface of the namespace can't be taken down.";
    const Outcome outcome = runPing(QStringLiteral("127.0.0.1"));
    // The run has to finish and say so; an outcome that never came would not count as unanswered.
    ASSERT_TRUE(outcome.answered.has_value());
    EXPECT_FALSE(*outcome.answered) << outcome.events.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace panel::test
