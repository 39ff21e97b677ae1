/*
 * Checks the stepwise upgrade of configuration JSON, in place, from versions 0, 1 and 2 to version
 * 3. The converter removes an outer wrapper if there is one, reads the version, reports it through
 * a callback and then runs the steps that remain, so a version 0 map passes through all of them.
 * Small builders assemble version 0 pages and elements, and two wrappers turn an upgrade's
 * callback calls or its error into plain values to compare. The expected values are those of the
 * finished version 3 map, not of the steps between.
 */
#include "panel_app/modules/compatibility/config_file_version_convertor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace panel {
namespace {

// Takes the text straight to the JSON library, so a typing mistake in a test's own input throws
// there and not in the converter.
Json parse(const char* text)
{
    return Json::parse(text);
}

// Upgrades and returns the versions the callback saw.
std::vector<qint64> upgrade(Json& map)
{
    std::vector<qint64> seen;
    ConfigFileVersionConvertor::upgradeToNewest(map, [&seen](qint64 version) { seen.push_back(version); });
    return seen;
}

// Takes the map by value, so the upgrade works on a copy and the caller's case can still be
// printed unchanged. Exceptions of other types are not caught and fail the test.
std::string upgradeError(Json map)
{
    try {
        upgrade(map);
    } catch (const FileVersionError& e) {
        return e.what();
    }
    return "(no error)";
}

// One version-0 page whose layout holds the given elements.
Json version0Page(Json elements)
{
    // The tab name is included but plays no part in the checks; the converter finds buttons
    // through layout.elements.
    return Json{{"tab", {{"name", "Main"}}}, {"layout", {{"elements", std::move(elements)}}}};
}

Json version0(Json elements)
{
    return Json{{"pages", Json::array({version0Page(std::move(elements))})}};
}

// Position holds left, top, right and bottom, which matters for the splitting test, where the
// middle is taken between the first and third numbers.
Json cell(Json button)
{
    return Json{{"position", {0.0, 0.0, 100.0, 100.0}}, {"shape", "entire"}, {"button", std::move(button)}};
}

// A UUID has 32 hex digits and 4 hyphens, 36 characters. Index 14 follows 8 digits, a hyphen, 4
// digits and a hyphen, and holds the version digit. The test for the UUID maker itself checks the
// full form.
bool isTimeBasedUuid(const std::string& text)
{
    return text.size() == 36 && text[14] == '1';
}

TEST(ConfigFileVersionConvertorTest, Version3IsLeftAlone)
{
    // The page lacks a layout and the category "thirdParty" is one that an upgrade would rename,
    // so a step run by mistake would fail or leave a visible change.
    Json map = parse(R"({"fileVersion":3,"pages":[{"bogus":true}],"devices":{"x":{"category":"thirdParty"}}})");
    const Json before = map;
    EXPECT_TRUE(upgrade(map).empty());
    EXPECT_EQ(map, before);
}

TEST(ConfigFileVersionConvertorTest, UnwrapsOnlyTheExactOldWrapper)
{
    Json wrapped = parse(R"({"uuid":"u","name":"n","config":{"fileVersion":3,"pages":[],"devices":{}}})");
    // The callback stays silent because the version is read after unwrapping: the inner map is
    // already at 3. The outer uuid and name are dropped with the wrapper.
    EXPECT_TRUE(upgrade(wrapped).empty());
    EXPECT_EQ(wrapped, parse(R"({"fileVersion":3,"pages":[],"devices":{}})"));

    // Without "config" this is an ordinary map that happens to hold a uuid and a name. It counts
    // as version 0, is upgraded, and keeps both keys.
    Json notWrapped = parse(R"({"uuid":"u","name":"n","pages":[]})");
    EXPECT_EQ(upgrade(notWrapped), std::vector<qint64>{0});
    EXPECT_EQ(notWrapped["uuid"], "u");
    EXPECT_EQ(notWrapped["fileVersion"], 3);
}

TEST(ConfigFileVersionConvertorTest, AbsentOrNullVersionCountsAs0AndRunsEveryStep)
{
    for (const char* text : {R"({"pages":[]})", R"({"fileVersion":null,"pages":[]})"}) {
        Json map = parse(text);
        EXPECT_EQ(upgrade(map), std::vector<qint64>{0}) << text;
        EXPECT_EQ(map["fileVersion"], 3);
        // The input has no "devices" key. The first step has to create it, even when empty,
        // because the step from 2 to 3 fails without it.
        EXPECT_EQ(map["devices"], Json::object());
    }
}

TEST(ConfigFileVersionConvertorTest, CallsTheCallbackOnceWithTheStoredVersion)
{
    for (const int version : {0, 1, 2}) {
        Json map{{"fileVersion", version}, {"pages", Json::array()}, {"devices", Json::object()}};
        // One entry is expected even for version 0, where three steps run: the callback reports
        // the starting version, not the progress.
        EXPECT_EQ(upgrade(map), std::vector<qint64>{version});
        EXPECT_EQ(map["fileVersion"], 3);
    }
}

TEST(ConfigFileVersionConvertorTest, SplitsAPairedSetIntoTwoSetOnlyHalves)
{
    // The right half has a null icon and no command at all, which shows how each kind of gap is
    // filled.
    const Json paired{{"type", "Paired Set"}, {"leftName", "On"}, {"leftIcon", "power"}, {"leftCommand", "PWR ON"}, {"rightName", "Off"},
        {"rightIcon", nullptr}, {"device", {{"name", "Display"}, {"ip", "10.0.0.2"}}}};
    // The same rectangle is given once in decimals and once in whole numbers; both must lead to
    // the same halves.
    for (const Json& position : {Json{94.0, 98.0, 442.0, 362.0}, Json{94, 98, 442, 362}}) {
        Json first{{"position", position}, {"shape", "entire"}, {"button", paired}, {"extra", 1}};
        // Two identical paired elements and a plain one go in, and 2 + 2 + 1 = 5 come out.
        Json map = version0({first, first, cell({{"type", "Get only"}})});
        upgrade(map);

        const Json& elements = map["pages"][0]["layout"]["elements"];
        ASSERT_EQ(elements.size(), 5u);
        // Each pair's halves stand next to each other, left first, so pair 1 is at indexes 2 and
        // 3.
        for (int pair = 0; pair < 2; ++pair) {
            const Json& left = elements[pair * 2];
            const Json& right = elements[pair * 2 + 1];
            // The cut is at the middle of left and right: (94 + 442) / 2 = 268. Top and bottom
            // stay 98 and 362, and the halves share the edge at 268.
            EXPECT_EQ(left["position"], Json({94.0, 98.0, 268.0, 362.0}));
            EXPECT_EQ(right["position"], Json({268.0, 98.0, 442.0, 362.0}));
            for (const Json& half : {left, right}) {
                // The library treats 94 and 94.0 as equal, so the comparisons above cannot tell
                // them apart. The number type therefore needs its own check.
                for (const Json& n : half["position"])
                    EXPECT_TRUE(n.is_number_float()) << n.dump();
                EXPECT_EQ(half.size(), 3u); // other keys of the old element are dropped
                EXPECT_EQ(half["button"]["type"], "setOnly");
                // The two list sizes must agree, as a set-only button has one device entry per
                // command.
                EXPECT_EQ(half["button"]["commands"].size(), 1u);
                ASSERT_EQ(half["button"]["devices"].size(), 1u);
                EXPECT_TRUE(isTimeBasedUuid(half["button"]["devices"][0].get<std::string>()));
                // The single "device" key of version 1 must be gone once its value has moved into
                // the "devices" list.
                EXPECT_FALSE(half["button"].contains("device"));
            }
            EXPECT_EQ(left["shape"], "leftPart");
            EXPECT_EQ(right["shape"], "rightPart");
            EXPECT_EQ(left["button"]["name"], "On");
            EXPECT_EQ(left["button"]["icon"], "power");
            EXPECT_EQ(left["button"]["commands"], Json({"PWR ON"}));
            EXPECT_EQ(right["button"]["name"], "Off");
            EXPECT_EQ(right["button"]["icon"], nullptr);
            // A missing command becomes an empty text, so the list still has its one entry.
            EXPECT_EQ(right["button"]["commands"], Json({""}));
            // Both halves refer to the same device, because the paired button had one; splitting
            // must not duplicate it.
            EXPECT_EQ(left["button"]["devices"], right["button"]["devices"]);
        }
        // The walk went on after each right half.
        EXPECT_EQ(elements[4]["button"]["type"], "getOnly");
        EXPECT_EQ(map["devices"].size(), 2u); // one device per old button
    }
}

TEST(ConfigFileVersionConvertorTest, RenamesButtonTypesAndFillsTheirLists)
{
    // One element per case, and none of them splits, so the indexes below match this order. The
    // last one has no button at all.
    Json map = version0({
        cell({{"type", "Set only"}}),
        cell({{"type", "Set only"}, {"command", "VOL+"}}),
        cell({{"type", "Source And Sink"}, {"role", "Source"}}),
        cell({{"type", "Source And Sink"}, {"role", "Sink"}}),
        cell({{"type", "Get only"}, {"query", "Q?"}}),
        cell({{"type", "Set & Get"}, {"setCommands", {"a", "b"}}, {"expResponses", {"x", "y", "z"}}, {"statusIcons", {"i"}}}),
        cell({{"type", "Set & Get"}}),
        {{"position", {0.0, 0.0, 1.0, 1.0}}, {"shape", "entire"}},
    });
    upgrade(map);
    const Json& elements = map["pages"][0]["layout"]["elements"];
    ASSERT_EQ(elements.size(), 8u);

    const Json& setOnly = elements[0]["button"];
    EXPECT_EQ(setOnly["type"], "setOnly");
    // A missing command gives a list with one empty text, and the device list has a null to match
    // it.
    EXPECT_EQ(setOnly["commands"], Json({""}));
    EXPECT_EQ(setOnly["devices"], Json({nullptr})); // no device anywhere
    EXPECT_FALSE(setOnly.contains("command"));
    EXPECT_EQ(elements[1]["button"]["commands"], Json({"VOL+"}));

    // Comparing the whole button shows that "role" is gone as well: it was used to choose between
    // source and sink.
    EXPECT_EQ(elements[2]["button"], Json({{"type", "source"}, {"device", nullptr}}));
    EXPECT_EQ(elements[3]["button"], Json({{"type", "sink"}, {"device", nullptr}}));
    EXPECT_EQ(elements[4]["button"]["type"], "getOnly");
    EXPECT_EQ(elements[4]["button"]["query"], "Q?");

    const Json& setAndGet = elements[5]["button"];
    EXPECT_EQ(setAndGet["type"], "setAndGet");
    // The lists are evened out to three entries, as many as expResponses has here. The two
    // commands gain one empty text, and the single icon gains two nulls.
    EXPECT_EQ(setAndGet["setCommands"], Json({"a", "b", ""}));
    EXPECT_EQ(setAndGet["expResponses"], Json({"x", "y", "z"}));
    EXPECT_EQ(setAndGet["statusIcons"], Json({"i", nullptr, nullptr}));
    // With no lists given there is nothing to fill up, so the result is an empty list and not one
    // holding an empty text.
    EXPECT_EQ(elements[6]["button"]["setCommands"], Json::array());
    // An element without a button passes through, and no empty button is added to it.
    EXPECT_FALSE(elements[7].contains("button"));
}

TEST(ConfigFileVersionConvertorTest, MovesDevicesIntoTheMapWithNewUuids)
{
    // Carries an unknown template id and a surplus key, neither of which may survive in the new
    // device.
    const Json old{{"name", "Projector"}, {"protocol", "TCP"}, {"ip", "10.0.0.9"}, {"port", 23}, {"templateUuid", "nope"}, {"extra", 1}};
    Json map = version0({cell({{"type", "Get only"}, {"device", old}}), cell({{"type", "Get only"}, {"device", old}})});
    // A device at the top level is the fallback for buttons that have none of their own. The
    // button on the page added next is such a case.
    map["device"] = Json{{"name", "Matrix"}, {"templateUuid", "1015772C708D45D1819EA2709C90D257"}, {"username", "admin"}};
    map["pages"].push_back(version0Page(Json::array({cell({{"type", "Get only"}})})));
    upgrade(map);

    EXPECT_FALSE(map.contains("device"));
    const Json& devices = map["devices"];
    // Two devices come from the buttons on the first page and one from the top level.
    ASSERT_EQ(devices.size(), 3u);
    std::set<std::string> uuids;
    for (const auto& [uuid, device] : devices.items()) {
        uuids.insert(uuid);
        EXPECT_TRUE(isTimeBasedUuid(uuid)) << uuid;
        // The uuid is stored twice, as the map key and inside the device, and the two must agree.
        EXPECT_EQ(device["uuid"], uuid);
        std::vector<std::string> keys;
        for (const auto& [key, value] : device.items())
            keys.push_back(key);
        // This list fixes both the order and the full set of keys: "templateUuid" and "extra" are
        // dropped, and keys the input lacked are present.
        EXPECT_EQ(keys, (std::vector<std::string>{"uuid", "name", "category", "protocol", "ip", "port", "username", "password"}));
    }
    EXPECT_EQ(uuids.size(), 3u);

    const Json& page0 = map["pages"][0];
    const Json& page1 = map["pages"][1];
    // Each page takes its friendly name from the top-level device, including the first page, whose
    // buttons have devices of their own.
    EXPECT_EQ(page0["friendlyName"], "Matrix");
    EXPECT_EQ(page1["friendlyName"], "Matrix");
    const std::string first = page0["layout"]["elements"][0]["button"]["device"];
    const std::string second = page0["layout"]["elements"][1]["button"]["device"];
    const std::string shared = page1["layout"]["elements"][0]["button"]["device"];
    EXPECT_NE(first, second); // identical old objects, two devices
    EXPECT_EQ(devices[first]["name"], "Projector");
    EXPECT_EQ(devices[first]["port"], 23);
    // The input had no username, so the key is written with null rather than left out.
    EXPECT_EQ(devices[first]["username"], nullptr);
    // The template id "nope" matches no known template, and such devices get the category "other".
    EXPECT_EQ(devices[first]["category"], "other");
    EXPECT_EQ(devices[shared]["name"], "Matrix");
    EXPECT_EQ(devices[shared]["category"], "kelM2");
    EXPECT_EQ(devices[shared]["username"], "admin");
}

TEST(ConfigFileVersionConvertorTest, MapsTemplatesToCategoriesOfVersion3)
{
    // Ids are compared with case, so the lower-case form of the first one falls back to "other". A
    // number or null in place of the id does the same and raises no error.
    const std::pair<Json, const char*> cases[] = {
        {"01BB900463E842CE9D7027AE8F846F2F", "kelM1"},
        {"1015772C708D45D1819EA2709C90D257", "kelM2"},
        {"7B0C48A7D0B44ADA8DA776EE10F83319", "dorP1"},
        {"D0C052AA661B46969AC9EF6DBA6AD69C", "dorP3"},
        {"EB46D48331804722B502B21F8AB90AFF", "dorP4"},
        {"01bb900463e842ce9d7027ae8f846f2f", "other"},
        {42, "other"},
        {nullptr, "other"},
    };
    for (const auto& [templateUuid, category] : cases) {
        // There are no pages here: a version 0 map may lack them, and its top-level device is
        // still moved into the map.
        Json map{{"device", {{"name", "D"}, {"templateUuid", templateUuid}}}};
        upgrade(map);
        ASSERT_EQ(map["devices"].size(), 1u);
        EXPECT_EQ(map["devices"].begin().value()["category"], category) << templateUuid.dump();
    }
}

TEST(ConfigFileVersionConvertorTest, Version1And2StepsKeepOtherKeys)
{
    // Starts at version 1, so the first step is skipped. Buttons already have their new type
    // names, but still one device each, and the categories include three that the last step
    // renames.
    Json map = parse(R"({"fileVersion":1,"theme":{"name":"Blue"},
        "pages":[{"layout":{"elements":[
            {"button":{"type":"setOnly","device":"d1","commands":["a","b"]}},
            {"button":{"type":"setOnly","commands":["a"]}},
            {"button":{"type":"setOnly","device":"d1"}},
            {"button":{"type":"getOnly","device":"d1"}}]}}],
        "devices":{"d1":{"category":"thirdParty"},"d2":{"category":"kelM2M3"},"d3":{"category":"dorP1P2"},"d4":{"category":"kelM1"},"d5":{}}})");
    EXPECT_EQ(upgrade(map), std::vector<qint64>{1});
    const Json& elements = map["pages"][0]["layout"]["elements"];
    // The single device is repeated once per command: two commands give two entries.
    EXPECT_EQ(elements[0]["button"]["devices"], Json({"d1", "d1"}));
    EXPECT_FALSE(elements[0]["button"].contains("device"));
    // One command without a device gives one null, so the positions in the two lists still match.
    EXPECT_EQ(elements[1]["button"]["devices"], Json({nullptr}));
    // No commands means no entries, even though this button had a device.
    EXPECT_EQ(elements[2]["button"]["devices"], Json::array());
    // The device list is for set-only buttons; a get-only button keeps its single device.
    EXPECT_EQ(elements[3]["button"]["device"], "d1");
    // Three categories are renamed: thirdParty to other, kelM2M3 to kelM2 and dorP1P2 to dorP1. A
    // category outside these, such as kelM1, is left as it is.
    EXPECT_EQ(map["devices"]["d1"]["category"], "other");
    EXPECT_EQ(map["devices"]["d2"]["category"], "kelM2");
    EXPECT_EQ(map["devices"]["d3"]["category"], "dorP1");
    EXPECT_EQ(map["devices"]["d4"]["category"], "kelM1");
    // A device without a category does not gain one.
    EXPECT_EQ(map["devices"]["d5"], Json::object());
    // Keys that the steps do not deal with must come through unchanged.
    EXPECT_EQ(map["theme"]["name"], "Blue");
}

