/*
 * Checks how a touch configuration is written to JSON, read back and copied. Most tests start from
 * one large sample or from a small JSON text, pass it through the reader and compare either the
 * resulting objects or the text written from them. Together they fix the stored format: key order,
 * number style, which odd values are tolerated and which are refused with the path of the key. The
 * remaining tests cover sharing between records, the copy operations, and how a layout is built
 * and split into sources and sinks.
 */
#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/color_preset.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/domain/layout_preset.h"
#include "panel_app/domain/theme_preset.h"
#include "panel_app/domain/trigger/trigger.h"

#include "domain/json_test_helpers.h"

#include <gmock/gmock.h>

namespace panel {
namespace {

using test::jsonErrorOf;
using test::keysOf;
using test::parsedJson;
using testing::HasSubstr;

using Keys = std::vector<std::string>;

SvgTouchIcon tabIcon(const char* name)
{
    return SvgTouchIcon(QString::fromUtf8(name), QStringLiteral("<svg viewBox=\"0 0 24 24\"/>"));
}

// The protocol picks the other settings: tcp gives the matrix category, and udp gives hex commands
// where the rest use ascii. The sample's three devices therefore differ in more than their
// protocol. No uuid is passed in, yet fullConfig uses the device's uuid as its key.
TouchDevice device(const char* name, Protocol protocol, int port)
{
    return TouchDevice({
        .name = QString::fromUtf8(name),
        .category = protocol == Protocol::tcp ? DeviceCategory::matrix : DeviceCategory::kelM1,
        .ip = QStringLiteral("192.168.1.20"),
        .port = port,
        .protocol = protocol,
        .commandFormat = protocol == Protocol::udp ? CommandFormat::hex : CommandFormat::ascii,
        .username = QStringLiteral("admin"),
        .password = QStringLiteral("secret"),
        .activateCommands = QStringLiteral("PING"),
    });
}

// The tab gets the same name as the page. Without an icon argument the tab has none, so the sample
// covers tabs with and without one.
std::shared_ptr<TouchPage> page(const char* name, std::shared_ptr<TouchLayout> layout, std::optional<TouchIcon> icon = std::nullopt)
{
    return std::make_shared<TouchPage>(TouchPage::Options{
        .friendlyName = QString::fromUtf8(name),
        .tab = std::make_shared<TouchTab>(TouchTab{.name = QString::fromUtf8(name), .icon = std::move(icon)}),
        .layout = std::move(layout),
    });
}

// A configuration with pages of all five layouts, buttons of all six kinds,
// devices of each protocol, a trigger and network settings.
std::shared_ptr<TouchConfig> fullConfig()
{
    OrderedMap<TouchDevice> devices;
    for (const TouchDevice& d :
        {device("Projector", Protocol::telnet, 23), device("Matrix", Protocol::tcp, 4001), device("Lights", Protocol::udp, 5000)})
        devices.insert(d.uuid, d);
    // Buttons and the trigger refer to devices by these ids, taken in insertion order: 0 is the
    // telnet projector, 1 the tcp matrix and 2 the udp lights. Reordering the list above would
    // send the commands below to the wrong kind of device.
    const QStringList ids = devices.keys();

    auto grid = LayoutPreset::uniform2x2();
    // Row 0 sends ascii text to the projector and row 1 sends hex text to the lights, so one
    // button covers both command formats.
    grid->elements[0]->button = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.name = QStringLiteral("On"),
        .devices = {ids[0], ids[2]},
        .commands = {QStringLiteral("PWR 1"), QStringLiteral("01 FF")},
        .delayTimes = {0, 2}});
    grid->elements[1]->button = std::make_shared<GetOnlyTouchButton>(GetOnlyTouchButton::Options{.device = ids[0],
        .name = QStringLiteral("Lamp"),
        .message = QStringLiteral("$GO1 h"),
        .commands = {QStringLiteral("LAMP?")}});
    // The lists run in parallel, one entry per state: "FRZ 1" goes with the reply "1" and the
    // Pause icon, "FRZ 0" with the reply "0" and no icon. The empty icon checks that a gap inside
    // a list survives.
    grid->elements[2]->button = std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButton::Options{.device = ids[0],
        .name = QStringLiteral("Freeze"),
        .setCommands = {QStringLiteral("FRZ 1"), QStringLiteral("FRZ 0")},
        .getCommand = QStringLiteral("FRZ?"),
        .expResponses = {QStringLiteral("1"), QStringLiteral("0")},
        .statusIcons = {tabIcon("Pause"), std::nullopt},
        .delayTimes = {0, 1}});
    // The all-in-one's members are the page's own elements.
    grid->elements[3]->button = std::make_shared<AllInOneTouchButton>(AllInOneTouchButton::Options{.name = QStringLiteral("Start"),
        .touchLayoutElements = {grid->elements[0], grid->elements[2]},
        .delayTimes = {0, 3}});

    auto slide = LayoutPreset::uniform2xN();
    // Drops the preset's own cells but keeps its layout type, which the round-trip test later
    // expects to be matrix.
    slide->elements.clear();
    auto source = std::make_shared<SourceTouchButton>(SourceTouchButton::Options{.name = QStringLiteral("Laptop"),
        .value = QStringLiteral("1"),
        .color = ColorPreset::find(QStringLiteral("Blue"))});
    auto sink = std::make_shared<SinkTouchButton>(SinkTouchButton::Options{.name = QStringLiteral("Screen"),
        .device = ids[1],
        .getCommand = QStringLiteral("GET 1"),
        .expResponse = QStringLiteral("$SRC"),
        .setCommand = QStringLiteral("SET $SRC 1")});
    slide->elements << std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.position = {94.0, 98.0, 314.0, 176.0}, .button = source});
    slide->elements << std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.position = {350.0, 98.0, 570.0, 176.0}, .button = sink});
    // The counts must match the order in which the elements were added: one source first, then one
    // sink. Sources are taken from the front of the list, so swapping the two elements would put
    // the sink among the sources.
    slide->sourceButtonCount = 1;
    slide->sinkButtonCount = 1;
    // Differs from 6, the value a layout gets when the key is absent, so losing this key on the
    // way would show up.
    slide->sourcePerCount = 4;

    auto split = LayoutPreset::uniform3x3();
    split->elements[0]->shape = TouchButtonShape::leftPart;
    // Splits one cell in two at x = 204. The left part now ends there, and the new element
    // inserted at index 1 starts there and runs to 314. The insertion moves every later element up
    // by one index.
    split->elements[0]->position.right = 204.0;
    split->elements.insert(1,
        std::make_shared<TouchLayoutElement>(
            TouchLayoutElement::Options{.position = {204.0, 99.0, 314.0, 259.0}, .shape = TouchButtonShape::rightPart}));

    OrderedMap<std::shared_ptr<Trigger>> triggers;
    auto trigger = std::make_shared<Trigger>(Trigger::Options{.name = QStringLiteral("Door"),
        .ip = QStringLiteral("192.168.1.9"),
        .port = 9000,
        .command = QStringLiteral("OPEN"),
        .protocol = Protocol::udp,
        .deviceCommandList = {{.device = ids[0], .command = QStringLiteral("PWR 1"), .desc = QStringLiteral("on"), .delayTime = 2}}});
    triggers.insert(trigger->uuid, trigger);

    // Sets each top-level part, so that none of them is written as null. Within the network the
    // two DNS entries are left out on purpose for the tests, which expect an unset entry to come
    // back unset.
    return std::make_shared<TouchConfig>(TouchConfig::Options{
        .devices = devices,
        .theme = ThemePreset::find(QStringLiteral("Blue")),
        .background = TouchBackground{.imageBytes = QByteArray("\xff\xd8\xff", 3), .transparency = 0.3},
        .logo = QByteArray("\x89PNG", 4),
        .network
        = TouchNetwork{.mode = IpMode::static_, .ip = QStringLiteral("192.168.1.50"), .prefixLength = 24, .gateway = QStringLiteral("192.168.1.1")},
        .pages = {page("Control", grid, tabIcon("Control")), page("Matrix", slide), page("Split", split), page("Wide", LayoutPreset::uniform3x4()),
            page("Mixed", LayoutPreset::specific4x3())},
        .stateRefreshInterval = 15,
        .triggers = triggers,
    });
}

