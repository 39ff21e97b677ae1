/*
 * Plays the panel's buttons on a home page against a test device on a TCP port and compares both
 * ends: what the device received and now holds, and what the buttons and the log show. A page that
 * opens asks for its states by itself, so settle lets this traffic die down and clears the record
 * before a tap that is to be judged alone. Routing takes two taps, a source and then a sink, or
 * one tap on a scene that holds both.
 */
#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"

#include "support/gear_device.h"
#include "views/home/home_test.h"

namespace panel {
namespace {

using test::GearDevice;
using test::waitUntil;
using namespace std::chrono_literals;

// The panel's buttons against a device that answers as real gear does:
// every reply ends in CR LF, some come late, routes change elsewhere too.
class GearRepliesTest : public test::HomeTest {
protected:
    static std::shared_ptr<SourceTouchButton> source(const char* name, const char* input)
    {
        // The input, such as IN2, is what takes the place of $SRC in a sink's command.
        return std::make_shared<SourceTouchButton>(SourceTouchButton::Options{.name = QString::fromUtf8(name), .value = QString::fromUtf8(input)});
    }
    // A screen on output `output` of the switcher "g".
    static std::shared_ptr<SinkTouchButton> sink(const char* name, const QString& output)
    {
        // For OUT1 this gives GET OUT1, the pattern OUT1=$SRC and SET OUT1 $SRC. arg fills %1
        // only; $SRC is left for the sink, so that routing IN2 sends SET OUT1 IN2.
        return std::make_shared<SinkTouchButton>(SinkTouchButton::Options{
            .name = QString::fromUtf8(name),
            .device = QStringLiteral("g"),
            .getCommand = QStringLiteral("GET ") + output,
            .expResponse = output + QStringLiteral("=$SRC"),
            .setCommand = QStringLiteral("SET %1 $SRC").arg(output),
            .setNullCommand = QStringLiteral("CLR ") + output,
        });
    }
    // The id "g" is the one the buttons name as their device, which ties them to this port.
    TouchDevice gearDevice(const GearDevice& gear) const { return device(QStringLiteral("g"), Protocol::tcp, gear.port()); }

    // Waits until the device has been quiet a while: the refresh of a
    // newly shown page has been answered.
    static void settle(GearDevice& gear)
    {
        // No count equals -1, so at least one pause is taken. With 3 lines the first pass notes 3
        // and waits 150 ms; if there are still 3, the loop ends. Later checks then see only the
        // lines that follow.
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
    // The status is the index of the reply among expResponses: PWR=OFF is 1, PWR=ON is 0.
    ASSERT_TRUE(waitUntil([&] { return power->status.value() == 1; }));
    settle(gear);

    tap(powerCell);
    ASSERT_TRUE(waitUntil([&] { return power->status.value() == 0; }));
    EXPECT_EQ(gear.value("PWR"), "ON");
    // The log shows the reply as it came.
    EXPECT_TRUE(loggedContaining(QStringLiteral("Get response `PWR=ON\\r\\n`")));

    tap(pcCell);
    tap(screenCell);
    // settle emptied the record, so this query is a new one: the sink asks the device for its
    // route after setting it.
    ASSERT_TRUE(waitUntil([&] { return gear.lines().contains(QStringLiteral("GET OUT1")); }));
    // Gives the answer time to be read, and a CLR time to arrive if the sink were to send one.
    test::processEventsFor(200ms);
    EXPECT_EQ(gear.value("OUT1"), "IN2");
    EXPECT_FALSE(gear.lines().contains(QStringLiteral("CLR OUT1")));
    EXPECT_TRUE(screen->source.value().refersTo(pc.get()));
    EXPECT_TRUE(loggedContaining(QStringLiteral("(TouchButtonType.sink | Screen) status is: true.")));

    // A get-only button shows the reply as received.
    tap(readingCell);
    ASSERT_TRUE(waitUntil([&] { return reading->reply.value().has_value(); }));
    // The CR LF is kept here, while the power button matched the same reply against a pattern
    // without it.
    EXPECT_EQ(reading->reply.value(), QStringLiteral("PWR=ON\r\n"));
    EXPECT_EQ(toastCount(), 0);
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
    // Without this the status would still be 0 from the opening, and the wait after the tap would
    // prove nothing.
    power->status.set(SetAndGetTouchButton::unknownStatus);

    tap(cell);
    ASSERT_TRUE(waitUntil([&] { return power->status.value() == 0; }));
    test::processEventsFor(300ms);
    // Exactly one line: the tap asked first, and as the answer was already PWR=ON, no SET PWR ON
    // followed within the 300 ms.
    EXPECT_EQ(gear.lines(), QStringList{QStringLiteral("GET PWR")});
}

TEST_F(GearRepliesTest, AReplyThatTricklesInIsReadWhole)
{
    GearDevice gear;
    gear.setValue("PWR", "OFF");
    // Set before the page opens, since nothing is tapped here and the status has to come from the
    // opening query.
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
    // One entry for each member in order, the source first, so there is one more than there are
    // sinks: {0, 1, 1} goes with 2.
    QList<int> delays;
    int sinks;
};

// GoogleTest finds this through the namespace of the type, so a failure names the case instead of
// dumping its bytes.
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

