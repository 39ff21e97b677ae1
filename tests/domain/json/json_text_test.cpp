#include "panel_app/domain/json/arriving_text.h"
#include "panel_app/domain/json/byte_list_scanner.h"
#include "panel_app/domain/json/byte_list_windows.h"
#include "panel_app/domain/json/json_object_reader.h"

#include "domain/json_test_helpers.h"

#include <gmock/gmock.h>

#include <random>
#include <thread>

namespace panel {
namespace {

using test::jsonErrorOf;
using testing::HasSubstr;

TEST(JsonTextTest, ParseCapsNestingAndRefusesMalformedText)
{
    const QByteArray deep = QByteArray(200, '[') + QByteArray(200, ']');
    EXPECT_THAT(jsonErrorOf([&] { JsonText::parse(deep); }), HasSubstr("nested deeper than 128"));
    const QByteArray fine = QByteArray(100, '[') + QByteArray(100, ']');
    EXPECT_NO_THROW(JsonText::parse(fine));
    EXPECT_THAT(jsonErrorOf([] { JsonText::parse("{\"a\": "); }), HasSubstr("not valid JSON"));
    // Numbers beyond the range of a double are malformed text too, not another kind of failure.
    for (const char* text : {"[4e400]", "{\"a\": -1e309}"})
        EXPECT_THAT(jsonErrorOf([text] { JsonText::parse(text); }), HasSubstr("number overflow")) << text;
}

// The byte list tests run once with each way of reading the lists: sixteen
// bytes at a time where the processor can, and the plain loop alone, which
// otherwise reads only what the windows leave.
class ByteListTextTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        const bool plain = GetParam();
        if (!plain && !ByteListWindows::available())
            GTEST_SKIP() << "This processor reads byte lists with the plain loop only.";
        ByteListScanner::choosePlainLoop(plain);
        ASSERT_EQ(ByteListScanner::readsWindows(), !plain);
    }
    void TearDown() override { ByteListScanner::choosePlainLoop(false); }
};

INSTANTIATE_TEST_SUITE_P(Readings, ByteListTextTest, testing::Bool(),
    [](const testing::TestParamInfo<bool>& reading) { return reading.param ? "PlainLoop" : "Windows"; });

TEST_P(ByteListTextTest, ByteListsUnderTheirKeysBecomeOneBinaryValue)
{
    const Json json = JsonText::parseWithByteLists(R"({"bytes": [0, 128, 255], "logo": [], "delayTimes": [0, 1],
        "icon": {"imageBytes": [7], "list": [[1, 2]]}})");
    EXPECT_TRUE(json["bytes"].is_binary());
    EXPECT_TRUE(json["logo"].is_binary());
    EXPECT_TRUE(json["icon"]["imageBytes"].is_binary());
    // Other keys keep their lists of numbers.
    EXPECT_EQ(json["delayTimes"], Json::parse("[0, 1]"));
    EXPECT_EQ(json["icon"]["list"], Json::parse("[[1, 2]]"));
    const JsonObjectReader r(json);
    EXPECT_EQ(r.optionalBytes("bytes"), QByteArray("\x00\x80\xff", 3));
    EXPECT_EQ(r.optionalBytes("logo"), QByteArray());
    EXPECT_EQ(JsonObjectReader(json["icon"]).optionalBytes("imageBytes"), QByteArray("\x07", 1));

    // A key written with an escape, and a text that looks like a byte list, read as the parser reads them.
    const Json tricky = JsonText::parseWithByteLists(R"({"name": "\"bytes\": [1]", "by\u0074es": [ 2 ,3 ], "logo": [4]})");
    EXPECT_EQ(tricky["name"], "\"bytes\": [1]");
    EXPECT_EQ(JsonObjectReader(tricky).optionalBytes("bytes"), QByteArray("\x02\x03", 2));
    EXPECT_EQ(JsonObjectReader(tricky).optionalBytes("logo"), QByteArray("\x04", 1));
    // A list that is not one of bytes around one that is, and a list longer than the reader's first buffer.
    const Json nested = JsonText::parseWithByteLists(R"({"bytes": [{"bytes": [5, 6]}], "logo": [7]})");
    EXPECT_TRUE(nested["bytes"].is_array());
    EXPECT_EQ(JsonObjectReader(nested["bytes"][0]).optionalBytes("bytes"), QByteArray("\x05\x06", 2));
    EXPECT_EQ(JsonObjectReader(nested).optionalBytes("logo"), QByteArray("\x07", 1));
    QByteArray longText = R"({"logo": [)";
    QByteArray longBytes;
    for (int i = 0; i < 1000; ++i) {
        longText += (i ? "," : "") + QByteArray::number(i * 7 % 256);
        longBytes += static_cast<char>(i * 7 % 256);
    }
    EXPECT_EQ(JsonObjectReader(JsonText::parseWithByteLists(longText + "]}")).optionalBytes("logo"), longBytes);
    EXPECT_THAT(jsonErrorOf([] { JsonText::parseWithByteLists(R"({"bytes": [01]})"); }), HasSubstr("not valid JSON"));
    EXPECT_THAT(jsonErrorOf([] { JsonText::parseWithByteLists(R"({"bytes": [1,]})"); }), HasSubstr("not valid JSON"));
}