std::shared_ptr<TouchConfig> readText(const QByteArray& text)
{
    return TouchConfig::fromJson(JsonText::parse(text));
}

// Wraps the text in the smallest page the reader accepts: tab and layout are both required, though
// either may be an empty object. The element ends up at pages[0].layout.elements[0], the path that
// the expected messages name.
QByteArray withElement(const char* element)
{
    return QByteArray(R"({"pages": [{"tab": {}, "layout": {"elements": [)") + element + "]}}]}";
}

// Adds a valid position, so that a failure comes from the button and not from the element around
// it. The temporary string lives until the end of the full expression, which keeps its c_str()
// valid during the call.
QByteArray withButton(const char* button)
{
    return withElement((std::string(R"({"position": [1.0, 2.0, 3.0, 4.0], "button": )") + button + "}").c_str());
}

TEST(TouchConfigTest, AWholeConfigurationRoundTripsThroughItsText)
{
    const std::shared_ptr<TouchConfig> config = fullConfig();
    const Json written = config->toJson();
    const QByteArray text = JsonText::dump(written);
    const std::shared_ptr<TouchConfig> read = readText(text);

    EXPECT_EQ(read->toJson(), written);
    // Writes the configuration a second time and compares the text itself, which also catches
    // differences in key order or number style.
    EXPECT_EQ(JsonText::dump(read->toJson()), text) << "same keys in the same order";

    EXPECT_EQ(read->devices.keys(), config->devices.keys());
    EXPECT_EQ(read->triggers.keys(), config->triggers.keys());
    for (const auto& [key, device] : config->devices)
        EXPECT_EQ(*read->devices.find(key), device);
    // Has to stop the test on a mismatch, because the lines below index pages by fixed numbers.
    // The element count inside the loop is asserted for the same reason.
    ASSERT_EQ(read->pages.size(), 5);
    for (qsizetype p = 0; p < read->pages.size(); ++p) {
        const TouchLayout& mine = *config->pages[p]->layout;
        const TouchLayout& theirs = *read->pages[p]->layout;
        ASSERT_EQ(theirs.elements.size(), mine.elements.size());
        for (qsizetype e = 0; e < mine.elements.size(); ++e) {
            EXPECT_EQ(theirs.elements[e]->position, mine.elements[e]->position);
            EXPECT_EQ(theirs.elements[e]->shape, mine.elements[e]->shape);
        }
    }
    // Type and shape are stored explicitly and not worked out from the positions, so both are
    // looked at after reading.
    EXPECT_EQ(read->pages[1]->layout->type, TouchLayoutPositionType::matrix);
    EXPECT_EQ(read->pages[2]->layout->elements[1]->shape, TouchButtonShape::rightPart);
    EXPECT_EQ(read->theme, config->theme);
    EXPECT_EQ(read->network->prefixLength, 24);
    EXPECT_EQ(read->network->dns1, std::nullopt);
    EXPECT_EQ(read->stateRefreshInterval, 15);
    EXPECT_EQ(read->logo, config->logo);

    const auto allInOne = std::dynamic_pointer_cast<AllInOneTouchButton>(read->pages[0]->layout->elements[3]->button);
    // The cast gives null if the button came back as another kind, so the test must stop here
    // before using it.
    ASSERT_TRUE(allInOne);
    ASSERT_EQ(allInOne->touchLayoutElements.size(), 2);
    // Member 1 was the page's element 2, the set-and-get button. It is stored inside the
    // all-in-one as a full element, so its kind can be told after reading.
    EXPECT_EQ(allInOne->touchLayoutElements[1]->button->type(), TouchButtonType::setAndGet);
}

