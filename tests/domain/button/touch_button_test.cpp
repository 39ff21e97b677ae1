/*
 * Tests the six kinds of touch button as data that is written to JSON and read back through
 * TouchButtonFactory. The tests build buttons from a short JSON text or from Options, then look at
 * their fields or compare what toJson gives. Parallel lists are filled up when a button is built,
 * and the row and index accessors cope with lists changed later. Replies, status and routes are
 * run-time state that stays out of the JSON and of copies. Sources and sinks refer to one another
 * without ownership, whereas an all-in-one button owns its elements and can even contain itself,
 * which writing has to cut short.
 */
#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/button/touch_button_factory.h"
#include "panel_app/domain/color_preset.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/json/json.h"

#include "domain/json_test_helpers.h"

#include <QObject>

#include <gmock/gmock.h>

namespace panel {
namespace {

using test::jsonErrorOf;
using test::keysOf;
using test::parsedJson;
using testing::ElementsAre;
using testing::HasSubstr;

using Keys = std::vector<std::string>;

const QString uuidA = QStringLiteral("1b4e28ba-2fa1-11d2-883f-0016d3cca427");
const QString uuidB = QStringLiteral("6fa459ea-ee8a-11d2-90d4-00c04fd430c8");

SvgTouchIcon icon(const char* name, std::optional<QRgb> color = std::nullopt)
{
    return SvgTouchIcon(QString::fromUtf8(name), QStringLiteral("<svg/>"), {.color = color, .width = 24.0, .height = 24.0});
}

// A wrong kind is reported but does not stop the test, and callers use the result without checking
// it, so the text must name the kind given as Button.
template<typename Button>
std::shared_ptr<Button> readAs(const char* text)
{
    std::shared_ptr<ITouchButton> button = TouchButtonFactory::fromJson(parsedJson(text));
    std::shared_ptr<Button> typed = std::dynamic_pointer_cast<Button>(button);
    EXPECT_TRUE(typed) << text;
    return typed;
}

// Written, dumped to text, parsed and read back, then written again.
Json roundTripped(const ITouchButton& button)
{
    // Going through text, and not just through the Json object, also covers characters that need
    // care when written, such as the carriage return in a command or the degree sign in a message.
    const std::shared_ptr<ITouchButton> read = TouchButtonFactory::fromJson(JsonText::parse(JsonText::dump(button.toJson())));
    EXPECT_TRUE(read);
    EXPECT_EQ(read->type(), button.type());
    return read->toJson();
}

std::shared_ptr<TouchLayoutElement> elementWith(std::shared_ptr<ITouchButton> button, TouchRect position = {1.0, 2.0, 3.0, 4.0})
{
    return std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.position = position, .button = std::move(button)});
}

