#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"

#include "panel_app/app/source_and_sink_bindings.h"
#include "panel_app/domain/value/enum_names.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/notifiable_memory_output.h"
#include "panel_app/views/home/runtime/links/device_links.h"
#include "panel_app/views/home/runtime/running_configuration.h"

#include "support/gear_console.h"
#include "support/gear_device.h"
#include "support/local_peers.h"
#include "views/home/runtime/runtime_test.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>

namespace panel {
namespace {

using test::GearConsole;
using test::GearDevice;
using test::LocalUdpPeer;
using test::runTask;
using test::waitUntil;
using namespace std::chrono_literals;

// The panel's buttons against a device that answers as real gear does:
// every reply ends in CR LF, some come late, routes change elsewhere too.
class GearRepliesTest : public test::RuntimeTest {
protected:
    static std::shared_ptr<SourceTouchButton> source(const char* name, const char* input)
    {
        return std::make_shared<SourceTouchButton>(SourceTouchButton::Options{.name = QString::fromUtf8(name), .value = QString::fromUtf8(input)});
    }
    // A screen on output `output` of the switcher "g".
    static std::shared_ptr<SinkTouchButton> sink(const char* name, const QString& output)
    {
        return std::make_shared<SinkTouchButton>(SinkTouchButton::Options{
            .name = QString::fromUtf8(name),
            .device = QStringLiteral("g"),
            .getCommand = QStringLiteral("GET ") + output,
            .expResponse = output + QStringLiteral("=$SRC"),
            .setCommand = QStringLiteral("SET %1 $SRC").arg(output),
            .setNullCommand = QStringLiteral("CLR ") + output,
        });
    }
    TouchDevice gearDevice(const GearDevice& gear) const { return device(QStringLiteral("g"), Protocol::tcp, gear.port()); }

    // Whether the sink shows the source (none: unbound).
    static bool shows(const SinkTouchButton& sink, const std::shared_ptr<SourceTouchButton>& source)
    {
        return source ? sink.source.value().refersTo(source.get()) : sink.source.value().isEmpty();
    }
    static qsizetype clears(const GearDevice& gear)
    {
        return std::count_if(gear.lines().begin(), gear.lines().end(), [](const QString& line) { return line.startsWith(QStringLiteral("CLR")); });
    }
    // The routes written to the switcher, set and set-null commands, oldest first.
    static QStringList writes(const GearDevice& gear)
    {
        QStringList written;
        for (const QString& line : gear.lines()) {
            if (line.startsWith(QStringLiteral("SET")) || line.startsWith(QStringLiteral("CLR")))
                written << line;
        }
        return written;
    }
    // Whether every sink shows the input the switcher routes its output to
    // (`outputs`: the sinks' outputs in order), unbound where that is none
    // of the sources.
    static bool showTheSwitcher(const GearDevice& gear, const QList<std::shared_ptr<SinkTouchButton>>& sinks,
        const QList<std::shared_ptr<SourceTouchButton>>& sources)
    {
        for (qsizetype k = 0; k < sinks.size(); ++k) {
            const QByteArray input = gear.value(QStringLiteral("OUT%1").arg(k + 1).toUtf8());
            std::shared_ptr<SourceTouchButton> expected;
            for (const auto& each : sources)
                expected = each->value.toUtf8() == input ? each : expected;
            if (!shows(*sinks[k], expected))
                return false;
        }
        return true;
    }
    void SetUp() override
    {
        RuntimeTest::SetUp();
        // Every log line from here on, as the memory log keeps only the latest.
        logCounting = NotifiableMemoryOutput::subscriber([this](const OutputEvent& event) { logLines << event.lines.first(); });
        LogFactory::memoryOutput()->addSubscriber(logCounting);
    }
    void TearDown() override
    {
        LogFactory::memoryOutput()->removeSubscriber(logCounting);
        RuntimeTest::TearDown();
    }
    // How many log lines so far hold `part`.
    qsizetype loggedCount(const QString& part) const
    {
        return std::count_if(logLines.begin(), logLines.end(), [&part](const QString& line) { return line.contains(part); });
    }
    // Refreshes every two record seconds (100 ms).
    void refreshOften(TouchConfig& config)
    {
        config.stateRefreshInterval = 2;
        runtime->running().startOrStopRefreshTimer();
    }
    // Waits for `count` more refreshes than have started so far.
    bool refreshesPass(int count)
    {
        const QString refreshing = QStringLiteral("Refreshing status for all");
        const qsizetype until = loggedCount(refreshing) + count;
        return waitUntil([&] { return loggedCount(refreshing) >= until; });
    }

    NotifiableMemoryOutput::Subscriber logCounting;
    QStringList logLines;

    // Waits until the device has been quiet a while: the refresh of a
    // newly shown page has been answered.
    static void settle(GearDevice& gear)
    {
        qsizetype seen = -1;
        while (seen != gear.lines().size()) {
            seen = gear.lines().size();
            test::processEventsFor(150ms);
        }
        gear.clearLines();
    }
};

TEST_F(GearRepliesTest, ASetAndGetButtonASinkAndAGetOnlyButtonReadRepliesThatEndInCrLf)
{
    GearDevice gear;
    gear.setValue("PWR", "OFF");
    auto power = std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButton::Options{
        .device = QStringLiteral("g"),
        .name = QStringLiteral("Power"),
        .setCommands = {QStringLiteral("SET PWR ON"), QStringLiteral("SET PWR OFF")},
        .getCommand = QStringLiteral("GET PWR"),
        .expResponses = {QStringLiteral("PWR=ON"), QStringLiteral("PWR=OFF")},
    });
    auto pc = source("PC", "IN2");
    auto screen = sink("Screen", QStringLiteral("OUT1"));
    auto reading = std::make_shared<GetOnlyTouchButton>(
        GetOnlyTouchButton::Options{.device = QStringLiteral("g"), .message = QStringLiteral("$GO1"), .commands = {QStringLiteral("GET PWR")}});
    const auto powerCell = element(power);
    const auto pcCell = element(pc);
    const auto screenCell = element(screen);
    const auto readingCell = element(reading);
    open({gearDevice(gear)}, {page({powerCell, pcCell, screenCell, readingCell})});
    ASSERT_TRUE(waitUntil([&] { return power->status.value() == 1; }));
    settle(gear);