TEST(TouchConfigTest, EveryRecordWritesItsKeysInOrder)
{
    const Json json = fullConfig()->toJson();
    // The order is part of the stored format, and the key lists are compared as sequences. A new
    // field needs its place here and in the empty configuration's text below.
    EXPECT_EQ(keysOf(json), (Keys{"fileVersion", "background", "logo", "network", "theme", "pages", "devices", "stateRefreshInterval", "triggers"}));
    EXPECT_EQ(keysOf(json["pages"][0]), (Keys{"friendlyName", "tab", "layout"}));
    EXPECT_EQ(keysOf(json["pages"][0]["tab"]), (Keys{"name", "icon"}));
    EXPECT_EQ(keysOf(json["pages"][0]["layout"]),
        (Keys{"elements", "type", "sourcePerCount", "sinkPerCount", "sourceButtonCount", "sinkButtonCount"}));
    EXPECT_EQ(keysOf(json["pages"][0]["layout"]["elements"][0]), (Keys{"position", "shape", "button"}));
    EXPECT_EQ(keysOf(json["network"]), (Keys{"mode", "ip", "prefixLength", "gateway", "dns1", "dns2"}));
    EXPECT_EQ(json["network"]["mode"], "static");
    // An unset value is written as null and its key is kept, so the set of keys does not depend on
    // which values are present.
    EXPECT_EQ(json["network"]["dns1"], nullptr);
    // Binary data is stored as a list of byte values: \x89 becomes 137, and P, N, G become 80, 78,
    // 71.
    EXPECT_EQ(json["logo"], Json::parse("[137, 80, 78, 71]"));
    EXPECT_EQ(json["pages"][1]["layout"]["type"], "matrix");
    EXPECT_EQ(json["pages"][3]["layout"]["elements"][0]["button"], nullptr);
    // Whole numbers keep their ".0". The reader refuses a position holding a plain 94, so writing
    // 94 here would produce a file that cannot be read back.
    EXPECT_EQ(JsonText::dump(json["pages"][0]["layout"]["elements"][0]["position"]), QByteArray("[94.0,98.0,442.0,362.0]"));
}