TEST(TouchButtonTest, EveryKindWritesItsKeysInOrderAndRoundTrips)
{
    // Lists that belong together have equal lengths here, two commands with two devices and two
    // delays, one press with one release. Nothing is filled up, so the JSON shows what was put in.
    const SetOnlyTouchButton setOnly({
        .name = QStringLiteral("Power"),
        .surname = QStringLiteral("All"),
        .icon = icon("Power", 0xFFE13B00),
        .mode = SetOnlyTouchButtonMode::pressAndRelease,
        .devices = {uuidA, std::nullopt},
        .commands = {QStringLiteral("PWR ON\r"), QStringLiteral("PWR ON 2")},
        .delayTimes = {0, 3},
        .pressDevices = {uuidB},
        .pressCommands = {QStringLiteral("ZOOM+")},
        .releaseCommands = {QStringLiteral("ZOOM STOP")},
        .longPressInterval = 5,
    });
    const GetOnlyTouchButton getOnly({
        .device = uuidA,
        .name = QStringLiteral("Temperature"),
        .icon = icon("Face"),
        .message = QStringLiteral("$GO1 °C / $GO2"),
        .commands = {QStringLiteral("TEMP?"), QStringLiteral("FAN?")},
        .backgroundImage = QByteArray("\x89PNG\x00", 5),
    });
    const SetAndGetTouchButton setAndGet({
        .device = uuidB,
        .name = QStringLiteral("Mute"),
        .setCommands = {QStringLiteral("MUTE ON"), QStringLiteral("MUTE OFF")},
        .getCommand = QStringLiteral("MUTE?"),
        .expResponses = {QStringLiteral("ON"), QStringLiteral("OFF")},
        .statusIcons = {icon("Mute"), std::nullopt},
        .defaultIcon = icon("Unmute"),
        .delayTimes = {1, 2},
        .longPressInterval = 10,
    });
    const SourceTouchButton source({
        .icon = icon("HDMI"),
        .name = QStringLiteral("Laptop"),
        .id = uuidA,
        .value = QStringLiteral("3"),
        .color = ColorPreset::find(QStringLiteral("Red")),
    });
    const SinkTouchButton sink({
        .icon = std::nullopt,
        .name = QStringLiteral("Display"),
        .id = uuidB,
        .device = uuidA,
        .getCommand = QStringLiteral("GET OUT1"),
        .expResponse = QStringLiteral("IN$SRC"),
        .setCommand = QStringLiteral("SET $SRC OUT1"),
        .setNullCommand = QStringLiteral("CLEAR OUT1"),
    });
    // An element holds its button through a shared pointer, while setOnly and getOnly are locals,
    // so the factory makes copies for the elements to own.
    const AllInOneTouchButton allInOne({
        .name = QStringLiteral("Start"),
        .surname = QStringLiteral("Meeting"),
        .icon = icon("Call"),
        .touchLayoutElements
        = {elementWith(TouchButtonFactory::copy(setOnly)), elementWith(TouchButtonFactory::copy(getOnly), {5.0, 6.0, 7.5, 8.25})},
        .delayTimes = {0, 4},
    });

    struct Case {
        // A reference, because the kinds share an interface and a copy through it would lose the
        // actual kind. The buttons above outlive the loop.
        const ITouchButton& button;
        Keys keys;
    };
    // The order of the keys is checked, not just their presence: getOnly and setAndGet put the
    // device before the type, the other four start with the type.
    for (const Case& c : {
             Case{setOnly,
                 {"type", "name", "surname", "icon", "devices", "commands", "mode", "pressDevices", "pressCommands", "releaseCommands", "delayTimes",
                     "longPressInterval"}},
             Case{getOnly, {"device", "type", "name", "icon", "message", "commands", "backgroundImage"}},
             Case{setAndGet,
                 {"device", "type", "name", "getCommand", "expResponses", "setCommands", "statusIcons", "defaultIcon", "delayTimes",
                     "longPressInterval"}},
             Case{source, {"type", "name", "id", "icon", "value", "color"}},
             Case{sink, {"type", "name", "id", "icon", "device", "getCommand", "expResponse", "setCommand", "setNullCommand"}},
             Case{allInOne, {"type", "name", "surname", "icon", "delayTimes", "touchLayoutElements"}},
         }) {
        const Json json = c.button.toJson();
        EXPECT_EQ(keysOf(json), c.keys) << json.dump();
        EXPECT_EQ(json["type"], enumName(c.button.type()).toStdString());
        // Compares the second writing with the first, so a field lost or altered on reading shows
        // up even if no check names it.
        EXPECT_EQ(roundTripped(c.button), json) << json.dump();
    }

    EXPECT_EQ(setOnly.toJson()["devices"], Json::parse(R"([")" + uuidA.toStdString() + R"(", null])"));
    EXPECT_EQ(setOnly.toJson()["mode"], "pressAndRelease");
    // The letters PNG are 80, 78 and 71. The closing 0 is kept because the QByteArray was built
    // with an explicit length of 5 and does not end at the zero byte.
    EXPECT_EQ(getOnly.toJson()["backgroundImage"], Json::parse("[137, 80, 78, 71, 0]"));
    // An absent icon is written as null and not dropped, so the icons after it would keep their
    // index.
    EXPECT_EQ(setAndGet.toJson()["statusIcons"][1], nullptr);
    EXPECT_EQ(source.toJson()["color"], ColorPreset::find(QStringLiteral("Red"))->toJson());
    EXPECT_EQ(allInOne.toJson()["touchLayoutElements"][1]["button"], getOnly.toJson()) << "members are written inside";
}