    press(powerCell);
    ASSERT_TRUE(waitUntil([&] { return power->status.value() == 0; }));
    EXPECT_EQ(gear.value("PWR"), "ON");
    // The log shows the reply as it came.
    EXPECT_TRUE(loggedContaining(QStringLiteral("Get response `PWR=ON\\r\\n`")));

    press(pcCell);
    press(screenCell);
    ASSERT_TRUE(waitUntil([&] { return gear.lines().contains(QStringLiteral("GET OUT1")); }));
    test::processEventsFor(200ms);
    EXPECT_EQ(gear.value("OUT1"), "IN2");
    EXPECT_FALSE(gear.lines().contains(QStringLiteral("CLR OUT1")));
    EXPECT_TRUE(screen->source.value().refersTo(pc.get()));
    EXPECT_TRUE(loggedContaining(QStringLiteral("(TouchButtonType.sink | Screen) status is: true.")));

    // A get-only button shows the reply as received.
    press(readingCell);
    ASSERT_TRUE(waitUntil([&] { return reading->reply.value().has_value(); }));
    EXPECT_EQ(reading->reply.value(), QStringLiteral("PWR=ON\r\n"));
    EXPECT_EQ(noticeCount(), 0);
}

TEST_F(GearRepliesTest, ASettlingDisplayThatAlreadyAnswersItsStateIsSentNothing)
{
    GearDevice gear;
    gear.setValue("PWR", "ON");
    TouchDevice display = gearDevice(gear);
    display.category = DeviceCategory::dorP4;
    auto power = std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButton::Options{
        .device = QStringLiteral("g"),
        .setCommands = {QStringLiteral("SET PWR ON")},
        .getCommand = QStringLiteral("GET PWR"),
        .expResponses = {QStringLiteral("PWR=ON"), QString()},
    });
    const auto cell = element(power);
    open({display}, {page({cell})});
    ASSERT_TRUE(waitUntil([&] { return power->status.value() == 0; }));
    settle(gear);
    power->status.set(SetAndGetTouchButton::unknownStatus);

    press(cell);
    ASSERT_TRUE(waitUntil([&] { return power->status.value() == 0; }));
    test::processEventsFor(300ms);
    EXPECT_EQ(gear.lines(), QStringList{QStringLiteral("GET PWR")});
}

TEST_F(GearRepliesTest, AReplyThatTricklesInIsReadWhole)
{
    GearDevice gear;
    gear.setValue("PWR", "OFF");
    gear.answerSlowly(20ms);
    auto power = std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButton::Options{
        .device = QStringLiteral("g"),
        .getCommand = QStringLiteral("GET PWR"),
        .expResponses = {QStringLiteral("PWR=ON"), QStringLiteral("PWR=OFF")},
    });
    open({gearDevice(gear)}, {page({element(power)})});

    EXPECT_TRUE(waitUntil([&] { return power->status.value() == 1; }));
    EXPECT_TRUE(loggedContaining(QStringLiteral("Get response `PWR=OFF\\r\\n`")));
}

// An all-in-one scene: a source, then sinks after their delays.
struct SceneCase {
    const char* name;
    QList<int> delays;
    int sinks;
};

void PrintTo(const SceneCase& c, std::ostream* os)
{
    *os << c.name;
}

class GearSceneTest : public GearRepliesTest, public testing::WithParamInterface<SceneCase> {};