TEST(TouchConfigTest, TheEmptyObjectReadsAsAnEmptyConfiguration)
{
    const std::shared_ptr<TouchConfig> config = readText("{}");
    EXPECT_FALSE(config->theme);
    EXPECT_FALSE(config->background);
    EXPECT_FALSE(config->logo);
    EXPECT_FALSE(config->network);
    EXPECT_FALSE(config->stateRefreshInterval);
    EXPECT_TRUE(config->pages.isEmpty());
    EXPECT_TRUE(config->devices.isEmpty());
    EXPECT_TRUE(config->triggers.isEmpty());
    // The exact text of an empty configuration: single values are null, pages is an empty list,
    // and devices and triggers are empty objects. A default-constructed configuration must give
    // the same text as one read from "{}".
    const QByteArray expected
        = R"({"fileVersion":3,"background":null,"logo":null,"network":null,"theme":null,"pages":[],"devices":{},"stateRefreshInterval":null,"triggers":{}})";
    EXPECT_EQ(JsonText::dump(config->toJson()), expected);
    EXPECT_EQ(JsonText::dump(TouchConfig().toJson()), expected);
}

TEST(TouchConfigTest, LenientKeysReadAsAbsentOrAsTheirDefault)
{
    // Theme, background, network and logo count as absent when the whole value is of the wrong
    // kind. Once the kind is right, bad content inside is an error: "abc" as a logo is ignored,
    // while [1, 300] is refused. Pages, devices and triggers accept null as empty but fail on
    // another wrong kind.
    const auto config = readText(R"({"fileVersion": "any", "unknown": [1], "theme": "Green", "background": 5, "network": [], "logo": "abc",
                                     "pages": null, "devices": null, "triggers": null, "stateRefreshInterval": null})");
    EXPECT_FALSE(config->theme);
    EXPECT_FALSE(config->background);
    EXPECT_FALSE(config->network);
    EXPECT_FALSE(config->logo);
    EXPECT_TRUE(config->pages.isEmpty());

    struct LayoutCase {
        const char* layout;
        TouchLayoutPositionType type;
    };
    // Just the exact text "matrix" selects the matrix type. "Matrix" with a capital, the unknown
    // "grid", null and a missing key all fall back to normal without an error, unlike an unknown
    // shape or button type.
    for (const LayoutCase& c :
        {LayoutCase{R"({"elements": []})", TouchLayoutPositionType::normal}, LayoutCase{R"({"type": "normal"})", TouchLayoutPositionType::normal},
            LayoutCase{R"({"type": "grid"})", TouchLayoutPositionType::normal}, LayoutCase{R"({"type": "Matrix"})", TouchLayoutPositionType::normal},
            LayoutCase{R"({"type": null})", TouchLayoutPositionType::normal}, LayoutCase{R"({"type": "matrix"})", TouchLayoutPositionType::matrix}}) {
        const auto layout = TouchLayout::fromJson(parsedJson(c.layout));
        EXPECT_EQ(layout->type, c.type) << c.layout;
        // None of the cases gives the counts, so these are the defaults: 6 for each per-count and
        // 0 for each button count.
        EXPECT_EQ(layout->sourcePerCount, 6);
        EXPECT_EQ(layout->sinkPerCount, 6);
        EXPECT_EQ(layout->sourceButtonCount, 0);
        EXPECT_EQ(layout->sinkButtonCount, 0);
    }

    // Each text differs in shape and button: an empty, null or missing shape means entire, and a
    // button of type "matrix" or "sourceAndSink", or with no type, reads as no button. The second
    // text has a fifth position value, an integer, which is ignored because the first four are
    // what counts.
    for (const char* element : {R"({"position": [1.0, 2.0, 3.0, 4.0], "shape": "", "button": {"type": "matrix"}})",
             R"({"position": [1.0, 2.0, 3.0, 4.0, 5], "shape": null, "button": {"type": "sourceAndSink", "name": "x"}})",
             R"({"position": [1.0, 2.0, 3.0, 4.0], "button": {"name": "no type"}})"}) {
        const auto read = readText(withElement(element));
        const TouchLayoutElement& cell = *read->pages[0]->layout->elements[0];
        EXPECT_EQ(cell.shape, TouchButtonShape::entire) << element;
        EXPECT_FALSE(cell.button) << element;
        EXPECT_EQ(cell.toJson()["button"], nullptr) << element;
        EXPECT_EQ(cell.position, (TouchRect{1.0, 2.0, 3.0, 4.0}));
    }

    // An icon type the reader does not know gives no icon, whereas a known type with its data
    // missing, such as svg without xml, is an error.
    const auto tab = TouchTab::fromJson(parsedJson(R"({"icon": {"type": "gif"}})"));
    EXPECT_EQ(tab->name, QString());
    EXPECT_FALSE(tab->icon);
    EXPECT_EQ(TouchPage::fromJson(parsedJson(R"({"tab": {}, "layout": {}})"))->friendlyName, QString());

    const TouchNetwork network = TouchNetwork::fromJson(parsedJson(R"({"mode": null, "ip": "10.0.0.2"})"));
    // A null mode means unaltered. An unknown name such as "DHCP" is refused instead, so a
    // misspelt mode does not silently turn into this default.
    EXPECT_EQ(network.mode, IpMode::unaltered);
    EXPECT_EQ(network.ip, QStringLiteral("10.0.0.2"));
    EXPECT_EQ(network.prefixLength, std::nullopt);
}