TEST(TouchButtonTest, ParallelListsAreExtendedNeverCut)
{
    // Two commands without devices or delays give two empty devices and two delays of 0, and the
    // filled-up lists are written out as well.
    const auto onlyCommands = readAs<SetOnlyTouchButton>(R"({"type": "setOnly", "commands": ["A", "B"]})");
    EXPECT_THAT(onlyCommands->devices, ElementsAre(std::nullopt, std::nullopt));
    EXPECT_THAT(onlyCommands->delayTimes, ElementsAre(0, 0));
    EXPECT_EQ(onlyCommands->mode, SetOnlyTouchButtonMode::normal);
    EXPECT_EQ(onlyCommands->longPressInterval, 0);
    EXPECT_EQ(onlyCommands->toJson()["devices"], Json::parse("[null, null]"));
    EXPECT_EQ(onlyCommands->toJson()["delayTimes"], Json::parse("[0, 0]"));

    // The longer list sets the length, whichever it is: three devices stretch the single command
    // with two empty texts, and the delays follow to three.
    const auto moreDevices = readAs<SetOnlyTouchButton>(R"({"type": "setOnly", "devices": ["a", "b", "c"], "commands": ["X"]})");
    EXPECT_THAT(moreDevices->commands, ElementsAre(QStringLiteral("X"), QString(), QString()));
    EXPECT_THAT(moreDevices->delayTimes, ElementsAre(0, 0, 0));

    // Press devices, press commands and release commands form a group of their own, filled up in
    // the same way: two press commands give two empty devices and one more empty release.
    const auto press = readAs<SetOnlyTouchButton>(R"({"type": "setOnly", "pressCommands": ["P1", "P2"], "releaseCommands": ["R1"]})");
    EXPECT_THAT(press->pressDevices, ElementsAre(std::nullopt, std::nullopt));
    EXPECT_THAT(press->releaseCommands, ElementsAre(QStringLiteral("R1"), QString()));

    const auto longerDelays = readAs<SetOnlyTouchButton>(R"({"type": "setOnly", "commands": ["A"], "delayTimes": [1, 2, 3]})");
    EXPECT_THAT(longerDelays->delayTimes, ElementsAre(1, 2, 3)) << "delays may stay longer than the commands";

    // Both releases stay in the list, so nothing read is lost, but the one press device gives just
    // one row, and R2 appears in none.
    const auto extraReleases = readAs<SetOnlyTouchButton>(R"({"type": "setOnly", "pressDevices": ["a"], "releaseCommands": ["R1", "R2"]})");
    EXPECT_THAT(extraReleases->releaseCommands, ElementsAre(QStringLiteral("R1"), QStringLiteral("R2")));
    ASSERT_EQ(extraReleases->pressRows().size(), 1) << "a release without a target device has no row";
    EXPECT_EQ(extraReleases->pressRows()[0].releaseCommand, QStringLiteral("R1"));

    // Of the lists here, the delays alone are stretched to the three set commands. One expected
    // reply stays one and the icons stay empty, so code that uses a status as an index into them
    // must check the range. The status starts at -1, for which statusIconAt gives no icon.
    const auto setAndGet
        = readAs<SetAndGetTouchButton>(R"({"type": "setAndGet", "setCommands": ["1", "2", "3"], "delayTimes": [2], "expResponses": ["a"]})");
    EXPECT_THAT(setAndGet->delayTimes, ElementsAre(2, 0, 0));
    EXPECT_THAT(setAndGet->expResponses, ElementsAre(QStringLiteral("a"))) << "expected replies are kept as read";
    EXPECT_TRUE(setAndGet->statusIcons.isEmpty());
    EXPECT_EQ(setAndGet->status.value(), -1);

    // The delays follow the number of elements, four here. An element needs a position but may
    // come without a button.
    const auto allInOne = readAs<AllInOneTouchButton>(R"({"type": "allInOne", "touchLayoutElements": [
        {"position": [0.0, 0.0, 1.0, 1.0]}, {"position": [0.0, 0.0, 1.0, 1.0]},
        {"position": [0.0, 0.0, 1.0, 1.0]}, {"position": [0.0, 0.0, 1.0, 1.0]}]})");
    EXPECT_THAT(allInOne->delayTimes, ElementsAre(0, 0, 0, 0));
}