TEST(ConfigFileVersionConvertorTest, FailuresNameTheirCause)
{
    // A failing step names its own two versions, such as 0 to 1, while a version with no step at
    // all, -1 or 7, is reported against the target 3. Problems found before the steps start carry
    // no such prefix. The version must be a real integer, so "2" and 2.0 are refused. In the
    // wrapper case the key names alone decide, whatever their values, and then "config" has to be
    // an object.
    const std::pair<Json, const char*> cases[] = {
        {version0({cell({{"type", "Fancy"}})}), "Cannot upgrade the file version from 0 to 1: Unknown button type: Fancy."},
        {version0({cell({{"name", "untyped"}})}), "Cannot upgrade the file version from 0 to 1: Unknown button type: null."},
        {version0({cell({{"type", "Source And Sink"}, {"role", "Middle"}})}), "Cannot upgrade the file version from 0 to 1: Unknown role: Middle."},
        {parse(R"({"fileVersion":-1})"), "Cannot upgrade the file version from -1 to 3: Unimplemented."},
        {parse(R"({"fileVersion":7})"), "Cannot upgrade the file version from 7 to 3: Unimplemented."},
        {parse(R"({"fileVersion":2,"pages":[]})"), "Cannot upgrade the file version from 2 to 3: \"devices\" is missing."},
        {parse(R"({"fileVersion":"2"})"), "\"fileVersion\" is not an integer: 2."},
        {parse(R"({"fileVersion":2.0})"), "\"fileVersion\" is not an integer: 2.0."},
        {parse(R"({"uuid":1,"name":2,"config":[]})"), "\"config\" is not an object."},
        {parse(R"({"pages":{}})"), "Cannot upgrade the file version from 0 to 1: \"pages\" is not a list."},
        {parse(R"({"pages":[1]})"), "Cannot upgrade the file version from 0 to 1: \"pages[0]\" is not an object."},
        {parse(R"({"pages":[{}]})"), "Cannot upgrade the file version from 0 to 1: \"pages[0].layout\" is missing."},
        {parse(R"({"pages":[{"layout":{}}]})"), "Cannot upgrade the file version from 0 to 1: \"pages[0].layout.elements\" is missing."},
        {parse(R"({"fileVersion":1,"pages":[{"layout":[]}]})"), "Cannot upgrade the file version from 1 to 2: \"pages[0].layout\" is not an object."},
        {parse(R"({"pages":[{"layout":{"elements":[{"button":{"type":"Paired Set"},"position":[1,2,3]}]}}]})"),
            "Cannot upgrade the file version from 0 to 1: \"pages[0].layout.elements[0].position\" is not four numbers."},
        {parse(R"({"pages":[{"layout":{"elements":[{"button":"x"}]}}]})"),
            "Cannot upgrade the file version from 0 to 1: \"pages[0].layout.elements[0].button\" is not an object."},
        {parse(R"({"device":"x"})"), "Cannot upgrade the file version from 0 to 1: \"device\" is not an object."},
        {Json::array(), "The configuration is not a JSON object."},
    };
    // The full message is compared, so the path to the faulty value, with its list indexes, is
    // part of what is fixed here.
    for (const auto& [map, message] : cases)
        EXPECT_EQ(upgradeError(map), message) << map.dump();
}

TEST(ConfigFileVersionConvertorTest, TheCallbackCanStopTheUpgrade)
{
    Json map = parse(R"({"fileVersion":0,"pages":[]})");
    const Json before = map;
    // The callback's own exception must reach the caller with its type intact, not turned into a
    // FileVersionError.
    EXPECT_THROW(ConfigFileVersionConvertor::upgradeToNewest(map, [](qint64) { throw std::runtime_error("no"); }), std::runtime_error);
    // Shows that the callback runs before the first change: "fileVersion" is still 0 and no
    // "devices" key was added. A caller can therefore refuse an upgrade and keep its map as it
    // was.
    EXPECT_EQ(map, before);
}

} // namespace
} // namespace panel