TEST_P(GearSceneTest, TheSourceItSelectsIsHeldForTheMembersAfterIt)
{
    const SceneCase& c = GetParam();
    GearDevice gear;
    auto pc = source("PC", "IN2");
    QList<std::shared_ptr<SinkTouchButton>> screens;
    QList<std::shared_ptr<TouchLayoutElement>> members{element(pc)};
    for (int k = 1; k <= c.sinks; ++k) {
        screens << sink("Screen", QStringLiteral("OUT%1").arg(k));
        members << element(screens.last());
    }
    auto scene = std::make_shared<AllInOneTouchButton>(
        AllInOneTouchButton::Options{.name = QStringLiteral("Meeting"), .touchLayoutElements = members, .delayTimes = c.delays});
    const auto sceneCell = element(scene);
    QList<std::shared_ptr<TouchLayoutElement>> cells = members;
    cells << sceneCell;
    open({gearDevice(gear)}, {page(cells)});
    settle(gear);

    press(sceneCell);
    EXPECT_TRUE(loggedContaining(QStringLiteral("Tap a TouchButtonType.allInOne button: #")));
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(screens.begin(), screens.end(), [&](const auto& screen) { return screen->source.value().refersTo(pc.get()); })
            && gear.lines().count(QStringLiteral("GET OUT%1").arg(c.sinks)) > 0;
    }));
    test::processEventsFor(300ms);
    for (int k = 1; k <= c.sinks; ++k)
        EXPECT_EQ(gear.value(QStringLiteral("OUT%1").arg(k).toUtf8()), "IN2") << k;
    EXPECT_FALSE(gear.lines().join(QLatin1Char('\n')).contains(QStringLiteral("CLR")));
    EXPECT_EQ(runtime->heldSource().button(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Scenes, GearSceneTest,
    testing::Values(SceneCase{"AtOnce", {0, 0}, 1}, SceneCase{"ASinkASecondLater", {0, 1}, 1}, SceneCase{"TwoSinksOneAfterTheOther", {0, 1, 1}, 2}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(GearRepliesTest, ARouteTheUserMakesAgainToTheSameSourceWhileAQueryWaitsHolds)
{
    GearDevice gear;
    auto pc = source("PC", "IN2");
    auto screen = sink("Screen", QStringLiteral("OUT1"));
    const auto pcCell = element(pc);
    const auto screenCell = element(screen);
    const auto shown = page({pcCell, screenCell});
    open({gearDevice(gear)}, {page({}, QStringLiteral("Other")), shown});
    show(shown);
    press(pcCell);
    press(screenCell);
    ASSERT_TRUE(waitUntil([&] { return gear.lines().contains(QStringLiteral("GET OUT1")); }));
    settle(gear);
    ASSERT_TRUE(shows(*screen, pc));
    // Changed at the switcher's front panel; the answers come late.
    gear.setValue("OUT1", "IN9");
    gear.answerLate(600ms);
    // Showing the page again asks the sink's route.
    show(runtime->links().openConfig()->pages.first());
    show(shown);
    ASSERT_TRUE(waitUntil([&] { return gear.lines().contains(QStringLiteral("GET OUT1")); }));

    // The user routes the screen to PC anew while that query waits.
    const QString status = QStringLiteral("(TouchButtonType.sink | Screen) status is: ");
    const qsizetype statusBefore = loggedCount(status);
    press(pcCell);
    press(screenCell);
    ASSERT_TRUE(waitUntil([&] { return gear.lines().count(QStringLiteral("GET OUT1")) >= 2; }));
    // The press's own answer has come.
    ASSERT_TRUE(waitUntil([&] { return loggedCount(status) > statusBefore; }));
    settle(gear);
    EXPECT_EQ(gear.value("OUT1"), "IN2");
    EXPECT_EQ(clears(gear), 0);
    EXPECT_TRUE(shows(*screen, pc));
    EXPECT_TRUE(loggedContaining(QStringLiteral("was routed anew while its state was asked: the answer is dropped."), LogLevel::debug));
}

TEST_F(GearRepliesTest, ARouteMadeElsewhereIsShownAndSurvivesTheRefreshesAndAPageChange)
{
    GearDevice gear;
    // Wireless on the projector, routed at the switcher's front panel.
    gear.setValue("OUT1", "IN4");
    auto pc = source("PC", "IN2");
    auto wireless = source("Wireless", "IN4");
    auto projector = sink("Projector", QStringLiteral("OUT1"));
    const auto slide = page({element(pc), element(wireless), element(projector)}, QStringLiteral("Slide"));
    const auto room = page({}, QStringLiteral("Room"));
    auto config = open({gearDevice(gear)}, {slide, room});
    refreshOften(*config);

    ASSERT_TRUE(waitUntil([&] { return shows(*projector, wireless); }));
    ASSERT_TRUE(refreshesPass(10));
    show(room);
    show(slide);
    ASSERT_TRUE(refreshesPass(2));
    EXPECT_TRUE(shows(*projector, wireless));
    EXPECT_EQ(gear.value("OUT1"), "IN4");

    // Another panel routes PC there: it shows within a refresh or two.
    gear.setValue("OUT1", "IN2");
    EXPECT_TRUE(waitUntil([&] { return shows(*projector, pc); }));
    // Unrouted elsewhere, or routed to an input the page does not offer.
    for (const QByteArray& input : {QByteArray(), QByteArray("IN7")}) {
        gear.setValue("OUT1", input);
        EXPECT_TRUE(waitUntil([&] { return shows(*projector, nullptr); })) << input.toStdString();
    }
    gear.setValue("OUT1", "IN4");
    EXPECT_TRUE(waitUntil([&] { return shows(*projector, wireless); }));
    EXPECT_EQ(clears(gear), 0);
    EXPECT_FALSE(gear.lines().join(QLatin1Char('\n')).contains(QStringLiteral("SET")));
}

TEST_F(GearRepliesTest, RoutesChangedFromOutsideBetweenRefreshesNeverSendASetNull)
{
    GearDevice gear;
    const QList<std::shared_ptr<SourceTouchButton>> sources{source("PC", "IN1"), source("Camera", "IN2"), source("Wireless", "IN3")};
    QList<std::shared_ptr<SinkTouchButton>> sinks;
    QList<std::shared_ptr<TouchLayoutElement>> cells;
    for (const auto& each : sources)
        cells << element(each);
    for (int k = 1; k <= 4; ++k) {
        sinks << sink("Screen", QStringLiteral("OUT%1").arg(k));
        cells << element(sinks.last());
    }
    auto config = open({gearDevice(gear)}, {page(cells)});
    refreshOften(*config);
    // What the switcher says each output shows; none: nothing.
    const auto showsTheSwitcher = [&] {
        for (int k = 0; k < sinks.size(); ++k) {
            const QByteArray input = gear.value(QStringLiteral("OUT%1").arg(k + 1).toUtf8());
            std::shared_ptr<SourceTouchButton> expected;
            for (const auto& each : sources)
                expected = each->value.toUtf8() == input ? each : expected;
            if (!shows(*sinks[k], expected))
                return false;
        }
        return true;
    };

    // The other panel of the room (and its scheduler) routes between this
    // panel's refreshes.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        for (int k = 0; k < sinks.size(); ++k) {
            const int input = (round + k) % 4;
            gear.setValue(QStringLiteral("OUT%1").arg(k + 1).toUtf8(), input == 3 ? QByteArray() : sources[input]->value.toUtf8());
        }
        EXPECT_TRUE(waitUntil(showsTheSwitcher));
    }
    // A stray line (a route change announced unasked) while a query waits
    // costs that answer at most, and nothing is written.
    gear.holdAnswers();
    ASSERT_TRUE(waitUntil([&] { return gear.heldCount() == 1; }));
    gear.announce("OUT2=IN3");
    gear.holdAnswers(false);
    ASSERT_TRUE(gear.answerHeld());
    ASSERT_TRUE(refreshesPass(3));
    EXPECT_TRUE(waitUntil(showsTheSwitcher));
    EXPECT_EQ(clears(gear), 0);
    EXPECT_FALSE(gear.lines().join(QLatin1Char('\n')).contains(QStringLiteral("SET")));
}

// A switcher that gives no answer tells nothing about the route.
TEST_F(GearRepliesTest, AMissingAnswerKeepsTheRouteTheUserMade)
{
    struct Case {
        const char* device;
        bool closes;
        bool answers;
    };
    const Case cases[] = {
        {"closes after each answer", true, true},
        {"never answers", false, false},
        {"drops the link at each command", true, false},
    };
    Timings timings = Timings::current();
    timings.replyLimit = 400ms;
    Timings::set(timings);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        GearDevice gear;
        auto pc = source("PC", "IN2");
        auto laptop = source("Laptop", "IN3");
        auto screen = sink("Screen", QStringLiteral("OUT1"));
        const auto pcCell = element(pc);
        const auto laptopCell = element(laptop);
        const auto screenCell = element(screen);
        const auto shown = page({pcCell, laptopCell, screenCell});
        open({gearDevice(gear)}, {shown, page({}, QStringLiteral("Other"))});
        settle(gear);
        press(pcCell);
        press(screenCell);
        ASSERT_TRUE(waitUntil([&] { return gear.lines().contains(QStringLiteral("GET OUT1")); }));
        settle(gear);
        ASSERT_TRUE(shows(*screen, pc));
        gear.closeAfterEachAnswer(c.closes);
        gear.answerNever(!c.answers);

        const QString status = QStringLiteral("(TouchButtonType.sink | Screen) status is: ");
        const QString unanswered = QStringLiteral("(TouchButtonType.sink | Screen) got no answer");
        const qsizetype ended = loggedCount(status) + loggedCount(unanswered);
        press(laptopCell);
        press(screenCell);
        ASSERT_TRUE(waitUntil([&] { return loggedCount(status) + loggedCount(unanswered) > ended || clears(gear) > 0; }));
        // The refresh of a page change asks again.
        show(runtime->links().openConfig()->pages.last());
        show(shown);
        ASSERT_TRUE(waitUntil([&] { return loggedCount(status) + loggedCount(unanswered) > ended + 1 || clears(gear) > 0; }));
        settle(gear);
        EXPECT_EQ(clears(gear), 0);
        EXPECT_TRUE(shows(*screen, laptop));
        EXPECT_EQ(gear.value("OUT1"), "IN3");
        runTask(runtime->releaseAll());
    }
}