TEST(TouchButtonTest, RowsNeverReadPastTheEndOfAListChangedInPlace)
{
    // The constructor makes the lists equal, one entry each. Appending a command afterwards leaves
    // the devices and delays one short, and rows() must supply an empty device and a delay of 0
    // for the second row.
    SetOnlyTouchButton button({.commands = {QStringLiteral("A")}});
    button.commands << QStringLiteral("B"); // an editor appends in place
    const QList<SetOnlyTouchButton::Row> rows = button.rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].command, QStringLiteral("B"));
    EXPECT_EQ(rows[1].device, std::nullopt);
    EXPECT_EQ(rows[1].delayTime, 0);

    // Indexes outside the list give no icon, including -1, the status of a button that has not
    // been set yet. A delay past the end counts as 0.
    SetAndGetTouchButton setAndGet({.setCommands = {QStringLiteral("A")}, .statusIcons = {icon("On")}});
    EXPECT_TRUE(setAndGet.statusIconAt(0));
    EXPECT_FALSE(setAndGet.statusIconAt(1));
    EXPECT_FALSE(setAndGet.statusIconAt(-1));
    EXPECT_EQ(setAndGet.delayAt(7), 0);
    EXPECT_EQ(AllInOneTouchButton().delayAt(0), 0);
}

TEST(TouchButtonTest, FactoryBuildsTheKindOfTheStoredType)
{
    struct Case {
        const char* json;
        std::optional<TouchButtonType> type;
    };
    // The first five give no button and no error: a null, an empty object, a null type, and the
    // names sourceAndSink and matrix. This is not true of every unknown name, as setonly throws in
    // BadButtonsFailNamingTheKey.
    for (const Case& c : {
             Case{"null", std::nullopt},
             Case{"{}", std::nullopt},
             Case{R"({"type": null, "name": "x"})", std::nullopt},
             Case{R"({"type": "sourceAndSink"})", std::nullopt},
             Case{R"({"type": "matrix", "name": "x"})", std::nullopt},
             Case{R"({"type": "setOnly"})", TouchButtonType::setOnly},
             Case{R"({"type": "getOnly"})", TouchButtonType::getOnly},
             Case{R"({"type": "setAndGet"})", TouchButtonType::setAndGet},
             Case{R"({"type": "source"})", TouchButtonType::source},
             Case{R"({"type": "sink"})", TouchButtonType::sink},
             Case{R"({"type": "allInOne"})", TouchButtonType::allInOne},
         }) {
        const std::shared_ptr<ITouchButton> button = TouchButtonFactory::fromJson(parsedJson(c.json));
        // A null button is turned into an empty optional, so one comparison covers both the rows
        // with a kind and those without.
        EXPECT_EQ(button ? std::optional(button->type()) : std::nullopt, c.type) << c.json;
    }
}