TEST_P(ByteListTextTest, ByteListsHoldingAnythingElseFailAsWithoutThem)
{
    // The list stays a list, so its reader refuses it by name as before.
    for (const char* text : {R"({"bytes": [1, 256]})", R"({"bytes": [1, -1]})", R"({"bytes": [1, 2.0]})", R"({"bytes": [1, "2"]})",
             R"({"bytes": [1, null]})", R"({"bytes": [1, [2]]})", R"({"bytes": [{"a": 1}]})", R"({"bytes": 5})"}) {
        const auto read
            = [](const Json& json) { return jsonErrorOf([&] { JsonObjectReader(json, QStringLiteral("icon")).optionalBytes("bytes"); }); };
        const std::string error = read(JsonText::parse(text));
        EXPECT_THAT(error, HasSubstr("\"icon.bytes\": must")) << text;
        EXPECT_EQ(read(JsonText::parseWithByteLists(text)), error) << text;
    }
    const QByteArray deep = "{\"bytes\":" + QByteArray(130, '[') + QByteArray(130, ']') + "}";
    EXPECT_THAT(jsonErrorOf([&] { JsonText::parseWithByteLists(deep); }), HasSubstr("nested deeper than 128"));
    EXPECT_THAT(jsonErrorOf([] { JsonText::parseWithByteLists("{\"bytes\": [1, 2"); }), HasSubstr("not valid JSON"));
}

TEST_P(ByteListTextTest, LongByteListsReadElementByElementAsShortOnes)
{
    // Long lists are read many elements at a time: an odd element anywhere
    // in one, at either end or inside, reads as the plain parser reads it.
    const auto read = [](const Json& json) -> std::string {
        try {
            const std::optional<QByteArray> bytes = JsonObjectReader(json, QStringLiteral("icon")).optionalBytes("bytes");
            return bytes ? bytes->toHex().toStdString() : "none";
        } catch (const std::exception& error) {
            return error.what();
        }
    };
    const auto readText = [&read](const QByteArray& text, bool byteLists) -> std::string {
        try {
            return read(byteLists ? JsonText::parseWithByteLists(text) : JsonText::parse(text));
        } catch (const std::exception& error) {
            return error.what();
        }
    };
    for (const char* odd : {"255", "0", "256", "300", "999", "01", "00", "1000", "", "-1", "1.5", " 7", "7 ", "\n7", "\"7\"", "[7]", "null"}) {
        for (const int at : {0, 1, 6, 17, 38, 39}) {
            QByteArray text = R"({"bytes": [)";
            for (int i = 0; i < 40; ++i)
                text += (i ? "," : "") + (i == at ? QByteArray(odd) : QByteArray::number(i * 37 % 256));
            text += "]}";
            EXPECT_EQ(readText(text, true), readText(text, false)) << text.constData();
        }
    }
}

TEST_P(ByteListTextTest, ListsBeyondTheFirstBufferKeepEveryByte)
{
    // Random bytes, as an image's are, spaced as hand-written text may be:
    // more elements than the first buffer holds.
    std::mt19937 random(49);
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += static_cast<char>(random() % 256);
    for (const char* separator : {",", ", ", " ,\n"}) {
        QByteArray text = R"({"imageBytes": [)";
        for (qsizetype i = 0; i < bytes.size(); ++i)
            text += (i ? QByteArray(separator) : QByteArray()) + QByteArray::number(static_cast<unsigned char>(bytes[i]));
        const Json json = JsonText::parseWithByteLists(text + "]}");
        ASSERT_TRUE(json["imageBytes"].is_binary()) << separator;
        EXPECT_EQ(JsonObjectReader(json).optionalBytes("imageBytes"), bytes) << separator;
    }
}