// Two queries of one button on a link: a refresh's query that waited
// behind a press's query is answered after it, and the newest reply wins.
TEST_F(GearRepliesTest, AReplyToAQuerySentBeforeTheNewestOneSetsNoStatus)
{
    GearDevice gear;
    gear.setValue("PWR", "OFF");
    gear.holdAnswers();
    auto lamp = std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButton::Options{.device = QStringLiteral("g"),
        .getCommand = QStringLiteral("GET LAMP"),
        .expResponses = {QStringLiteral("LAMP=")}});
    auto power = std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButton::Options{
        .device = QStringLiteral("g"),
        .name = QStringLiteral("Power"),
        .setCommands = {QStringLiteral("SET PWR ON"), QStringLiteral("SET PWR OFF")},
        .getCommand = QStringLiteral("GET PWR"),
        .expResponses = {QStringLiteral("PWR=ON"), QStringLiteral("PWR=OFF")},
    });
    const auto powerCell = element(power);
    Timings timings = Timings::current();
    timings.replyLimit = 10s;
    Timings::set(timings);
    // The refresh of the page: the lamp's query under way, the power's behind it.
    open({gearDevice(gear)}, {page({element(lamp), powerCell})});
    const auto answered
        = [&](const QStringList& lines) { return waitUntil([&] { return gear.lines() == lines && gear.heldCount() == 1; }) && gear.answerHeld(); };
    ASSERT_TRUE(answered({QStringLiteral("GET LAMP")}));
    ASSERT_TRUE(waitUntil([&] { return lamp->status.value() == 0; }));
    press(powerCell);
    // The press goes first: its set command, then its query.
    ASSERT_TRUE(answered({QStringLiteral("GET LAMP"), QStringLiteral("SET PWR ON")}));
    ASSERT_TRUE(answered({QStringLiteral("GET LAMP"), QStringLiteral("SET PWR ON"), QStringLiteral("GET PWR")}));
    ASSERT_TRUE(waitUntil([&] { return power->status.value() == 0; }));
    // Then the refresh's query, sent before the press's, answered after a
    // change made elsewhere: the newest reply has set the status.
    ASSERT_TRUE(waitUntil([&] { return gear.lines().count(QStringLiteral("GET PWR")) == 2 && gear.heldCount() == 1; }));
    gear.setValue("PWR", "OFF");
    ASSERT_TRUE(gear.answerHeld());
    ASSERT_TRUE(waitUntil([&] { return loggedContaining(QStringLiteral("Get response `PWR=OFF\\r\\n`")); }));
    // The press asks the page's other buttons after that reply: once the
    // lamp's answer is in, the refresh's reply has been handled.
    gear.setValue("LAMP", "ON");
    ASSERT_TRUE(waitUntil([&] { return gear.lines().count(QStringLiteral("GET LAMP")) == 2 && gear.answerHeld(); }));
    ASSERT_TRUE(waitUntil([&] { return lamp->status.value() == SetAndGetTouchButton::unknownStatus; }));
    EXPECT_EQ(power->status.value(), 0);
}