TEST(TouchButtonTest, ReadersGiveTheirDefaults)
{
    const auto setOnly = readAs<SetOnlyTouchButton>(R"({"type": "setOnly", "name": null, "mode": "", "icon": {"type": "gif"}})");
    EXPECT_EQ(setOnly->name, QString());
    EXPECT_EQ(setOnly->mode, SetOnlyTouchButtonMode::normal);
    EXPECT_FALSE(setOnly->icon) << "an icon of an unknown kind reads as none";
    // An empty or missing mode reads as normal, but these three texts read as pressAndRelease and
    // raise no error. Case matters, as "Normal" shows. The texts carry their own quotes because
    // they are spliced into the JSON as they stand.
    for (const char* mode : {R"("pressandrelease")", R"("x")", R"("Normal")"}) {
        const std::string text = std::string(R"({"type": "setOnly", "mode": )") + mode + "}";
        EXPECT_EQ(readAs<SetOnlyTouchButton>(text.c_str())->mode, SetOnlyTouchButtonMode::pressAndRelease) << mode;
    }

    const auto getOnly = readAs<GetOnlyTouchButton>(R"({"type": "getOnly"})");
    EXPECT_EQ(getOnly->device, std::nullopt);
    EXPECT_EQ(getOnly->backgroundImage, std::nullopt);
    EXPECT_EQ(getOnly->reply.value(), std::nullopt);
    EXPECT_EQ(getOnly->toJson()["device"], nullptr);

    // The unknown kind and the null both leave an empty slot. The list keeps its three entries, so
    // the good icon is still found at index 2.
    const auto statusIcons
        = readAs<SetAndGetTouchButton>(R"({"type": "setAndGet", "statusIcons": [{"type": "gif"}, null, {"type": "svg", "xml": "<svg/>"}]})");
    ASSERT_EQ(statusIcons->statusIcons.size(), 3);
    EXPECT_FALSE(statusIcons->statusIcons[0]);
    EXPECT_FALSE(statusIcons->statusIcons[1]);
    EXPECT_TRUE(statusIcons->statusIcons[2]);

    const auto sink = readAs<SinkTouchButton>(R"({"type": "sink"})");
    EXPECT_EQ(sink->device, std::nullopt);
    EXPECT_EQ(sink->setNullCommand, QString());
    EXPECT_EQ(sink->role(), TouchButtonRole::sink);
    EXPECT_TRUE(sink->source.value().isEmpty());
}

TEST(TouchButtonTest, SourcesDefaultToWhiteAndAFreshIdOnEveryRead)
{
    // The text has no id, so one is made up during reading, and two reads of the same text give
    // two different ids. Code that finds buttons by id must therefore not read such a text twice
    // and expect a match.
    const char* text = R"({"type": "source", "name": "Laptop"})";
    const auto first = readAs<SourceTouchButton>(text);
    const auto second = readAs<SourceTouchButton>(text);
    EXPECT_EQ(first->color, ColorPreset::white());
    EXPECT_EQ(first->color.flag, 7);
    EXPECT_EQ(first->role(), TouchButtonRole::source);
    EXPECT_FALSE(first->id.isEmpty());
    EXPECT_NE(first->id, second->id);
    EXPECT_NE(readAs<SinkTouchButton>(R"({"type": "sink"})")->id, readAs<SinkTouchButton>(R"({"type": "sink"})")->id);

    // A copy is a new object, yet it takes over the id that was made up, unlike a second read of
    // the original text.
    const std::shared_ptr<ITouchButton> copy = TouchButtonFactory::copy(*first);
    EXPECT_NE(copy.get(), first.get());
    EXPECT_EQ(std::dynamic_pointer_cast<SourceTouchButton>(copy)->id, first->id) << "a copy keeps the id";
}

