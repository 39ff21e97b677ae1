/*
 * Exercises the work that goes on behind the panel without a press: the periodic refresh of the
 * page on show, the keep-alive of the devices, and the triggers that listen for commands. The
 * tests open a configuration against local peers, start the work through home->running(), and
 * judge it by the bytes the peers received, the log lines and the toasts. Intervals of a
 * configuration are shortened to 50 ms for each second, while the timings set in a test are real
 * time. Tests that change a configuration after opening it must start the work again for the
 * change to count.
 */
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/trigger/trigger.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/notifiable_memory_output.h"
#include "panel_app/views/home/runtime/links/device_links.h"
#include "panel_app/views/home/runtime/periodic_timer.h"
#include "panel_app/views/home/runtime/running_configuration.h"

#include "modules/transmission/link_test_support.h"
#include "support/control_system.h"
#include "support/gear_device.h"
#include "support/local_peers.h"
#include "support/slow_peer_timings.h"
#include "support/telnet_server.h"
#include "views/home/home_test.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QUdpSocket>

#include <limits>

namespace panel {
namespace {

using test::LocalTcpPeer;
using test::runTask;
using test::waitUntil;
using namespace std::chrono_literals;

// Adds triggers and their senders to the home fixture. The peers are local objects of each test,
// so several tests set a null configuration at their end to stop the traffic while the peer still
// lives.
class HomeBackgroundWorkTest : public test::HomeTest {
protected:
    std::shared_ptr<Trigger> addTrigger(TouchConfig& config, Protocol protocol, quint16 port, const QString& ip = QStringLiteral("127.0.0.1"))
    {
        // Two steps for the device "tv", POWER and then INPUT. Tests that expect exactly these
        // bytes rely on this order, and others replace or extend the list.
        auto trigger = std::make_shared<Trigger>(Trigger::Options{
            .name = QStringLiteral("Lights"),
            .ip = ip,
            .port = port,
            .command = QStringLiteral("GO"),
            .protocol = protocol,
            .deviceCommandList = {{.device = QStringLiteral("tv"), .command = QStringLiteral("POWER")},
                {.device = QStringLiteral("tv"), .command = QStringLiteral("INPUT"), .delayTime = 2}},
        });
        // Filed under its own uuid, which is also the key to remove it by. The pointer returned is
        // the one in the configuration, so a test can edit the trigger after adding it.
        config.triggers.insert(trigger->uuid, trigger);
        return trigger;
    }

    bool triggerListening() const
    {
        // True for exactly one client that is connected. With two triggers it stays false, so a
        // test with more than one needs a condition of its own.
        const auto clients = home->links().triggerClients()->snapshot();
        return clients.size() == 1 && clients.first()->isConnected();
    }

    static void sendDatagram(const QString& from, quint16 port, const QByteArray& text)
    {
        QUdpSocket socket;
        // Binding to `from` sets the sender's address that the trigger sees; port 0 lets the
        // system choose a free one. That is how a test poses as another sender, such as 127.0.0.2.
        ASSERT_TRUE(socket.bind(QHostAddress(from), 0));
        ASSERT_EQ(socket.writeDatagram(text, QHostAddress::LocalHost, port), text.size());
    }
};

TEST_F(HomeBackgroundWorkTest, TheRefreshIntervalComesFromTheConfiguration)
{
    struct Case {
        std::optional<int> seconds;
        int interval;
        bool warned;
    };
    // The order of the cases counts: the one without a value looks for the warning about 0 and
    // must not find it, so it has to run before the case that logs it.
    for (const Case& c : {Case{std::nullopt, 30, false}, Case{10, 10, false}, Case{0, 30, true}, Case{-4, 30, true}}) {
        // -100 marks the case without a value in a failure message, as none of the cases uses that
        // number.
        SCOPED_TRACE(c.seconds.value_or(-100));
        // Brings the home to edit mode, as the assertion confirms. The second call, after the
        // configuration is set, leaves edit mode again, so the timer is made with the new
        // interval.
        home->onEditableChanged();
        ASSERT_TRUE(state->editable());
        auto config = std::make_shared<TouchConfig>();
        config->stateRefreshInterval = c.seconds;
        runTask(state->setConfig(config));
        home->onEditableChanged();
        ASSERT_TRUE(home->running().refreshTimer());
        // One second counts as 50 ms here: the default of 30 gives 1500 ms and 10 gives 500 ms.
        // The values 0 and -4 fall back to the default and are warned about.
        EXPECT_EQ(home->running().refreshTimer()->interval(), c.interval * 50);
        EXPECT_EQ(loggedContaining(QStringLiteral("The state refresh interval %1 is not above 0").arg(c.seconds.value_or(0)), LogLevel::warning),
            c.warned);
    }
}

TEST_F(HomeBackgroundWorkTest, TheRefreshTimerQueriesTheShownPageAndStopsWithTheConfiguration)
{
    LocalTcpPeer peer(LocalTcpPeer::answer("on"));
    auto button = std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButton::Options{.device = QStringLiteral("tv"),
        .setCommands = {QStringLiteral("SET")},
        .getCommand = QStringLiteral("GET"),
        .expResponses = {QStringLiteral("on")}});
    auto config = open({device(QStringLiteral("tv"), Protocol::tcp, peer.port())}, {page({element(button)})});
    // Set after the configuration was opened, so the timer has to be started again to take it up:
    // 4 gives a refresh each 200 ms.
    config->stateRefreshInterval = 4;
    home->running().startOrStopRefreshTimer();
    // Three queries, since one or two could come from showing the page and prove nothing about a
    // timer.
    ASSERT_TRUE(waitUntil([&] { return peer.received().count("GET\r\n") >= 3; }));
    EXPECT_EQ(button->status.value(), 0);
    // A refresh asks for the state and must never send the command that changes it.
    EXPECT_FALSE(peer.received().contains("SET"));