// A DSP names its prompt: the prompt is its whole line, and no reply keeps the name.
TEST_F(GearRepliesTest, ATelnetConsoleWithANamedPromptGivesRepliesWithoutIt)
{
    GearConsole dsp({.prompt = "DSP# "});
    dsp.setValue("MUTE1", "OFF");
    TouchDevice console = device(QStringLiteral("dsp"), Protocol::telnet, dsp.port());
    console.username = QStringLiteral("admin");
    console.password = QStringLiteral("secret");
    auto reading = std::make_shared<GetOnlyTouchButton>(GetOnlyTouchButton::Options{.device = QStringLiteral("dsp"),
        .message = QStringLiteral("Mic 1: $GO1"),
        .commands = {QStringLiteral("GET MUTE1")}});
    auto mute = std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButton::Options{
        .device = QStringLiteral("dsp"),
        .setCommands = {QStringLiteral("SET MUTE1 ON"), QStringLiteral("SET MUTE1 OFF")},
        .getCommand = QStringLiteral("GET MUTE1"),
        .expResponses = {QStringLiteral("MUTE1=ON"), QStringLiteral("MUTE1=OFF")},
    });
    const auto readingCell = element(reading);
    const auto muteCell = element(mute);
    open({console}, {page({readingCell, muteCell})});
    ASSERT_TRUE(waitUntil([&] { return mute->status.value() == 1; }));

    press(readingCell);
    ASSERT_TRUE(waitUntil([&] { return reading->reply.value().has_value(); }));
    EXPECT_EQ(reading->reply.value(), QStringLiteral("Mic 1: MUTE1=OFF"));
    press(muteCell);
    ASSERT_TRUE(waitUntil([&] { return mute->status.value() == 0; }));
    EXPECT_EQ(dsp.value("MUTE1"), "ON");
    EXPECT_EQ(noticeCount(), 0);
}

// A switch's console as it is: a notice before the login prompt, a banner
// after it in pieces, a configuration mode with a prompt of its own; and a
// projector's console that only echoes what it carries out. Every reply is
// clean, every command goes out, and nothing is reported.
TEST_F(GearRepliesTest, ConsolesWithBannersModesAndBareEchoesGiveCleanReplies)
{
    QByteArray banner;
    for (int line = 1; line <= 12; ++line)
        banner += line == 6 ? QByteArray("# Unauthorised access is prohibited #\r\n") : "Line " + QByteArray::number(line) + " of the terms.\r\n";
    const qsizetype split = banner.indexOf("# Unauth") + 5;
    GearConsole sw({.prompt = "SW-CORE-01# ",
        .userPrompt = "Username: ",
        .notice = "# Authorised access only #\r\nWelcome to SW-CORE-01\r\n",
        .banner = {banner.left(split), banner.mid(split)},
        .bannerGap = 400ms,
        .modePrompts = {{"conf t", "SW-CORE-01(config)# "}}});
    sw.setValue("PWR", "OFF");
    GearConsole projector({.prompt = "PJ# ", .answers = false});
    TouchDevice swDevice = device(QStringLiteral("sw"), Protocol::telnet, sw.port());
    TouchDevice pjDevice = device(QStringLiteral("pj"), Protocol::telnet, projector.port());
    for (TouchDevice* console : {&swDevice, &pjDevice}) {
        console->username = QStringLiteral("admin");
        console->password = QStringLiteral("secret");
    }
    auto reading = std::make_shared<GetOnlyTouchButton>(GetOnlyTouchButton::Options{.device = QStringLiteral("sw"),
        .message = QStringLiteral("Power: $GO1"),
        .commands = {QStringLiteral("GET PWR")}});
    auto configure = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.devices = {QStringLiteral("sw"), QStringLiteral("sw")},
        .commands = {QStringLiteral("conf t"), QStringLiteral("SET PWR ON")}});
    auto show = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.devices = {QStringLiteral("pj"), QStringLiteral("pj")},
        .commands = {QStringLiteral("PWR ON"), QStringLiteral("INPUT HDMI1")}});
    const auto readingCell = element(reading);
    const auto configureCell = element(configure);
    const auto showCell = element(show);
    open({swDevice, pjDevice}, {page({readingCell, configureCell, showCell})});

    press(showCell);
    EXPECT_TRUE(waitUntil([&] { return loggedCount(QStringLiteral("and answered nothing within")) == 2; }));
    EXPECT_EQ(projector.lines(), (QStringList{QStringLiteral("PWR ON"), QStringLiteral("INPUT HDMI1")}));

    press(readingCell);
    ASSERT_TRUE(waitUntil([&] { return reading->reply.value().has_value(); }));
    EXPECT_EQ(reading->reply.value(), QStringLiteral("Power: PWR=OFF"));
    press(configureCell);
    ASSERT_TRUE(waitUntil([&] { return sw.value("PWR") == "ON"; }));
    press(readingCell);
    EXPECT_TRUE(waitUntil([&] { return reading->reply.value() != QStringLiteral("Power: PWR=OFF"); }));
    EXPECT_EQ(reading->reply.value(), QStringLiteral("Power: PWR=ON"));

    EXPECT_EQ(sw.lines(),
        (QStringList{QStringLiteral("GET PWR"), QStringLiteral("conf t"), QStringLiteral("SET PWR ON"), QStringLiteral("GET PWR")}));
    EXPECT_EQ(noticeCount(), 0);
}