TEST(TouchButtonTest, RunTimeStateIsNeverStoredAndStartsEmptyInCopies)
{
    // The JSON taken before the reply arrives must equal the JSON taken after it; the copy then
    // starts without a reply.
    auto getOnly = std::make_shared<GetOnlyTouchButton>(GetOnlyTouchButton::Options{.commands = {QStringLiteral("Q?")}});
    const Json before = getOnly->toJson();
    getOnly->reply.set(QStringLiteral("42"));
    EXPECT_EQ(getOnly->toJson(), before);
    EXPECT_EQ(std::dynamic_pointer_cast<GetOnlyTouchButton>(TouchButtonFactory::copy(*getOnly))->reply.value(), std::nullopt);

    auto setAndGet = std::make_shared<SetAndGetTouchButton>();
    setAndGet->status.set(1);
    EXPECT_EQ(std::dynamic_pointer_cast<SetAndGetTouchButton>(TouchButtonFactory::copy(*setAndGet))->status.value(), -1);

    // Both ends of the route are set by hand. The copies must come out unrouted at either end, and
    // the source's JSON has no key for its sinks.
    auto source = std::make_shared<SourceTouchButton>();
    auto sink = std::make_shared<SinkTouchButton>();
    ButtonRefSet<SinkTouchButton> routed;
    routed.insert(sink);
    source->sinks.set(routed);
    sink->source.set(source);
    const Json sourceJson = source->toJson();
    EXPECT_EQ(keysOf(sourceJson), (Keys{"type", "name", "id", "icon", "value", "color"}));
    EXPECT_TRUE(std::dynamic_pointer_cast<SourceTouchButton>(TouchButtonFactory::copy(*source))->sinks.value().isEmpty());
    EXPECT_TRUE(std::dynamic_pointer_cast<SinkTouchButton>(TouchButtonFactory::copy(*sink))->source.value().isEmpty());
}

TEST(TouchButtonTest, RoutedSinksAreHeldByIdentityWithoutOwningThem)
{
    // The twins agree in name and id, so a set that compared fields would take in just one of
    // them. Inserting by identity accepts both and refuses the first one the second time.
    auto source = std::make_shared<SourceTouchButton>();
    auto first = std::make_shared<SinkTouchButton>(SinkTouchButton::Options{.name = QStringLiteral("Same"), .id = uuidA});
    auto twin = std::make_shared<SinkTouchButton>(SinkTouchButton::Options{.name = QStringLiteral("Same"), .id = uuidA});

    int notified = 0;
    QObject context;
    source->sinks.subscribe(&context, [&](const ButtonRefSet<SinkTouchButton>&) { ++notified; });

    ButtonRefSet<SinkTouchButton> sinks = source->sinks.value();
    EXPECT_TRUE(sinks.insert(first));
    EXPECT_TRUE(sinks.insert(twin)) << "equal fields are still two buttons";
    EXPECT_FALSE(sinks.insert(first));
    source->sinks.set(sinks);
    // Subscribing does not call the listener by itself: the count is 1 after the first set, and
    // stays there when an equal set is stored again.
    EXPECT_EQ(notified, 1);
    source->sinks.set(sinks);
    EXPECT_EQ(notified, 1) << "the same members are no change";
    EXPECT_EQ(source->sinks.value().size(), 2);

    const std::weak_ptr<SinkTouchButton> watch = twin;
    // This drops the last owning pointer to the twin. Two sets still refer to it, the local one
    // and the one in the source, and neither keeps it alive; buttons() then leaves out the member
    // that is gone.
    twin.reset();
    EXPECT_TRUE(watch.expired()) << "the set does not keep a sink alive";
    EXPECT_EQ(source->sinks.value().buttons(), QList<std::shared_ptr<SinkTouchButton>>{first});

    first->source.set(source);
    EXPECT_TRUE(first->source.value().refersTo(source.get()));
    const std::weak_ptr<SourceTouchButton> watchSource = source;
    // The same holds in the other direction: once its owner lets go of the source, the sink's
    // reference reads as empty without anyone clearing it.
    source.reset();
    EXPECT_TRUE(watchSource.expired()) << "a sink does not keep its source alive";
    EXPECT_TRUE(first->source.value().isEmpty());
}