    runTask(state->setConfig(nullptr));
    EXPECT_TRUE(waitUntil([&] { return !home->running().refreshTimer(); }));
}

TEST_F(HomeBackgroundWorkTest, BehindADeviceThatAnswersLateOrNeverAPressWaitsOnlyForTheExchangeUnderWay)
{
    // Each query waits up to 300 ms for its reply; a refresh comes every 50 ms.
    Timings timings = Timings::current();
    // Real time, not shortened: this is how long a query to the silent device blocks the ones
    // behind it.
    timings.replyLimit = 300ms;
    Timings::set(timings);
    // Two ways to hold up the queue: a device that lets each query run into the reply limit, and
    // one that answers within it but slower than the refreshes come.
    struct Case {
        const char* device;
        LocalTcpPeer::Handler handler;
    };
    const Case cases[] = {
        {"never answers", LocalTcpPeer::silent()},
        {"answers with CR LF after 200 ms",
            [](QTcpSocket& socket, const QByteArray& chunk) {
                QPointer<QTcpSocket> target(&socket);
                // One chunk can hold several commands, so one reply is planned for each line end
                // in it. Otherwise the later queries would go unanswered and the case would turn
                // into the silent one.
                for (qsizetype line = chunk.count("\r\n"); line > 0; --line) {
                    // The socket is the context, which cancels the timer when it is destroyed, and
                    // the guarded pointer is checked once more before the write.
                    QTimer::singleShot(200ms, &socket, [target] {
                        if (target)
                            target->write("off\r\n");
                    });
                }
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        LocalTcpPeer peer(c.handler);
        constexpr int buttons = 8;
        QList<std::shared_ptr<TouchLayoutElement>> cells;
        for (int i = 0; i < buttons; ++i) {
            // Each button gets its own number in both commands, so the bytes at the peer tell
            // which press or query they belong to.
            cells << element(std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButton::Options{.device = QStringLiteral("tv"),
                .setCommands = {QStringLiteral("SET %1").arg(i)},
                .getCommand = QStringLiteral("GET %1").arg(i),
                .expResponses = {QStringLiteral("on")}}));
        }
        auto config = open({device(QStringLiteral("tv"), Protocol::tcp, peer.port())}, {page(cells)});
        config->stateRefreshInterval = 1;
        home->running().startOrStopRefreshTimer();
        // Counted as the lines come: the memory log keeps only the latest.
        qsizetype queuedCount = 0;
        qsizetype writtenCount = 0;
        // Two counts: a query is counted as queued when the panel announces it and as written when
        // its bytes go out. The difference is the number still waiting.
        const auto counting = NotifiableMemoryOutput::subscriber([&](const OutputEvent& event) {
            const QString& line = event.lines.first();
            queuedCount += line.contains(QLatin1StringView("Sending message `GET")) ? 1 : 0;
            // As the panel wrote them: the peer may not have read them all yet.
            writtenCount += line.contains(QLatin1StringView("[Write] GET")) ? 1 : 0;
        });
        LogFactory::memoryOutput()->addSubscriber(counting);
        // The subscriber refers to the local counters, so it must be gone before they are, also
        // when an ASSERT leaves the test early.
        const auto stopCounting = qScopeGuard([&] { LogFactory::memoryOutput()->removeSubscriber(counting); });
        const auto queued = [&] { return queuedCount; };
        const auto written = [&] { return writtenCount; };

        // Every button's query queued behind the one under way, and no more.
        ASSERT_TRUE(waitUntil([&] { return written() >= 1 && queued() - written() >= buttons - 1; }));
        // Each of the 8 buttons may have one query waiting and no second one. Without that limit,
        // a refresh each 50 ms against exchanges of 200 ms or more would let the queue grow
        // without end.
        EXPECT_LE(queued() - written(), buttons);

        // Read before the tap, so it counts the exchanges begun before the press and not those
        // that start because time goes on.
        const qsizetype writtenAtPress = written();
        // 8 / 2 is the button at index 4, hence the `SET 4` that is waited for.
        tap(cells[buttons / 2]);
        ASSERT_TRUE(waitUntil([&] { return peer.received().contains("SET 4\r\n"); }));
        // The press's bytes follow the exchange that was under way, and at
        // most one query that had waited its reply limit: no other query
        // that waited is written before them.
        const QByteArray beforePress = peer.received().left(peer.received().indexOf("SET 4\r\n"));
        // If three queries were written when the press came, at most four may stand before it at
        // the peer. A press put at the end of the queue would have up to eight more in front of
        // it.
        EXPECT_LE(beforePress.count("GET "), writtenAtPress + 1);
        // Ends the refresh and the link before this case's peer goes out of scope and the next
        // case opens its own.
        runTask(state->setConfig(nullptr));
    }
}

TEST_F(HomeBackgroundWorkTest, ARefreshLeavesOutAButtonWhoseLastQueryStillWaits)
{
    Timings timings = Timings::current();
    // Far longer than the test runs, so the first query is still waiting at each refresh that is
    // counted.
    timings.replyLimit = 60s;
    Timings::set(timings);
    LocalTcpPeer peer(LocalTcpPeer::silent());
    auto button = std::make_shared<SetAndGetTouchButton>(
        SetAndGetTouchButton::Options{.device = QStringLiteral("tv"), .getCommand = QStringLiteral("GET"), .expResponses = {QStringLiteral("on")}});
    qsizetype refreshes = 0;
    qsizetype queries = 0;
    // Subscribed before the configuration is opened, so that a query sent on opening is counted as
    // well.
    const auto counting = NotifiableMemoryOutput::subscriber([&](const OutputEvent& event) {
        const QString& line = event.lines.first();
        refreshes += line.contains(QLatin1StringView("Refreshing status for all")) ? 1 : 0;
        // The closing quote is part of the pattern, so a longer command that begins with GET is
        // not counted.
        queries += line.contains(QLatin1StringView("Sending message `GET`")) ? 1 : 0;
    });
    LogFactory::memoryOutput()->addSubscriber(counting);
    const auto stopCounting = qScopeGuard([&] { LogFactory::memoryOutput()->removeSubscriber(counting); });
    auto config = open({device(QStringLiteral("tv"), Protocol::tcp, peer.port())}, {page({element(button)})});
    config->stateRefreshInterval = 1;
    home->running().startOrStopRefreshTimer();

    // The device never answers: the first query waits for its limit, and
    // the refreshes meanwhile queue nothing behind it.
    ASSERT_TRUE(waitUntil([&] { return refreshes >= 6; }));
    // Checked in two places: one query announced in the log and one at the device. The log line
    // below shows that the refreshes did reach the button and left it out on purpose.
    EXPECT_EQ(queries, 1);
    EXPECT_EQ(peer.received(), QByteArray("GET\r\n"));
    EXPECT_TRUE(loggedContaining(QStringLiteral("still waits for its last refresh, this one is left out."), LogLevel::debug));
    runTask(state->setConfig(nullptr));
}

TEST_F(HomeBackgroundWorkTest, AStreamOfPressesNeverStarvesTheKeepAliveOrTheRefresh)
{
    // An amplifier that answers in 100 ms and drops a controller that has
    // sent no PING for 3 s; a keep-alive every 400 ms, a refresh every
    // 400 ms, a reply limit of 500 ms, and a press every 20 ms: five times
    // what the amplifier can answer, so presses are always waiting.
    Timings timings = Timings::current();
    timings.replyLimit = 500ms;
    Timings::set(timings);
    test::GearDevice amplifier;
    amplifier.answerLate(100ms);
    amplifier.dropSilent("PING", 3s);
    TouchDevice amp = device(QStringLiteral("amp"), Protocol::tcp, amplifier.port());
    amp.activateCommands = QStringLiteral("PING");
    // 8 seconds of the configuration become 400 ms here. The same holds for the refresh interval
    // set below.
    amp.survivalInterval = 8;
    auto volume = element(std::make_shared<SetOnlyTouchButton>(
        SetOnlyTouchButton::Options{.name = QStringLiteral("VOL+"), .devices = {QStringLiteral("amp")}, .commands = {QStringLiteral("VOL UP")}}));
    auto power = element(std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButton::Options{.device = QStringLiteral("amp"),
        .setCommands = {QStringLiteral("SET PWR ON")},
        .getCommand = QStringLiteral("GET PWR"),
        .expResponses = {QStringLiteral("PWR=ON")}}));
    auto config = open({amp}, {page({volume, power})});
    config->stateRefreshInterval = 8;
    home->running().startOrStopRefreshTimer();
    home->running().startKeepAlive();
    // The first PING shows that the link is up and the keep-alive runs. The lines are cleared
    // after it, so the counts below cover the time of the presses alone.
    ASSERT_TRUE(waitUntil([&] { return amplifier.lines().contains(QStringLiteral("PING")); }));

    amplifier.clearLines();
    QTimer presses;
    presses.setInterval(20ms);
    QObject::connect(&presses, &QTimer::timeout, [&] { tap(volume); });
    presses.start();
    // Longer than the 3 s after which the device drops a silent controller, so a keep-alive that
    // never got its turn would show as a drop. About 250 presses fall into this time, while
    // answers of 100 ms leave room for some 50 exchanges.
    test::processEventsFor(5s);
    presses.stop();
    const QStringList during = amplifier.lines();

    // The link held, and the keep-alive and the refresh went out between
    // the presses while presses still waited.
    EXPECT_EQ(amplifier.droppedCount(), 0);
    // In 5 s about 12 of each are due at 400 ms apart. The low bound of 2 asks that they get
    // through at all, and leaves room for a loaded machine.
    EXPECT_GE(during.count(QStringLiteral("PING")), 2);
    EXPECT_GE(during.count(QStringLiteral("GET PWR")), 2);
    EXPECT_GT(during.count(QStringLiteral("VOL UP")), 20);
    // A press went out after the last keep-alive, so that PING had not merely waited for the
    // presses to run dry.
    EXPECT_GE(during.lastIndexOf(QStringLiteral("VOL UP")), during.lastIndexOf(QStringLiteral("PING")));
    runTask(state->setConfig(nullptr));
}

TEST_F(HomeBackgroundWorkTest, KeepAliveSendsEachDevicesCommandAtItsInterval)
{
    LocalTcpPeer peer(LocalTcpPeer::answer("ok"));
    // Three devices share one peer, and one timer is expected: "tv" is complete, "blank" has a
    // command of white space alone, and "zero" has a command but an interval of 0, which is warned
    // about and starts nothing.
    TouchDevice alive = device(QStringLiteral("tv"), Protocol::tcp, peer.port());
    alive.activateCommands = QStringLiteral("PING");
    alive.survivalInterval = 1;
    TouchDevice blank = device(QStringLiteral("blank"), Protocol::tcp, peer.port());
    blank.activateCommands = QStringLiteral(" \t");
    TouchDevice zero = device(QStringLiteral("zero"), Protocol::tcp, peer.port());
    zero.activateCommands = QStringLiteral("PING");
    zero.survivalInterval = 0;
    open({alive, blank, zero});

    home->running().startKeepAlive();
    EXPECT_EQ(home->running().keepAliveTimerCount(), 1);
    EXPECT_TRUE(loggedContaining(QStringLiteral("The keep-alive interval 0 of the device dev-zero is not above 0"), LogLevel::warning));
    // Three of them, so that the timer is seen to repeat and not just to fire once.
    ASSERT_TRUE(waitUntil([&] { return peer.received().count("PING\r\n") >= 3; }));
    EXPECT_TRUE(loggedContaining(QStringLiteral("device-dev-tv:cmd:PING----time:1")));

    home->running().stopKeepAlive();
    // The timers go at once with the stop, while the configuration stays open.
    EXPECT_EQ(home->running().keepAliveTimerCount(), 0);
}

// Whether a log line of the command tagged by a button of that class holds `part`.
bool loggedFor(const QString& buttonClass, const QString& part)
{
    // Searches the events that the memory log still holds, so a line pushed out by later ones is
    // not found.
    for (const OutputEvent& event : LogFactory::memoryOutput()->events()) {
        // The lines of an event are joined, as the tag and the part looked for may stand on
        // different lines of it.
        const QString text = event.lines.join(QLatin1Char('\n'));
        // The bracket before the name and the bar behind it make the match the tag itself, not a
        // mention of the class elsewhere in the message.
        if (text.contains(QLatin1Char('(') + buttonClass + QStringLiteral(" | ")) && text.contains(part))
            return true;
    }
    return false;
}

TEST_F(HomeBackgroundWorkTest, AKeepAliveReplyIsNeverTakenForTheReplyOfTheNextCommand)
{
    // A device that answers each command late, each reply ended by its
    // quiet time: the keep-alive after 100 ms, the query after 400 ms.
    LocalTcpPeer peer([](QTcpSocket& socket, const QByteArray& chunk) {
        // Splitting at the line feed and trimming also removes the carriage return. The empty
        // piece behind the last line end is skipped, so it gets no reply.
        for (const QByteArray& line : chunk.split('\n')) {
            const QByteArray command = line.trimmed();
            if (command.isEmpty())
                continue;
            const bool ping = command == "PING";
            // The two delays set the trap: PONG arrives 100 ms after PING, when the query has long
            // been asked for. A query written at once would be waiting when PONG comes and would
            // take it as its own answer.
            QTimer::singleShot(ping ? 100ms : 400ms, &socket, [&socket, ping] { socket.write(ping ? "PONG" : "ON"); });
        }
    });
    Timings timings = Timings::current();
    timings.recordSecond = 300ms;
    Timings::set(timings);
    auto button = std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButton::Options{.device = QStringLiteral("tv"),
        .setCommands = {QStringLiteral("SET")},
        .getCommand = QStringLiteral("GET"),
        .expResponses = {QStringLiteral("ON")}});
    TouchDevice tv = device(QStringLiteral("tv"), Protocol::tcp, peer.port());
    tv.activateCommands = QStringLiteral("PING");
    tv.survivalInterval = 1;
    // Opened without a page, so no query of a button can go out before the keep-alive. The page is
    // added afterwards and shown at the chosen moment.
    auto config = open({tv});
    const auto shown = page({element(button)});
    config->pages << shown;
    home->running().startKeepAlive();