// A tap writes one route, the tapped sink's: a route the panel only saw (made
// at the switcher's front panel, by another panel, by a scheduler) is read
// again where it may have changed, never written back.
TEST_F(GearRepliesTest, ATapWritesOnlyTheTappedSinksRouteAndReadsTheOthers)
{
    GearDevice gear;
    // Routed at the front panel before the panel starts: its first refresh shows it.
    gear.setValue("OUT1", "IN1");
    auto pc = source("PC", "IN1");
    auto camera = source("Camera", "IN2");
    auto left = sink("Left", QStringLiteral("OUT1"));
    auto right = sink("Right", QStringLiteral("OUT2"));
    const auto pcCell = element(pc);
    const auto cameraCell = element(camera);
    const auto rightCell = element(right);
    open({gearDevice(gear)}, {page({pcCell, cameraCell, element(left), rightCell})});
    ASSERT_TRUE(waitUntil([&] { return shows(*left, pc) && shows(*right, nullptr); }));
    settle(gear);

    // The front panel routes the camera to the left screen; the panel has
    // not seen that yet when its person routes the PC to the right one.
    gear.setValue("OUT1", "IN2");
    press(pcCell);
    press(rightCell);
    ASSERT_TRUE(waitUntil([&] { return shows(*right, pc) && shows(*left, camera); }));
    // The right screen moves from the PC to the camera: the left one, seen
    // on both, is read again and stays.
    press(cameraCell);
    press(rightCell);
    ASSERT_TRUE(waitUntil([&] { return shows(*right, camera) && gear.lines().count(QStringLiteral("GET OUT1")) >= 2; }));
    // Unbound without a source held: its own set-null command only.
    press(rightCell);
    ASSERT_TRUE(waitUntil([&] { return gear.lines().contains(QStringLiteral("CLR OUT2")); }));
    ASSERT_TRUE(waitUntil([&] { return gear.lines().count(QStringLiteral("GET OUT1")) >= 3; }));
    test::processEventsFor(200ms);
    EXPECT_EQ(writes(gear), (QStringList{QStringLiteral("SET OUT2 IN1"), QStringLiteral("SET OUT2 IN2"), QStringLiteral("CLR OUT2")}));
    EXPECT_EQ(gear.value("OUT1"), "IN2");
    EXPECT_TRUE(shows(*left, camera));
    EXPECT_TRUE(shows(*right, nullptr));
    EXPECT_EQ(noticeCount(), 0);
}

// One panel's page on the switcher "g": three sources and three sinks.
struct RoomPage {
    QList<std::shared_ptr<SourceTouchButton>> sources;
    QList<std::shared_ptr<SinkTouchButton>> sinks;
    QList<std::shared_ptr<TouchLayoutElement>> sourceCells;
    QList<std::shared_ptr<TouchLayoutElement>> sinkCells;
    std::shared_ptr<TouchPage> shown;
};