TEST(TouchButtonTest, AnAllInOneThatContainsItselfIsWrittenOnce)
{
    auto allInOne = std::make_shared<AllInOneTouchButton>(AllInOneTouchButton::Options{.name = QStringLiteral("Loop")});
    auto own = elementWith(allInOne);
    auto other = elementWith(std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.commands = {QStringLiteral("A")}}));
    // The element has to exist before it can be put into the button it holds, so the list is
    // assigned after construction. The constructor saw no elements, which is why the two delays
    // are set by hand.
    allInOne->touchLayoutElements = {other, own};
    allInOne->delayTimes = {0, 0};

    const Json json = allInOne->toJson();
    ASSERT_EQ(json["touchLayoutElements"].size(), 2u);
    EXPECT_EQ(json["touchLayoutElements"][0]["button"]["type"], "setOnly");
    EXPECT_EQ(json["touchLayoutElements"][1]["button"], nullptr) << "the inner copy of itself is left out";
    // Writing may also start at the element. It goes through the button once and is cut where the
    // same button comes up again, at index 1.
    EXPECT_EQ(own->toJson()["button"]["touchLayoutElements"][1]["button"], nullptr);

    const auto read = std::dynamic_pointer_cast<AllInOneTouchButton>(TouchButtonFactory::fromJson(json));
    ASSERT_TRUE(read);
    // The element whose button was cut is read back as an element without one, so the list keeps
    // its length.
    EXPECT_FALSE(read->touchLayoutElements[1]->button);
    allInOne->touchLayoutElements.clear(); // break the cycle so the test frees it
}

TEST(TouchButtonTest, AllInOneNestingIsCappedOnReadingAndOnWriting)
{
    // Nested in memory one level deeper than a file may hold.
    std::shared_ptr<ITouchButton> inner = std::make_shared<SetOnlyTouchButton>();
    // The comparison with <= wraps the inner button maxNesting + 1 times, which makes 17
    // all-in-one buttons for the limit of 16 named in the message below.
    for (int level = 0; level <= AllInOneTouchButton::maxNesting; ++level)
        inner = std::make_shared<AllInOneTouchButton>(AllInOneTouchButton::Options{.touchLayoutElements = {elementWith(inner)}});

    const Json written = inner->toJson();
    const Json* deepest = &written;
    int allInOnes = 0;
    // Follows the first element down until the button is no longer an all-in-one. The object check
    // comes first because a key can be looked up in an object but not in the null that marks the
    // cut.
    while (deepest->is_object() && (*deepest)["type"] == "allInOne") {
        ++allInOnes;
        deepest = &(*deepest)["touchLayoutElements"][0]["button"];
    }
    EXPECT_EQ(allInOnes, AllInOneTouchButton::maxNesting);
    EXPECT_TRUE(deepest->is_null()) << "the level too deep is left out";
    EXPECT_TRUE(TouchButtonFactory::fromJson(written)) << "what is written can be read";

    // The same depth built as JSON, from the inside out: the value so far is moved into a new
    // element, then the variable starts again as the object around it. Writing cuts off the level
    // too deep, whereas reading refuses the whole button.
    Json tooDeep = Json::parse(R"({"type": "setOnly"})");
    for (int level = 0; level <= AllInOneTouchButton::maxNesting; ++level) {
        Json element = Json::object();
        element["position"] = Json::array({0.0, 0.0, 1.0, 1.0});
        element["button"] = std::move(tooDeep);
        tooDeep = Json::object();
        tooDeep["type"] = "allInOne";
        tooDeep["touchLayoutElements"] = Json::array({std::move(element)});
    }
    EXPECT_THAT(jsonErrorOf([&] { TouchButtonFactory::fromJson(tooDeep, QStringLiteral("button")); }), HasSubstr("nested deeper than 16 levels"));
}

