/*
 * Checks how a touch background passes to and from JSON, and how its transparency becomes the
 * opacity of the black laid over the image. Both fields are optional, so set values are tested
 * beside missing ones. Bad input is judged by the error text, which must name the key.
 */
#include "panel_app/domain/touch_background.h"

#include "domain/json_test_helpers.h"

#include <gmock/gmock.h>

namespace panel {
namespace {

using test::jsonErrorOf;
using test::parsedJson;
using testing::HasSubstr;

TEST(TouchBackgroundTest, RoundTripsWithAndWithoutValues)
{
    // The explicit length keeps the final zero byte, which would otherwise end the literal after
    // two bytes.
    const TouchBackground set{.imageBytes = QByteArray("\xff\xd8\x00", 3), .transparency = 0.3};
    EXPECT_EQ(JsonText::dump(set.toJson()), QByteArray(R"({"imageBytes":[255,216,0],"transparency":0.3})"));
    const TouchBackground read = TouchBackground::fromJson(JsonText::parse(JsonText::dump(set.toJson())));
    EXPECT_EQ(read.imageBytes, set.imageBytes);
    EXPECT_EQ(read.transparency, 0.3);

    const TouchBackground empty = TouchBackground::fromJson(parsedJson("{}"));
    EXPECT_EQ(empty.imageBytes, std::nullopt);
    EXPECT_EQ(empty.transparency, std::nullopt);
    EXPECT_EQ(JsonText::dump(empty.toJson()), QByteArray(R"({"imageBytes":null,"transparency":null})"));
}

TEST(TouchBackgroundTest, BlackOverTheImageIsOneMinusTheTransparency)
{
    struct Case {
        std::optional<double> transparency;
        double overlay;
    };
    // A missing transparency gives 0.4, as 0.6 would. For 1.5 the subtraction yields -0.5, which
    // is limited to 0; for -2.0 it yields 3, limited to 1.
    for (const Case& c : {Case{0.3, 0.7}, Case{std::nullopt, 0.4}, Case{0.0, 1.0}, Case{1.0, 0.0},
             // Out of range in a file: kept as read, drawn within range.
             Case{1.5, 0.0}, Case{-2.0, 1.0}}) {
        EXPECT_DOUBLE_EQ(TouchBackground{.transparency = c.transparency}.overlayOpacity(), c.overlay);
    }
}

TEST(TouchBackgroundTest, TransparencyMustBeAFloatAndTheImageAByteList)
{
    // The reader tells 1 from 1.0: a number without a decimal point is refused here.
    EXPECT_THAT(jsonErrorOf([] { TouchBackground::fromJson(parsedJson(R"({"transparency": 1})"), QStringLiteral("background")); }),
        HasSubstr(R"("background.transparency": must be a decimal number)"));
    EXPECT_THAT(jsonErrorOf([] { TouchBackground::fromJson(parsedJson(R"({"imageBytes": [-1]})")); }),
        HasSubstr(R"("imageBytes": must hold integers from 0 to 255)"));
    EXPECT_EQ(TouchBackground::fromJson(parsedJson(R"({"transparency": 1.0})")).transparency, 1.0);
}

} // namespace
} // namespace panel