// The text read as it arrives, `piece` bytes at a time from another thread
// into `room` bytes reserved: its tree written out, or its error.
std::string readArriving(const QByteArray& text, qsizetype piece, qsizetype room)
{
    ArrivingText arriving;
    std::thread writer([&] {
        arriving.reserve(room);
        for (qsizetype at = 0; at < text.size(); at += piece) {
            const QByteArray part = text.mid(at, piece);
            if (part.size() > arriving.room())
                arriving.moving();
            arriving.text().append(part);
            arriving.arrived();
        }
        arriving.end();
    });
    std::string read;
    try {
        read = JsonText::parseWithByteLists(arriving).dump();
    } catch (const ArrivingText::Restart&) {
        read = "(read again)";
    } catch (const std::exception& error) {
        read = error.what();
    }
    writer.join();
    return read;
}

std::string readWhole(const QByteArray& text)
{
    try {
        return JsonText::parseWithByteLists(text).dump();
    } catch (const std::exception& error) {
        return error.what();
    }
}

TEST_P(ByteListTextTest, TextReadAsItArrivesReadsAsWhole)
{
    // Byte lists cut anywhere, in every way they are written, and malformed
    // text: the same tree, or the same error at the same place.
    std::vector<QByteArray> texts = {R"({"bytes": [0, 128, 255], "logo": [], "delayTimes": [0, 1], "icon": {"imageBytes": [7], "list": [[1, 2]]}})",
        R"({"name": "\"bytes\": [1]", "by\u0074es": [ 2 ,3 ], "logo": [4]})", R"({"bytes": [{"bytes": [5, 6]}], "logo": [7]})", R"({"bytes": [01]})",
        R"({"bytes": [1,]})", R"({"bytes": [1, 2)", R"({"bytes": [1, 2, 3], "x": tru})", "{\"bytes\":" + QByteArray(130, '[') + "}",
        R"({"logo": [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18, 19,20], "a": [})", "{} x", "", R"({"name": "é€✓😀"})"};
    for (const char* separator : {",", ", ", " ,\n"}) {
        QByteArray text = R"({"imageBytes": [)";
        for (int i = 0; i < 300; ++i)
            text += (i ? QByteArray(separator) : QByteArray()) + QByteArray::number(i * 37 % 256);
        texts.push_back(text + "], \"logo\": [1, 2, 3]}");
    }
    for (const char* odd : {"256", "01", "1000", "", "-1", " 7", "7 ", "[7]", "x"}) {
        for (const int at : {0, 17, 39}) {
            QByteArray text = R"({"bytes": [)";
            for (int i = 0; i < 40; ++i)
                text += (i ? "," : "") + (i == at ? QByteArray(odd) : QByteArray::number(i * 37 % 256));
            texts.push_back(text + "], \"a\": 1}");
        }
    }
    for (const QByteArray& text : texts) {
        const std::string whole = readWhole(text);
        for (const qsizetype piece : {1, 2, 3, 5, 16, 17, 100, 4096})
            EXPECT_EQ(readArriving(text, piece, text.size()), whole) << text.constData() << " in pieces of " << piece;
    }
}

TEST(ArrivingTextTest, TextThatIsNotUtf8OrOutgrowsItsRoomIsReadAgain)
{
    EXPECT_EQ(readArriving("{\"name\": \"a\xff\"}", 1, 64), "(read again)");
    EXPECT_EQ(readArriving("{\"name\": \"a\xc3\"}", 64, 64), "(read again)");
    EXPECT_EQ(readArriving(R"({"name": "abc"})", 4, 8), "(read again)");
    // Taken whole, text is read as it is.
    EXPECT_THAT(readWhole("{\"name\": \"a\xff\"}"), HasSubstr("not valid JSON"));
}

TEST(JsonTextTest, DumpIsCompactAndKeepsKeyOrder)
{
    const Json json = JsonText::parse(R"({"z": 1, "a": [1, 2], "m": "é"})");
    EXPECT_EQ(JsonText::dump(json), QByteArray("{\"z\":1,\"a\":[1,2],\"m\":\"\xc3\xa9\"}"));
    EXPECT_EQ(JsonText::dump(bytesToJson(QByteArray("\x00\xff", 2))), QByteArray("[0,255]"));
}

} // namespace
} // namespace panel