// Two panels of one room on one switcher, with its front panel between
// them, each refreshing every 100 ms: every route written is one a person
// tapped, and both panels show the switcher's routes.
TEST_F(GearRepliesTest, TwoPanelsAndTheFrontPanelWriteOnlyTheRoutesTheirPeopleTap)
{
    GearDevice gear;
    const auto roomPage = [this] {
        RoomPage made;
        QList<std::shared_ptr<TouchLayoutElement>> cells;
        const char* inputs[][2] = {{"PC", "IN1"}, {"Camera", "IN2"}, {"Wireless", "IN3"}};
        for (const auto& input : inputs) {
            made.sources << source(input[0], input[1]);
            made.sourceCells << element(made.sources.last());
            cells << made.sourceCells.last();
        }
        for (int k = 1; k <= 3; ++k) {
            made.sinks << sink("Screen", QStringLiteral("OUT%1").arg(k));
            made.sinkCells << element(made.sinks.last());
            cells << made.sinkCells.last();
        }
        made.shown = page(cells);
        return made;
    };
    const RoomPage a = roomPage();
    auto config = open({gearDevice(gear)}, {a.shown});
    refreshOften(*config);

    const RoomPage b = roomPage();
    QStringList otherNotices;
    PanelRuntime other({.failureNotice = [&otherNotices](const QString& message) { otherNotices << message; }});
    auto otherConfig = std::make_shared<TouchConfig>();
    otherConfig->devices.insert(QStringLiteral("g"), gearDevice(gear));
    otherConfig->pages = {b.shown};
    otherConfig->stateRefreshInterval = 2;
    other.setOpenConfig(otherConfig);
    other.showPage(b.shown);
    other.refreshShownPage();
    other.running().startOrStopRefreshTimer();

    // Who acts: a person at panel A or B taps a source (-1: none) and a
    // sink, or the front panel routes an input (empty: none) to an output.
    struct Act {
        char who;
        int input;
        int output;
    };
    const Act acts[] = {
        {'A', 0, 0},
        {'B', 0, 1},
        {'F', 1, 0},
        {'B', 2, 2},
        {'A', 0, 2},
        {'F', 2, 1},
        {'A', -1, 0},
        {'B', 1, 0},
        {'F', -1, 2},
        {'A', 1, 1},
        {'B', 0, 0},
        {'A', 2, 2},
        {'F', 0, 1},
        {'B', -1, 1},
    };
    QStringList tapped;
    for (const Act& act : acts) {
        SCOPED_TRACE(testing::Message() << act.who << " " << act.input << " " << act.output);
        const QByteArray output = QStringLiteral("OUT%1").arg(act.output + 1).toUtf8();
        const QByteArray input = act.input < 0 ? QByteArray() : QStringLiteral("IN%1").arg(act.input + 1).toUtf8();
        if (act.who == 'F') {
            gear.setValue(output, input);
        } else {
            const RoomPage& at = act.who == 'A' ? a : b;
            PanelRuntime& panel = act.who == 'A' ? *runtime : other;
            if (act.input >= 0)
                panel.press(at.sourceCells[act.input]->button);
            panel.press(at.sinkCells[act.output]->button);
            tapped << (act.input < 0 ? QStringLiteral("CLR ") + QString::fromUtf8(output)
                                     : QStringLiteral("SET %1 %2").arg(QString::fromUtf8(output), QString::fromUtf8(input)));
            ASSERT_TRUE(waitUntil([&] { return gear.lines().contains(tapped.last()) && gear.value(output) == input; }));
        }
        EXPECT_TRUE(waitUntil([&] { return showTheSwitcher(gear, a.sinks, a.sources) && showTheSwitcher(gear, b.sinks, b.sources); }));
    }
    EXPECT_EQ(writes(gear), tapped);
    EXPECT_EQ(noticeCount(), 0);
    EXPECT_TRUE(otherNotices.isEmpty());
    runTask(other.releaseAll());
}

// A switcher that announces route changes unasked: a line that comes while
// an answer is awaited costs that answer at most, never the answers of the
// exchanges after it; one that comes while nothing is awaited costs none.
struct AnnouncementCase {
    const char* name;
    QByteArray line;
    // Before the answer of every query of the refresh, not only the first.
    bool beforeEveryAnswer;
};

void PrintTo(const AnnouncementCase& c, std::ostream* os)
{
    *os << c.name;
}

class GearAnnouncementTest : public GearRepliesTest, public testing::WithParamInterface<AnnouncementCase> {};