    ASSERT_TRUE(waitUntil([&] { return peer.received().contains("PING\r\n"); }));
    // Falls between the PING and its reply at 100 ms, so the page asks for its state while the
    // keep-alive's exchange is still open.
    test::processEventsFor(20ms);
    // Showing the page refreshes its set & get button.
    home->onPageSelected(shown);
    ASSERT_TRUE(waitUntil([&] { return loggedFor(QStringLiteral("SetAndGetTouchButton"), QStringLiteral("Get response")); }));
    EXPECT_TRUE(loggedFor(QStringLiteral("SetAndGetTouchButton"), QStringLiteral("Get response `ON`")));
    // The keep-alive is logged under the tag of a set-only button. Its reply standing there shows
    // that PONG went to the command that caused it.
    EXPECT_TRUE(loggedFor(QStringLiteral("SetOnlyTouchButton"), QStringLiteral("Get response `PONG`")));
    EXPECT_EQ(button->status.value(), 0);
    // The query was written only once the keep-alive's exchange had ended.
    EXPECT_TRUE(peer.received().startsWith("PING\r\nGET\r\n"));
    EXPECT_EQ(toastCount(), 0);
}

TEST_F(HomeBackgroundWorkTest, ADeviceThatNeverAnswersItsKeepAliveIsShown)
{
    LocalTcpPeer peer(LocalTcpPeer::silent());
    TouchDevice tv = device(QStringLiteral("tv"), Protocol::tcp, peer.port());
    tv.activateCommands = QStringLiteral("PING");
    tv.survivalInterval = 1;
    open({tv});
    home->running().startKeepAlive();

    // The ticks that come while it waits for its reply send nothing more.
    test::processEventsFor(1000ms);
    EXPECT_EQ(peer.received(), QByteArray("PING\r\n"));
    EXPECT_EQ(toastCount(), 0);
    // The message comes when the wait for the reply has run out, not at the first missed tick. The
    // texts are then compared by the first toast alone, as more may follow.
    ASSERT_TRUE(waitUntil([&] { return toastCount() >= 1; }));
    EXPECT_EQ(toastTexts().value(0), QStringLiteral("Failed to send message to 127.0.0.1:%1").arg(peer.port()));
}