TEST(TouchConfigTest, BadInputsFailNamingTheKey)
{
    struct Case {
        QByteArray json;
        const char* message;
    };
    // Each case pairs a text with a part of the expected message. The path joins object keys with
    // dots and list places with brackets, as in pages[0].tab.name. Number kinds are strict in both
    // directions: 1.0 is refused where an integer is needed, and 94 or 1 where a decimal is
    // needed.
    for (const Case& c : {
             Case{"[]", "must be an object"},
             Case{R"({"pages": {}})", R"("pages": must be a list)"},
             Case{R"({"pages": [5]})", R"("pages[0]": must be an object)"},
             Case{R"({"pages": [{"layout": {}}]})", R"("pages[0].tab": is required)"},
             Case{R"({"pages": [{"tab": {}}]})", R"("pages[0].layout": is required)"},
             Case{R"({"pages": [{"tab": [], "layout": {}}]})", R"("pages[0].tab": must be an object)"},
             Case{R"({"pages": [{"friendlyName": 1, "tab": {}, "layout": {}}]})", R"("pages[0].friendlyName": must be a text)"},
             Case{R"({"pages": [{"tab": {"name": 5}, "layout": {}}]})", R"("pages[0].tab.name": must be a text)"},
             Case{R"({"pages": [{"tab": {"icon": {"type": "svg"}}, "layout": {}}]})", R"("pages[0].tab.icon.xml": is required)"},
             Case{R"({"pages": [{"tab": {}, "layout": {"elements": {}}}]})", R"("pages[0].layout.elements": must be a list)"},
             Case{R"({"pages": [{"tab": {}, "layout": {"sourcePerCount": "6"}}]})", R"("pages[0].layout.sourcePerCount": must be an integer)"},
             Case{R"({"pages": [{"tab": {}, "layout": {"sinkButtonCount": 1.0}}]})", R"("pages[0].layout.sinkButtonCount": must be an integer)"},
             Case{withElement("null"), R"("pages[0].layout.elements[0]": must be an object)"},
             Case{withElement("{}"), R"("pages[0].layout.elements[0].position": is required)"},
             Case{withElement(R"({"position": "1,2,3,4"})"), R"("pages[0].layout.elements[0].position": must be a list)"},
             Case{withElement(R"({"position": [1.0, 2.0, 3.0]})"), R"("pages[0].layout.elements[0].position": must hold four numbers)"},
             Case{withElement(R"({"position": [94, 98.0, 442.0, 362.0]})"),
                 R"("pages[0].layout.elements[0].position": must hold decimal numbers (such as 94.0), not `94` at 0)"},
             Case{withElement(R"({"position": [1.0, 2.0, 3.0, null]})"), R"(position": must hold decimal numbers)"},
             Case{withElement(R"({"position": [1.0, 2.0, 3.0, 4.0], "shape": "Entire"})"),
                 R"("pages[0].layout.elements[0].shape": TouchButtonShape has no value named `Entire`)"},
             Case{withElement(R"({"position": [1.0, 2.0, 3.0, 4.0], "button": []})"), R"("pages[0].layout.elements[0].button": must be an object)"},
             Case{withButton(R"({"type": "setonly"})"), R"("pages[0].layout.elements[0].button.type": TouchButtonType has no value named `setonly`)"},
             Case{withButton(R"({"type": "setOnly", "delayTimes": ["1"]})"),
                 R"("pages[0].layout.elements[0].button.delayTimes[0]": must be an integer)"},
             Case{R"({"network": {"mode": "DHCP"}})", R"("network.mode": IpMode has no value named `DHCP`)"},
             Case{R"({"network": {"prefixLength": "24"}})", R"("network.prefixLength": must be an integer)"},
             Case{R"({"network": {"dns2": 8}})", R"("network.dns2": must be a text)"},
             Case{R"({"theme": {"name": "Green"}})", R"("theme.color": is required)"},
             Case{R"({"background": {"transparency": 1}})", R"("background.transparency": must be a decimal number)"},
             Case{R"({"logo": [1, 300]})", R"("logo": must hold integers from 0 to 255)"},
             Case{R"({"stateRefreshInterval": "30"})", R"("stateRefreshInterval": must be an integer)"},
             Case{R"({"stateRefreshInterval": 30.0})", R"("stateRefreshInterval": must be an integer)"},
             Case{R"({"devices": []})", R"("devices": must be an object)"},
             Case{R"({"devices": {"d1": {"category": "tv"}}})", R"("devices.d1.category": DeviceCategory has no value named `tv`)"},
             Case{R"({"devices": {"d1": 5}})", R"("devices.d1": must be an object)"},
             Case{R"({"triggers": {"t1": {"port": "x"}}})", R"("triggers.t1.port": must be an integer)"},
             Case{R"({"triggers": {"t1": {"deviceCommandList": [{"delayTime": "1"}]}}})", R"("triggers.t1.deviceCommandList[0].delayTime")"},
         }) {
        // Looks for the expected text anywhere in the message, so a case may give just the part
        // that matters. The input is printed on failure, as the cases share this one line.
        EXPECT_THAT(jsonErrorOf([&] { readText(c.json); }), HasSubstr(c.message)) << c.json.constData();
    }
}