TEST_P(GearAnnouncementTest, ALineSentUnaskedCostsNoAnswerAfterIt)
{
    const AnnouncementCase& c = GetParam();
    // Long enough that no reply ends at its quiet pause while the test
    // holds the switcher's answer back.
    Timings timings = Timings::current();
    timings.replyQuietTcpUdp = 3s;
    Timings::set(timings);
    GearDevice gear;
    gear.setValue("OUT1", "IN1");
    gear.setValue("OUT2", "IN2");
    gear.setValue("OUT3", "IN3");
    const QList<std::shared_ptr<SourceTouchButton>> sources{source("PC", "IN1"), source("Camera", "IN2"), source("Wireless", "IN3")};
    QList<std::shared_ptr<SinkTouchButton>> sinks;
    QList<std::shared_ptr<TouchLayoutElement>> cells;
    for (const auto& each : sources)
        cells << element(each);
    for (int k = 1; k <= 4; ++k) {
        sinks << sink("Screen", QStringLiteral("OUT%1").arg(k));
        cells << element(sinks.last());
    }
    const auto shown = page(cells);
    open({gearDevice(gear)}, {shown});
    ASSERT_TRUE(waitUntil([&] { return showTheSwitcher(gear, sinks, sources); }));
    settle(gear);
    const QString read = QStringLiteral("[Read] ") + QString::fromUtf8(c.line);
    const auto announce = [&] {
        const qsizetype before = loggedCount(read);
        gear.announce(c.line);
        return waitUntil([&] { return loggedCount(read) > before; });
    };
    // While nothing is awaited.
    ASSERT_TRUE(announce());

    // The next refresh's four queries, each answer held back until the
    // announcement has come and a reply that ended at it has had time to
    // let the next query go out.
    gear.holdAnswers();
    const QString status = QStringLiteral("(TouchButtonType.sink | Screen) status is: ");
    const qsizetype statuses = loggedCount(status);
    const qsizetype unconfirmed = loggedCount(status + QStringLiteral("false"));
    show(shown);
    for (int answered = 0; answered < sinks.size(); ++answered) {
        SCOPED_TRACE(answered);
        ASSERT_TRUE(waitUntil([&] { return gear.heldCount() > 0; }));
        if (answered == 0 || c.beforeEveryAnswer) {
            ASSERT_TRUE(announce());
            test::processEventsFor(100ms);
        }
        ASSERT_TRUE(gear.answerHeld());
    }
    gear.holdAnswers(false);
    ASSERT_TRUE(waitUntil([&] { return loggedCount(status) >= statuses + sinks.size(); }));
    EXPECT_TRUE(showTheSwitcher(gear, sinks, sources));
    EXPECT_EQ(loggedCount(status + QStringLiteral("false")), unconfirmed);
    EXPECT_TRUE(loggedContaining(QStringLiteral("bytes that came while no command waited for a reply."), LogLevel::debug));
    EXPECT_TRUE(writes(gear).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Announcements, GearAnnouncementTest,
    testing::Values(AnnouncementCase{"AnotherOutputBeforeTheFirstAnswer", "OUT4 IN3", false},
        AnnouncementCase{"AnotherOutputBeforeEveryAnswer", "OUT4 IN3", true},
        AnnouncementCase{"ARouteInTheAnswersFormBeforeTheFirstAnswer", "OUT3=IN3", false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A switcher that resets its link on a command it chokes on: a press that
// waited behind that command on the link goes on the link opened anew, or
// fails with its own toast when the link cannot be opened again.
TEST_F(GearRepliesTest, APressWaitingBehindAnExchangeWhoseLinkDropsIsSentOrTold)
{
    struct Case {
        const char* name;
        bool refuses;
    };
    for (const Case c : {Case{"takes the link again at once", false}, Case{"takes no link after", true}}) {
        SCOPED_TRACE(c.name);
        GearDevice gear;
        auto camera = source("Camera", "IN2");
        auto screen = sink("Screen", QStringLiteral("OUT1"));
        auto power = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.name = QStringLiteral("Power"),
            .devices = {QStringLiteral("g")},
            .commands = {QStringLiteral("SET PWR ON")}});
        const auto cameraCell = element(camera);
        const auto screenCell = element(screen);
        const auto powerCell = element(power);
        open({gearDevice(gear)}, {page({cameraCell, screenCell, powerCell})});
        settle(gear);
        gear.dropOn("SET OUT1 IN2", c.refuses);
        clearNotices();
        const QString endpoint = QStringLiteral("127.0.0.1:%1").arg(gear.port());

        // The route goes out at once; the power waits behind it on the link.
        press(cameraCell);
        press(screenCell);
        press(powerCell);
        if (c.refuses) {
            ASSERT_TRUE(waitUntil([&] { return noticeTexts().contains(QStringLiteral("Failed to connect to ") + endpoint); }));
            EXPECT_FALSE(gear.lines().contains(QStringLiteral("SET PWR ON")));
        } else {
            ASSERT_TRUE(waitUntil([&] { return gear.value("PWR") == "ON"; }));
            EXPECT_EQ(gear.connectionCount(), 2);
        }
        // The route's own exchange ended with its link: that is told too.
        EXPECT_TRUE(noticeTexts().contains(QStringLiteral("Failed to send message to ") + endpoint));
        runTask(runtime->releaseAll());
    }
}

// A one-way matrix: its sinks have a set and a set-null command and nothing
// to read, over UDP (which answers nothing) as over TCP.
TEST_F(GearRepliesTest, ASinkWithoutAGetCommandKeepsTheRouteItsPersonMade)
{
    for (const Protocol protocol : {Protocol::udp, Protocol::tcp}) {
        SCOPED_TRACE(enumText(protocol).toStdString());
        LocalUdpPeer silent(LocalUdpPeer::silent());
        GearDevice gear;
        const auto received = [&] {
            if (protocol == Protocol::tcp)
                return gear.lines();
            QStringList lines;
            for (const QNetworkDatagram& datagram : silent.received())
                lines << QString::fromUtf8(datagram.data()).trimmed();
            return lines;
        };
        auto pc = source("PC", "IN1");
        auto screen = std::make_shared<SinkTouchButton>(SinkTouchButton::Options{.name = QStringLiteral("Screen"),
            .device = QStringLiteral("g"),
            .setCommand = QStringLiteral("SET OUT1 $SRC"),
            .setNullCommand = QStringLiteral("CLR OUT1")});
        // A sink that reads its route, after the one-way one on the same
        // link: once its answer is in, the one-way sink's refresh is over.
        auto witness = sink("Witness", QStringLiteral("OUT2"));
        const auto pcCell = element(pc);
        const auto screenCell = element(screen);
        const auto shown = page({pcCell, screenCell, element(witness)});
        auto config = open({device(QStringLiteral("g"), protocol, protocol == Protocol::udp ? silent.port() : gear.port())}, {shown});
        const QString witnessed = QStringLiteral("(TouchButtonType.sink | Witness) status is: ");
        ASSERT_TRUE(waitUntil([&] { return loggedCount(witnessed) >= 1; }));

        press(pcCell);
        press(screenCell);
        ASSERT_TRUE(waitUntil([&] { return received().contains(QStringLiteral("SET OUT1 IN1")); }));
        for (int refresh = 0; refresh < 2; ++refresh) {
            const qsizetype before = loggedCount(witnessed);
            show(shown);
            ASSERT_TRUE(waitUntil([&] { return loggedCount(witnessed) > before; }));
        }
        EXPECT_TRUE(shows(*screen, pc));
        EXPECT_FALSE(received().contains(QStringLiteral("CLR OUT1")));
        const QString bindings = tempPath(QStringLiteral("bindings-%1.json").arg(enumText(protocol)));
        ASSERT_EQ(SourceAndSinkBindings::save(config.get(), bindings), std::nullopt);
        QFile file(bindings);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object().value(screen->id).toString(), pc->id);
        runTask(runtime->releaseAll());
    }
}

} // namespace
} // namespace panel