TEST_F(HomeBackgroundWorkTest, ReplacingTheConfigurationEndsItsKeepAliveTriggersAndRefresh)
{
    LocalTcpPeer peer(LocalTcpPeer::answer("ok"));
    TouchDevice alive = device(QStringLiteral("tv"), Protocol::tcp, peer.port());
    alive.activateCommands = QStringLiteral("PING");
    alive.survivalInterval = 1;
    // Kept, because the same object is set again below: the test tells apart a configuration set
    // anew and another one put in its place.
    auto first = open({alive});
    addTrigger(*first, Protocol::udp, test::freeUdpPort());
    home->running().startKeepAlive();
    home->running().startOrStopRefreshTimer();
    // Waits for the trigger and the keep-alive to be at work, so that the checks below see them
    // end and not merely fail to start.
    ASSERT_TRUE(waitUntil([&] { return triggerListening() && peer.received().contains("PING\r\n"); }));

    // Settings change the open configuration in place: its work goes on.
    runTask(state->setConfig(first));
    EXPECT_EQ(home->running().keepAliveTimerCount(), 1);
    EXPECT_TRUE(home->running().refreshTimer());

    // A configuration without pages or devices holds nothing to start.
    runTask(state->setConfig(std::make_shared<TouchConfig>()));
    EXPECT_EQ(home->running().keepAliveTimerCount(), 0);
    EXPECT_FALSE(home->running().refreshTimer());
    // The trigger's client is still in the pool after the change but no longer connected. It
    // closes a little later than the timers end, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return !home->links().triggerClients()->snapshot().first()->isConnected(); }));
    // Counted after the change. The 300 ms that follow would hold six more intervals of the old
    // keep-alive.
    const qsizetype pings = peer.received().count("PING\r\n");
    test::processEventsFor(300ms);
    EXPECT_EQ(peer.received().count("PING\r\n"), pings);
}