TEST(TouchConfigTest, ButtonsReadShareEqualValuesYetChangeOneByOne)
{
    auto grid = LayoutPreset::uniform2x2();
    // Both buttons have equal names, devices and delay times and differ in their command, "PWR 0"
    // against "PWR 1".
    for (int i = 0; i < 2; ++i) {
        grid->elements[i]->button = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.name = QStringLiteral("On"),
            .devices = {QStringLiteral("projector")},
            .commands = {QStringLiteral("PWR %1").arg(i)},
            .delayTimes = {2}});
    }
    // Goes through JSON so that any sharing found afterwards was set up by the reader and not
    // carried over from the buttons built above.
    const auto read = TouchConfig::fromJson(std::make_shared<TouchConfig>(TouchConfig::Options{.pages = {page("Control", grid)}})->toJson());
    auto& first = dynamic_cast<SetOnlyTouchButton&>(*read->pages[0]->layout->elements[0]->button);
    auto& second = dynamic_cast<SetOnlyTouchButton&>(*read->pages[0]->layout->elements[1]->button);
    // Shared means that both containers use one buffer. This has to be checked before the edits
    // below, since the first write to a shared Qt container gives it a buffer of its own.
    EXPECT_TRUE(first.devices.isSharedWith(second.devices));
    EXPECT_TRUE(first.delayTimes.isSharedWith(second.delayTimes));
    EXPECT_TRUE(first.name.isSharedWith(second.name));

    // Writes to the first button in three ways: by index into two lists and by appending to the
    // name. Each write detaches that value, so the second button must still show the old ones.
    first.devices[0] = QStringLiteral("matrix");
    first.delayTimes[0] = 5;
    first.name.append(QStringLiteral(" too"));
    EXPECT_EQ(second.devices, QList<std::optional<QString>>{QStringLiteral("projector")});
    EXPECT_EQ(second.delayTimes, QList<int>{2});
    EXPECT_EQ(second.name, QStringLiteral("On"));
    EXPECT_EQ(second.commands, QStringList{QStringLiteral("PWR 1")});
}

