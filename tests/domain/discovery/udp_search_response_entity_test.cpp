/*
 * Checks how a panel's search record is read from JSON, filled with defaults and written again.
 * Reading needs few keys, but writing puts out all seven in a fixed order, so a short answer comes
 * back longer than it went in. The last test covers the enum names that the status and progress
 * texts rely on.
 */
#include "panel_app/domain/discovery/udp_search_response_entity.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/domain/value/transfer_progress_status.h"

#include "domain/json_test_helpers.h"

#include <gmock/gmock.h>

namespace panel {
namespace {

using test::jsonErrorOf;
using test::keysOf;
using test::parsedJson;
using testing::HasSubstr;

TEST(UdpSearchResponseEntityTest, AnAddressAloneReadsWithDefaults)
{
    const UdpSearchResponseEntity panel = UdpSearchResponseEntity::fromJson(parsedJson(R"({"ip": "192.168.1.30"})"));
    EXPECT_EQ(panel.ip, QStringLiteral("192.168.1.30"));
    EXPECT_EQ(panel.name, QString());
    EXPECT_EQ(panel.version, QString());
    EXPECT_EQ(panel.fileName, QString());
    EXPECT_EQ(panel.progress, QString());
    EXPECT_EQ(panel.status, DeviceTransferStatus::offline);
    EXPECT_EQ(panel.lastTime, 0);
}

TEST(UdpSearchResponseEntityTest, WritesItsKeysInOrderAndRoundTrips)
{
    // The time is larger than 32 bits can hold, so a narrower field would fail the round trip. The
    // progress is a plain text, filled here from the name of an enum value.
    const UdpSearchResponseEntity panel{
        .ip = QStringLiteral("10.0.0.7"),
        .name = QStringLiteral("Velmora Touch"),
        .version = QStringLiteral("1.2.0"),
        .fileName = QStringLiteral("Room 1"),
        .status = DeviceTransferStatus::online,
        .lastTime = 1717171717171,
        .progress = enumName(TransferProgressStatus::uploading),
    };
    const Json json = panel.toJson();
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"ip", "name", "version", "fileName", "status", "progress", "lastTime"}));
    EXPECT_EQ(json["status"], "online");
    EXPECT_EQ(json["progress"], "uploading");
    // The comparison is made on the JSON of both records, after a pass through text.
    EXPECT_EQ(UdpSearchResponseEntity::fromJson(JsonText::parse(JsonText::dump(json))).toJson(), json);
}

TEST(UdpSearchResponseEntityTest, APanelsAnswerCarriesOnlyWhatThePanelKnows)
{
    const Json answer
        = UdpSearchResponseEntity::fromJson(parsedJson(R"({"ip": "10.0.0.7", "name": "Velmora Touch", "version": "1.2.0", "fileName": ""})"))
              .toJson();
    // Comparing the bytes fixes the key order and the compact form, along with the values added
    // for absent keys: offline, an empty progress and time 0.
    EXPECT_EQ(JsonText::dump(answer),
        QByteArray(R"({"ip":"10.0.0.7","name":"Velmora Touch","version":"1.2.0","fileName":"","status":"offline","progress":"","lastTime":0})"));
}

TEST(UdpSearchResponseEntityTest, BadRecordsFailNamingTheKey)
{
    struct Case {
        const char* json;
        const char* message;
    };
    // Names are matched with their case, so `Online` fails where `online` reads. In the case with
    // two odd values, the null progress counts as missing and the error falls on fileName.
    for (const Case& c : {
             Case{R"({"status": "Online"})", R"("status": DeviceTransferStatus has no value named `Online`)"},
             Case{R"({"status": 0})", R"("status": must be a text)"},
             Case{R"({"lastTime": "0"})", R"("lastTime": must be an integer)"},
             Case{R"({"ip": 192})", R"("ip": must be a text)"},
             Case{R"({"progress": null, "fileName": []})", R"("fileName": must be a text)"},
             Case{"[]", "must be an object"},
         }) {
        EXPECT_THAT(jsonErrorOf([&] { UdpSearchResponseEntity::fromJson(parsedJson(c.json)); }), HasSubstr(c.message)) << c.json;
    }
}

TEST(UdpSearchResponseEntityTest, TransferStatesHaveTheirNamesAndTextForms)
{
    // enumText puts the type before the value, while enumName gives the bare name that is written
    // to JSON.
    EXPECT_EQ(enumText(DeviceTransferStatus::online), QStringLiteral("DeviceTransferStatus.online"));
    QStringList names;
    for (const TransferProgressStatus status : enumValues<TransferProgressStatus>())
        names << enumName(status);
    // The list also fixes the order in which enumValues returns the states.
    EXPECT_EQ(names, (QStringList{"reject", "uploading", "error", "success"}));
    EXPECT_EQ(enumFromName<TransferProgressStatus>(QStringLiteral("success")), TransferProgressStatus::success);
}

} // namespace
} // namespace panel