TEST_F(HomeBackgroundWorkTest, AUdpTriggerRunsItsStepsForItsCommandFromItsAddress)
{
    LocalTcpPeer tv(LocalTcpPeer::answer("ok"));
    const quint16 port = test::freeUdpPort();
    auto config = open({device(QStringLiteral("tv"), Protocol::tcp, tv.port())});
    addTrigger(*config, Protocol::udp, port);
    home->running().startKeepAlive();
    ASSERT_TRUE(waitUntil([&] { return triggerListening(); }));

    // Another sender, another case, another command: nothing runs.
    sendDatagram(QStringLiteral("127.0.0.2"), port, "GO");
    sendDatagram(QStringLiteral("127.0.0.1"), port, "go");
    sendDatagram(QStringLiteral("127.0.0.1"), port, "GO ON");
    // An absence can only be shown by waiting. The log line checked below proves that the last
    // datagram did arrive, so the silence is not due to a loss on the way.
    test::processEventsFor(300ms);
    EXPECT_TRUE(tv.received().isEmpty());
    EXPECT_TRUE(loggedContaining(QStringLiteral("responseTrigger onReceived----: `GO ON`")));

    // The command as typed, and as senders end their lines.
    for (const QByteArray& receipt : {QByteArray("GO"), QByteArray("GO\n"), QByteArray(" GO\r\n\0", 6)}) {
        SCOPED_TRACE(receipt.toStdString());
        const QByteArray before = tv.received();
        sendDatagram(QStringLiteral("127.0.0.1"), port, receipt);
        // Compared as a whole with what was there before: both steps, in order and once each. A
        // second run would add bytes and break the equality in the next round.
        ASSERT_TRUE(waitUntil([&] { return tv.received() == before + "POWER\r\nINPUT\r\n"; }));
    }
    EXPECT_EQ(toastCount(), 0);
}