TEST(TouchConfigTest, CopyInstanceKeepsThePageObjectAndSharesTheOthersRecords)
{
    const std::shared_ptr<TouchPage> held = page("Old", LayoutPreset::uniform2x2());
    // A page copy is deep: tab, layout and elements are new objects, and nothing done to the copy
    // reaches the held page until copyInstance is called.
    const std::shared_ptr<TouchPage> edited = held->copy();
    EXPECT_NE(edited->tab.get(), held->tab.get());
    EXPECT_NE(edited->layout.get(), held->layout.get());
    EXPECT_NE(edited->layout->elements[0].get(), held->layout->elements[0].get());
    EXPECT_EQ(edited->toJson(), held->toJson());

    edited->friendlyName = QStringLiteral("New");
    edited->tab->name = QStringLiteral("New tab");
    edited->layout->elements.removeLast();
    const TouchPage* identity = held.get();
    // Takes over the edited page's name and its tab and layout pointers, while holders of the page
    // keep the same object. From here on both pages share one tab and one layout, so a later
    // change to either shows in both.
    held->copyInstance(*edited);
    EXPECT_EQ(held.get(), identity);
    EXPECT_EQ(held->friendlyName, QStringLiteral("New"));
    EXPECT_EQ(held->tab, edited->tab) << "the same tab object, not a copy";
    EXPECT_EQ(held->layout, edited->layout);
    // The 2x2 preset has four elements and the edited copy lost its last one.
    EXPECT_EQ(held->layout->elements.size(), 3);
}