    tap(sceneCell);
    EXPECT_TRUE(loggedContaining(QStringLiteral("Tap a TouchButtonType.allInOne button: #")));
    // The query of the last sink marks the end of the scene; a bound source alone could be seen
    // before that query has reached the device.
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(screens.begin(), screens.end(), [&](const auto& screen) { return screen->source.value().refersTo(pc.get()); })
            && gear.lines().count(QStringLiteral("GET OUT%1").arg(c.sinks)) > 0;
    }));
    test::processEventsFor(300ms);
    for (int k = 1; k <= c.sinks; ++k)
        EXPECT_EQ(gear.value(QStringLiteral("OUT%1").arg(k).toUtf8()), "IN2") << k;
    EXPECT_FALSE(gear.lines().join(QLatin1Char('\n')).contains(QStringLiteral("CLR")));
    // The source must not stay selected once the scene is done, or it could carry over to the next
    // sink tapped.
    EXPECT_EQ(home->selectedSource(), nullptr);
}

// The last argument turns each case's name into the suffix of its test, so the names must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Scenes, GearSceneTest,
    testing::Values(SceneCase{"AtOnce", {0, 0}, 1}, SceneCase{"ASinkASecondLater", {0, 1}, 1}, SceneCase{"TwoSinksOneAfterTheOther", {0, 1, 1}, 2}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(GearRepliesTest, ARefreshAnswerAboutARouteTheUserChangedMeanwhileIsDropped)
{
    GearDevice gear;
    // Routed from elsewhere: the panel's sink is unbound.
    gear.setValue("OUT1", "IN9");
    // Leaves 600 ms in which the first query is out but unanswered; the two taps have to fall into
    // that time.
    gear.answerLate(600ms);
    auto pc = source("PC", "IN2");
    auto screen = sink("Screen", QStringLiteral("OUT1"));
    const auto pcCell = element(pc);
    const auto screenCell = element(screen);
    // Opened without a page, so that the first GET OUT1 comes from the selection below.
    open({gearDevice(gear)}, {});
    // Showing the page asks the unbound sink's route.
    home->onPageSelected(page({pcCell, screenCell}));
    ASSERT_TRUE(waitUntil([&] { return gear.lines().contains(QStringLiteral("GET OUT1")); }));

    // The user routes the screen while that query waits.
    tap(pcCell);
    tap(screenCell);
    ASSERT_TRUE(waitUntil([&] { return gear.lines().count(QStringLiteral("GET OUT1")) >= 2; }, 5s));
    // Longer than two delays of 600 ms in a row, so that the late answers are in before the
    // checks.
    test::processEventsFor(1500ms);
    EXPECT_EQ(gear.value("OUT1"), "IN2");
    // Whatever the first answer says, it must neither clear the output nor unbind the screen from
    // the source just chosen.
    EXPECT_FALSE(gear.lines().contains(QStringLiteral("CLR OUT1")));
    EXPECT_TRUE(screen->source.value().refersTo(pc.get()));
    EXPECT_TRUE(loggedContaining(QStringLiteral("was routed anew while its state was asked: the answer is dropped."), LogLevel::debug));
}

} // namespace
} // namespace panel