// A room scheduler or a control system ends its commands with CR LF.
TEST_F(HomeBackgroundWorkTest, TriggersHearACommandEndedByCrLf)
{
    LocalTcpPeer tv(LocalTcpPeer::answer("ok"));
    test::ControlSystem scheduler;
    const quint16 port = test::freeUdpPort();
    auto config = open({device(QStringLiteral("tv"), Protocol::tcp, tv.port())});
    // Command and steps are changed on the trigger after it was added but before startKeepAlive(),
    // so the clients start with these values.
    auto overTcp = addTrigger(*config, Protocol::tcp, scheduler.port());
    overTcp->command = QStringLiteral("MEETING START");
    overTcp->deviceCommandList = {{.device = QStringLiteral("tv"), .command = QStringLiteral("POWER")}};
    auto overUdp = addTrigger(*config, Protocol::udp, port);
    overUdp->command = QStringLiteral("MEETING END");
    overUdp->deviceCommandList = {{.device = QStringLiteral("tv"), .command = QStringLiteral("STANDBY")}};
    home->running().startKeepAlive();
    // Two triggers need this condition of their own, as triggerListening() accepts a single
    // client. The scheduler must also have taken the link, or its send would have no one to reach.
    ASSERT_TRUE(waitUntil([&] {
        const auto clients = home->links().triggerClients()->snapshot();
        return clients.size() == 2 && clients[0]->isConnected() && clients[1]->isConnected() && scheduler.connectedLinks() == 1;
    }));

    // Passed without a line end; the log line checked below shows that CR LF came with it.
    scheduler.send("MEETING START");
    ASSERT_TRUE(waitUntil([&] { return tv.received() == "POWER\r\n"; }));
    test::ControlSystem::sendDatagram(port, "MEETING END");
    // The whole text is compared, so it also shows that neither command set off the other trigger.
    ASSERT_TRUE(waitUntil([&] { return tv.received() == "POWER\r\nSTANDBY\r\n"; }));
    EXPECT_TRUE(loggedContaining(QStringLiteral("responseTrigger onReceived----: `MEETING START\\r\\n`")));
    EXPECT_EQ(toastCount(), 0);
}

// A restart keeps a trigger's client and gives it a new handler: the one
// before stops hearing, so a command starts its steps once.
TEST_F(HomeBackgroundWorkTest, ARestartedTriggerHearsItsCommandOnce)
{
    LocalTcpPeer tv(LocalTcpPeer::answer("ok"));
    const quint16 port = test::freeUdpPort();
    auto config = open({device(QStringLiteral("tv"), Protocol::tcp, tv.port())});
    addTrigger(*config, Protocol::udp, port);
    // Three starts in a row, each waited for, so a handler left over from an earlier one would
    // still be connected when the command comes.
    for (int start = 0; start < 3; ++start) {
        home->running().startKeepAlive();
        ASSERT_TRUE(waitUntil([&] { return triggerListening(); }));
    }
    ASSERT_EQ(home->links().triggerClients()->size(), 1);

    sendDatagram(QStringLiteral("127.0.0.1"), port, "GO");
    // Waiting for the first step makes sure that the datagram has been handled before the log is
    // counted.
    ASSERT_TRUE(waitUntil([&] { return tv.received().startsWith("POWER\r\n"); }));
    // Every handler hears a datagram in the same turn and logs it at once.
    qsizetype heard = 0;
    for (const OutputEvent& event : LogFactory::memoryOutput()->events())
        heard += event.lines.join(QLatin1Char('\n')).contains(QStringLiteral("responseTrigger onReceived----: `GO`")) ? 1 : 0;
    // Three handlers still listening would have logged the same datagram three times.
    EXPECT_EQ(heard, 1);
}