TEST(TouchConfigTest, CopiesShareNothingAndButtonsKeepTheirIds)
{
    const std::shared_ptr<TouchConfig> config = fullConfig();
    auto source = std::dynamic_pointer_cast<SourceTouchButton>(config->pages[1]->layout->elements[0]->button);
    auto sink = std::dynamic_pointer_cast<SinkTouchButton>(config->pages[1]->layout->elements[1]->button);
    // Gives the sink a current source before copying, so that the copy could wrongly bring it
    // along.
    sink->source.set(source);

    const std::shared_ptr<TouchConfig> copy = config->copy();
    // The two forms are equal although the original's sink has a source and the copy's has none,
    // so the current source is not part of the stored form.
    EXPECT_EQ(copy->toJson(), config->toJson());
    EXPECT_NE(copy->pages[0].get(), config->pages[0].get());
    EXPECT_NE(copy->triggers.find(copy->triggers.keys()[0])->get(), config->triggers.find(config->triggers.keys()[0])->get());
    auto copiedSink = std::dynamic_pointer_cast<SinkTouchButton>(copy->pages[1]->layout->elements[1]->button);
    EXPECT_NE(copiedSink.get(), sink.get());
    // A copied button is a new object with the old id, so code that finds buttons by id finds the
    // counterpart in the copy.
    EXPECT_EQ(copiedSink->id, sink->id);
    EXPECT_TRUE(copiedSink->source.value().isEmpty());
}

TEST(TouchConfigTest, MatrixListsStayWithinTheElements)
{
    // With the three elements added below, two sources take indexes 0 and 1 and the sinks start at
    // index 2. The sink count of 5 is larger than the one element left.
    TouchLayout layout({.type = TouchLayoutPositionType::matrix, .sourceButtonCount = 2, .sinkButtonCount = 5});
    for (int i = 0; i < 3; ++i)
        layout.elements << std::make_shared<TouchLayoutElement>();
    EXPECT_EQ(layout.sourceElements(), layout.elements.mid(0, 2));
    EXPECT_EQ(layout.sinkElements(), layout.elements.mid(2, 1)) << "a count larger than the elements stops at the end";
    // The result is the same for 0 as for 5, so the sink count does not limit the list; its start
    // is set by the source count.
    layout.sinkButtonCount = 0;
    EXPECT_EQ(layout.sinkElements(), layout.elements.mid(2, 1)) << "the sinks are the elements after the sources";
    // A negative source count acts as none: the source list is empty and the sinks begin at index
    // 0, which gives all three elements.
    layout.sourceButtonCount = -1;
    EXPECT_TRUE(layout.sourceElements().isEmpty());
    EXPECT_EQ(layout.sinkElements().size(), 3);
}

TEST(TouchConfigTest, GridBuildsRowByRow)
{
    QList<std::pair<int, int>> calls;
    // The column count comes first and the row count last, while the callback receives the row
    // before the column. Mixing them up would still compile, since all are integers.
    const auto layout = TouchLayout::grid(
        3,
        [&](int row, int column) {
            // Records the order of the calls. The callback has to run before grid returns, because
            // it refers to this local list.
            calls << std::pair(row, column);
            return std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.position = {double(column), double(row), 0.0, 0.0}});
        },
        2);
    EXPECT_EQ(calls, (QList<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));
    EXPECT_EQ(layout->type, TouchLayoutPositionType::normal);
    // Index 4 in a grid three columns wide is row 1, column 1, since 1 * 3 + 1 = 4. The callback
    // stored the column as left and the row as top, so both are 1.
    EXPECT_EQ(layout->elements[4]->position.left, 1.0);
    EXPECT_EQ(layout->elements[4]->position.top, 1.0);
}

} // namespace
} // namespace panel