TEST(TouchButtonTest, BadButtonsFailNamingTheKey)
{
    struct Case {
        // The path in a message starts with the name given to the factory and goes on by key and
        // index. A bad delay or icon is named with its index, as in delayTimes[1], while lists of
        // texts and devices are named as a whole.
        const char* json;
        const char* message;
    };
    // Numbers are strict in both directions: a delay of 1.5 is refused because it is no integer,
    // and an icon width of 3 because it is not written as a decimal. The path also runs through
    // nested buttons, as the bad command inside an all-in-one shows.
    for (const Case& c :
        {
            Case{R"("setOnly")", R"("button": must be an object)"},
            Case{R"({"type": "setonly"})", R"("button.type": TouchButtonType has no value named `setonly`)"},
            Case{R"({"type": 0})", R"("button.type": must be a text)"},
            Case{R"({"type": "setOnly", "commands": ["A", 1]})", R"("button.commands": must hold texts only)"},
            Case{R"({"type": "setOnly", "commands": "A"})", R"("button.commands": must be a list)"},
            Case{R"({"type": "setOnly", "delayTimes": [1, "2"]})", R"("button.delayTimes[1]": must be an integer)"},
            Case{R"({"type": "setOnly", "delayTimes": [1.5]})", R"("button.delayTimes[0]": must be an integer)"},
            Case{R"({"type": "setOnly", "devices": [null, 5]})", R"("button.devices": must hold texts or nulls only)"},
            Case{R"({"type": "setOnly", "pressDevices": [true]})", R"("button.pressDevices": must hold texts or nulls only)"},
            Case{R"({"type": "setOnly", "longPressInterval": 1.5})", R"("button.longPressInterval": must be an integer)"},
            Case{R"({"type": "setOnly", "surname": []})", R"("button.surname": must be a text)"},
            Case{R"({"type": "setOnly", "icon": "Power"})", R"("button.icon": must be an object)"},
            Case{R"({"type": "setOnly", "icon": {"type": "svg"}})", R"("button.icon.xml": is required)"},
            Case{R"({"type": "getOnly", "device": 7})", R"("button.device": must be a text)"},
            Case{R"({"type": "getOnly", "backgroundImage": "AAAA"})", R"("button.backgroundImage": must be a list of bytes)"},
            Case{R"({"type": "getOnly", "backgroundImage": [256]})", R"("button.backgroundImage": must hold integers from 0 to 255)"},
            Case{R"({"type": "getOnly", "message": {}})", R"("button.message": must be a text)"},
            Case{R"({"type": "setAndGet", "statusIcons": [{"type": "png"}]})", R"("button.statusIcons[0].bytes": is required)"},
            Case{R"({"type": "setAndGet", "statusIcons": {}})", R"("button.statusIcons": must be a list)"},
            Case{R"({"type": "setAndGet", "expResponses": [null]})", R"("button.expResponses": must hold texts only)"},
            Case{R"({"type": "setAndGet", "defaultIcon": {"type": "svg", "xml": "", "width": 3}})",
                R"("button.defaultIcon.width": must be a decimal number)"},
            Case{R"({"type": "source", "color": {"name": "Red"}})", R"("button.color.value": is required)"},
            Case{R"({"type": "source", "color": 4294967295})", R"("button.color": must be an object)"},
            Case{R"({"type": "source", "id": 12})", R"("button.id": must be a text)"},
            Case{R"({"type": "sink", "setNullCommand": 0})", R"("button.setNullCommand": must be a text)"},
            Case{R"({"type": "allInOne", "touchLayoutElements": [{}]})", R"("button.touchLayoutElements[0].position": is required)"},
            Case{
                R"({"type": "allInOne", "touchLayoutElements": [{"position": [0.0, 0.0, 1.0, 1.0], "button": {"type": "getOnly", "commands": [1]}}]})",
                R"("button.touchLayoutElements[0].button.commands": must hold texts only)"},
            Case{R"({"type": "allInOne", "delayTimes": ["0"]})", R"("button.delayTimes[0]": must be an integer)"},
        }) {
        // Compares by substring, so the message may carry more text around the path and the
        // reason.
        EXPECT_THAT(jsonErrorOf([&] { TouchButtonFactory::fromJson(parsedJson(c.json), QStringLiteral("button")); }), HasSubstr(c.message)) << c.json;
    }
}

} // namespace
} // namespace panel