TEST_F(HomeBackgroundWorkTest, AFloodOfATriggersCommandStartsABoundedNumberOfSequencesAndPressesStillGoOut)
{
    Timings timings = Timings::current();
    // The TV never answers, so each step sent to it lasts for this limit and the sequences stay
    // under way while the flood arrives.
    timings.replyLimit = 300ms;
    Timings::set(timings);
    LocalTcpPeer tv(LocalTcpPeer::silent());
    LocalTcpPeer projector(LocalTcpPeer::answer("ok\r\n"));
    const quint16 port = test::freeUdpPort();
    // Aimed at a second device that does answer, so the press shows whether the flood holds up the
    // rest of the panel.
    const auto pressCell = element(std::make_shared<SetOnlyTouchButton>(
        SetOnlyTouchButton::Options{.devices = {QStringLiteral("projector")}, .commands = {QStringLiteral("LAMP ON")}}));
    auto config = open({device(QStringLiteral("tv"), Protocol::tcp, tv.port()), device(QStringLiteral("projector"), Protocol::tcp, projector.port())},
        {page({pressCell})});
    addTrigger(*config, Protocol::udp, port);
    home->running().startKeepAlive();
    ASSERT_TRUE(waitUntil([&] { return triggerListening(); }));
    qsizetype started = 0;
    // POWER is the first step of the trigger, so each count stands for one sequence begun, however
    // far it gets afterwards.
    const auto counting = NotifiableMemoryOutput::subscriber(
        [&](const OutputEvent& event) { started += event.lines.first().contains(QLatin1StringView("Sending message `POWER`")) ? 1 : 0; });
    LogFactory::memoryOutput()->addSubscriber(counting);
    const auto stopCounting = qScopeGuard([&] { LogFactory::memoryOutput()->removeSubscriber(counting); });

    QUdpSocket flooder;
    ASSERT_TRUE(flooder.bind(QHostAddress::LocalHost, 0));
    constexpr int receipts = 3000;
    for (int i = 0; i < receipts; ++i) {
        flooder.writeDatagram("GO", QHostAddress::LocalHost, port);
        // Now and then the panel reads, so that few datagrams are lost on the way.
        if (i % 100 == 0)
            QCoreApplication::processEvents();
    }
    // Read in the order sent: once a mark is in, the flood is read (or was
    // dropped on the way, as the link reads a bounded amount a second).
    const auto markRead = [&] { return loggedContaining(QStringLiteral("responseTrigger onReceived----: `END`")); };
    // The mark itself can be lost, so it is sent up to 50 times with a wait of 200 ms, some 10 s
    // in all. It must not be the trigger's command, or it would ask for a sequence of its own.
    for (int attempt = 0; attempt < 50 && !markRead(); ++attempt) {
        flooder.writeDatagram("END", QHostAddress::LocalHost, port);
        waitUntil(markRead, 200ms);
    }
    ASSERT_TRUE(markRead());

    tap(pressCell);
    // A limit of 1 s of its own: the press has to go out soon, not after the sequences to the
    // silent TV have run their course.
    EXPECT_TRUE(waitUntil([&] { return projector.received().contains("LAMP ON\r\n"); }, 1s));
    ASSERT_TRUE(waitUntil([&] { return started >= 4; }));
    // Of up to 3000 receipts, four start a sequence. The count is checked again after the warning
    // has come, when no late fifth one may have been added.
    EXPECT_EQ(started, 4);
    ASSERT_TRUE(waitUntil([&] { return loggedContaining(QStringLiteral("The trigger Lights received its command "), LogLevel::warning); }));
    EXPECT_EQ(started, 4);
}

TEST_F(HomeBackgroundWorkTest, ATcpTriggerConnectsOutAndAFailedStepDoesNotStopTheNext)
{
    LocalTcpPeer tv(LocalTcpPeer::answer("ok"));
    // The controller is the listening side: the trigger connects out to its port and then waits
    // for the command on that link.
    LocalTcpPeer controller(LocalTcpPeer::silent());
    auto config = open({device(QStringLiteral("tv"), Protocol::tcp, tv.port())});
    auto trigger = addTrigger(*config, Protocol::tcp, controller.port());
    // Put in front of the two usual steps and aimed at a device the configuration lacks, so the
    // failure comes before the steps that must still run.
    trigger->deviceCommandList.prepend({.device = QStringLiteral("gone"), .command = QStringLiteral("X")});
    home->running().startKeepAlive();
    // Both ends are checked: the trigger may count itself connected before the peer has taken the
    // link, and first() needs at least one entry.
    ASSERT_TRUE(waitUntil([&] { return triggerListening() && !controller.openClients().isEmpty(); }));

    controller.openClients().first()->write("GO");
    ASSERT_TRUE(waitUntil([&] { return tv.received() == "POWER\r\nINPUT\r\n"; }));
    // Exactly one toast, for the failed step; the other two steps went through without a message.
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("Can't send message to an unknown device.")});
}

