/*
 * Checks triggers and the device commands they hold: JSON output and input, default values, the
 * special port -1 and the errors for bad fields. Reading goes from text through the JSON parser to
 * Trigger::fromJson, which also reads the nested list. Errors carry a path made from the caller's
 * prefix, the key and, for list items, the index.
 */
#include "panel_app/domain/json/json.h"
#include "panel_app/domain/trigger/trigger.h"

#include "domain/json_test_helpers.h"

#include <gmock/gmock.h>

namespace panel {
namespace {

using test::jsonErrorOf;
using test::keysOf;
using testing::HasSubstr;

Trigger readTrigger(const char* text)
{
    return Trigger::fromJson(JsonText::parse(text));
}

TEST(TriggerTest, WritesItsKeysInOrderAndReadsBack)
{
    // Looping over the enum's values means a protocol added to it is tested without a change here.
    for (const Protocol protocol : enumValues<Protocol>()) {
        const Trigger trigger({
            .name = QStringLiteral("Doorbell"),
            .ip = QStringLiteral("10.0.0.7"),
            .port = 9000,
            .command = QStringLiteral("RING\r\n"),
            .protocol = protocol,
            .username = QStringLiteral("admin"),
            .password = QStringLiteral("pw"),
            .deviceCommandList = {
                {.device = QStringLiteral("d-1"), .command = QStringLiteral("ON"), .desc = QStringLiteral("lights"), .delayTime = 2},
                {.device = QString(), .command = QStringLiteral("OFF"), .desc = QString(), .delayTime = 0},
            },
        });
        const Json json = trigger.toJson();
        EXPECT_EQ(keysOf(json),
            (std::vector<std::string>{"uuid", "name", "ip", "port", "command", "protocol", "username", "password", "deviceCommandList"}));
        // The protocol is stored by name, not by number, so reordering the enum would not change
        // what stored triggers mean.
        EXPECT_EQ(json["protocol"], enumName(protocol).toStdString());
        // ASSERT stops the test here on a wrong size, before the next line indexes into the list.
        ASSERT_EQ(json["deviceCommandList"].size(), 2u);
        EXPECT_EQ(keysOf(json["deviceCommandList"][0]), (std::vector<std::string>{"device", "command", "desc", "delayTime"}));

        const Trigger read = Trigger::fromJson(JsonText::parse(JsonText::dump(json)));
        // Comparing the JSON again covers the fields that are not checked one by one below, among
        // them the login and the descriptions.
        EXPECT_EQ(read.toJson(), json);
        // The stored uuid must be kept on reading; a new one is made when the key is missing, as
        // the next test shows.
        EXPECT_EQ(read.uuid, trigger.uuid);
        EXPECT_EQ(read.protocol, protocol);
        ASSERT_EQ(read.deviceCommandList.size(), 2);
        EXPECT_EQ(read.deviceCommandList[0].delayTime, 2);
        EXPECT_EQ(read.deviceCommandList[1].command, QStringLiteral("OFF"));
        EXPECT_EQ(read.address(), QStringLiteral("10.0.0.7:9000"));
        EXPECT_TRUE(read.isValidAddress());
    }
}

TEST(TriggerTest, DefaultsAndThePortRule)
{
    // A missing port is 0, which is not the same as -1: the telnet default is filled in for -1 and
    // not for absence.
    const Trigger onlyProtocol = readTrigger(R"({"protocol": "telnet"})");
    EXPECT_EQ(onlyProtocol.port, 0);
    EXPECT_FALSE(onlyProtocol.uuid.isEmpty());
    EXPECT_TRUE(onlyProtocol.name.isEmpty());
    EXPECT_TRUE(onlyProtocol.deviceCommandList.isEmpty());
    // The port -1 turns into 23 for telnet, and also when no protocol is given. For udp it stays
    // -1.
    EXPECT_EQ(readTrigger(R"({"protocol": "telnet", "port": -1})").port, 23);
    EXPECT_EQ(readTrigger(R"({"port": -1})").port, 23);
    EXPECT_EQ(readTrigger(R"({"protocol": "udp", "port": -1})").port, -1);
    EXPECT_EQ(readTrigger(R"({"port": null, "deviceCommandList": null, "protocol": null})").port, 0);
    EXPECT_EQ(readTrigger(R"({"protocol": "udp"})").address(), QStringLiteral(":0"));
    // The same rule holds when a trigger is built directly, so it does not depend on the JSON
    // path.
    EXPECT_EQ(Trigger({.port = -1}).port, 23);
    // Two default-built triggers must not share an identity.
    EXPECT_NE(Trigger().uuid, Trigger().uuid);

    const TriggerDeviceCommand step = TriggerDeviceCommand::fromJson(JsonText::parse(R"({"device": "d-1", "command": "ON"})"));
    EXPECT_EQ(step.delayTime, 0);
    EXPECT_TRUE(step.desc.isEmpty());
}

TEST(TriggerTest, BadValuesFailNamingTheKey)
{
    struct Case {
        const char* json;
        const char* message;
    };
    // Names are matched with case, so "Telnet" fails although "telnet" is valid. 8.0 is refused
    // for its decimal point and 99999999999 for its size. In the list with two steps the first is
    // valid, so the reported index must be 1.
    const Case cases[] = {
        {R"({"protocol": "Telnet"})", "\"triggers.t1.protocol\": Protocol has no value named `Telnet`."},
        {R"({"port": 8.0})", "\"triggers.t1.port\": must be an integer"},
        {R"({"port": 99999999999})", "\"triggers.t1.port\": must be an integer"},
        {R"({"command": ["RING"]})", "\"triggers.t1.command\": must be a text"},
        {R"({"deviceCommandList": {}})", "\"triggers.t1.deviceCommandList\": must be a list"},
        {R"({"deviceCommandList": [{"delayTime": 1}, {"delayTime": 1.5}]})", "\"triggers.t1.deviceCommandList[1].delayTime\": must be an integer"},
        {R"({"deviceCommandList": [{"device": 3}]})", "\"triggers.t1.deviceCommandList[0].device\": must be a text"},
        {R"({"deviceCommandList": ["step"]})", "\"triggers.t1.deviceCommandList[0]\": must be an object"},
    };
    for (const Case& c : cases) {
        // The prefix "triggers.t1" stands in for the place where the trigger sits, and must lead
        // the path in each message.
        EXPECT_THAT(jsonErrorOf([&] { Trigger::fromJson(JsonText::parse(c.json), QStringLiteral("triggers.t1")); }), HasSubstr(c.message)) << c.json;
    }
}

} // namespace
} // namespace panel