TEST_F(HomeBackgroundWorkTest, EditedTriggersGetNewClientsAndRemovedOnesLoseTheirs)
{
    LocalTcpPeer tv(LocalTcpPeer::answer("ok"));
    const quint16 firstPort = test::freeUdpPort();
    auto config = open({device(QStringLiteral("tv"), Protocol::tcp, tv.port())});
    auto trigger = addTrigger(*config, Protocol::udp, firstPort);
    home->running().startKeepAlive();
    ASSERT_TRUE(waitUntil([&] { return triggerListening(); }));
    // Kept for comparison: whether a client was replaced is told by its identity, as a connected
    // client alone could be the old one.
    const auto firstClient = home->links().triggerClients()->snapshot().first();

    // Restarting with the same settings keeps the client.
    home->running().startKeepAlive();
    ASSERT_TRUE(waitUntil([&] { return triggerListening(); }));
    EXPECT_EQ(home->links().triggerClients()->snapshot().first(), firstClient);

    const quint16 secondPort = test::freeUdpPort();
    // Edited in the open configuration. It takes effect with the next start, which finds that the
    // client no longer fits the trigger.
    trigger->port = secondPort;
    home->running().startKeepAlive();
    // Both conditions are needed, since for a moment the old client could still be the connected
    // one.
    ASSERT_TRUE(waitUntil([&] { return triggerListening() && home->links().triggerClients()->snapshot().first() != firstClient; }));
    sendDatagram(QStringLiteral("127.0.0.1"), secondPort, "GO");
    ASSERT_TRUE(waitUntil([&] { return tv.received().startsWith("POWER\r\n"); }));

    // releaseAllResource closes the trigger clients but keeps them.
    runTask(home->releaseAllResource());
    EXPECT_EQ(home->links().triggerClients()->size(), 1);
    EXPECT_FALSE(home->links().triggerClients()->snapshot().first()->isConnected());

    // Removed by its uuid, the key addTrigger() filed it under. The next start then drops the
    // client that has no trigger any more.
    config->triggers.remove(trigger->uuid);
    home->running().startKeepAlive();
    EXPECT_TRUE(home->links().triggerClients()->isEmpty());
}

// A trigger's link whose login is refused is shown like a device's and
// leaves its pool, so that the next start makes it anew: tried again every
// pause, a wrong password would lock the account.
TEST_F(HomeBackgroundWorkTest, ATriggerLinkWhoseLoginIsRefusedIsShownAndDropped)
{
    const test::TelnetServer server;
    // Without a telnet server on the machine there is nothing to refuse a login, so the test is
    // skipped with the reason and does not fail.
    if (!server.isRunning())
        GTEST_SKIP() << "telnet server: " << server.errorText().toStdString();
    // telnetd refuses the login late on a loaded machine.
    test::giveSlowPeersTime();
    Timings timings = Timings::current();
    timings.toastShowTime = 400ms;
    timings.replyLimit = test::slowMachineLimit;
    // Short, so that a link that did try again would do so soon and leave the "opens again" line
    // that the last check rules out.
    timings.triggerReopen = 100ms;
    Timings::set(timings);
    auto config = open({});
    auto trigger = addTrigger(*config, Protocol::telnet, server.port());
    trigger->username = QStringLiteral("admin");
    trigger->password = QStringLiteral("wrong");
    home->running().startKeepAlive();
    // Among the toasts of what an earlier test may have left running.
    const QString refused = QStringLiteral("Failed to log in to 127.0.0.1:%1").arg(server.port());
    // Twice the limit for a slow machine. It looks for this text among the toasts instead of
    // expecting it to stand alone.
    ASSERT_TRUE(waitUntil([&] { return toastTexts().contains(refused); }, 2 * test::slowMachineLimit));
    EXPECT_TRUE(home->links().triggerClients()->isEmpty());
    EXPECT_TRUE(loggedContaining(QStringLiteral(" Failed to log in to `127.0.0.1:%1`.").arg(server.port()), LogLevel::error));
    EXPECT_FALSE(loggedContaining(QStringLiteral("opens again")));
}

TEST_F(HomeBackgroundWorkTest, AnInvalidTriggerAddressIsShown)
{
    auto config = open({});
    // 300 is beyond the 255 that a part of an IPv4 address can hold. The address is refused before
    // a client is made, so the pool stays empty.
    addTrigger(*config, Protocol::udp, 7000, QStringLiteral("300.1.1.1"));
    home->running().startKeepAlive();
    ASSERT_TRUE(waitUntil([&] { return toastCount() == 1; }));
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("Can't send message to target device, the address is empty or invalid.")});
    EXPECT_TRUE(home->links().triggerClients()->isEmpty());
}

TEST(PeriodicTimerTest, APeriodBeyondWhatATimerCountsWaitsTheLongestItCan)
{
    // 4294968 s in int milliseconds wrapped to a 704 ms period.
    QObject context;
    // Both are more than an int can count in milliseconds. The first, less 2^32 = 4294967296,
    // leaves 704; the second is just 353 above the largest int, 2147483647. Both must be held at
    // that largest value instead of wrapping.
    for (const std::chrono::milliseconds period : {std::chrono::milliseconds(4294968000LL), std::chrono::milliseconds(2147484000LL)}) {
        const std::unique_ptr<QTimer> timer = periodicTimer(period, &context, [] {});
        EXPECT_EQ(timer->interval(), std::numeric_limits<int>::max()) << period.count();
    }
    // A period that fits is left as it is: 30 s are 30000 ms.
    EXPECT_EQ(periodicTimer(30s, &context, [] {})->interval(), 30000);
}

} // namespace
} // namespace panel
