/*
 * Checks SVG and PNG icons and the TouchIcon holder that carries either kind. JSON goes through
 * the factory, which picks the kind from the "type" key and returns nothing for types it does not
 * know, while a known type with bad fields raises an error. The remaining tests fix the value
 * semantics: equality and hashing leave size out, and a copied holder does not follow later
 * changes to its source.
 */
#include "panel_app/domain/color_preset.h"
#include "panel_app/domain/touch_icon_factory.h"

#include "domain/json_test_helpers.h"

#include <QSet>

#include <gmock/gmock.h>

namespace panel {
namespace {

using test::jsonErrorOf;
using test::parsedJson;
using testing::HasSubstr;

const QString svgText = QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"/>)");

QRgb red()
{
    return ColorPreset::find(QStringLiteral("Red"))->value;
}

TEST(TouchIconTest, BothKindsWriteTheirKeysInOrderAndRoundTrip)
{
    // Sizes are written with a decimal point, as in 20.0, because the reader refuses a whole
    // number such as 20 for width and height.
    const SvgTouchIcon svg(QStringLiteral("Power"), QStringLiteral("<svg/>"), {.color = red(), .width = 20.0, .height = 30.5});
    EXPECT_EQ(JsonText::dump(svg.toJson()),
        QByteArray(R"({"type":"svg","name":"Power","xml":"<svg/>","color":4292950784,"width":20.0,"height":30.5})"));
    // The length is given because the bytes include a zero in the middle. Options left out are
    // still written, as null, so the key set stays the same.
    const PngTouchIcon png(QStringLiteral("Logo"), QByteArray("\x89PNG\x00\xff", 6));
    EXPECT_EQ(JsonText::dump(png.toJson()),
        QByteArray(R"({"type":"png","name":"Logo","bytes":[137,80,78,71,0,255],"color":null,"width":null,"height":null})"));

    // Going through text rather than straight from the Json value also exercises number formatting
    // and parsing.
    for (const TouchIcon& icon : {TouchIcon(svg), TouchIcon(png)}) {
        const std::optional<TouchIcon> read = TouchIconFactory::fromJson(JsonText::parse(JsonText::dump(icon->toJson())));
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, icon);
        // The comparison above would pass even if the sizes were lost, since icon equality ignores
        // them. Comparing the JSON closes that gap.
        EXPECT_EQ((*read)->toJson(), icon->toJson()) << "width and height round-trip too";
    }
}

TEST(TouchIconTest, FactoryReadsKnownTypesAndDropsTheRest)
{
    struct Case {
        const char* json;
        std::optional<QString> type;
        QString name;
    };
    // Missing, null and unknown types give no icon instead of an error, and "SVG" shows that case
    // counts. A missing or null name becomes "Customized". An empty byte list is still a valid PNG
    // icon.
    for (const Case& c : {
             Case{"null", std::nullopt, {}},
             Case{R"({"name": "X", "xml": "<svg/>"})", std::nullopt, {}},
             Case{R"({"type": null, "xml": "<svg/>"})", std::nullopt, {}},
             Case{R"({"type": "gif", "bytes": [1]})", std::nullopt, {}},
             Case{R"({"type": "SVG", "xml": "<svg/>"})", std::nullopt, {}},
             Case{R"({"type": "svg", "xml": "<svg/>"})", QStringLiteral("svg"), QStringLiteral("Customized")},
             Case{R"({"type": "svg", "xml": "<svg/>", "name": null})", QStringLiteral("svg"), QStringLiteral("Customized")},
             Case{R"({"type": "png", "bytes": [], "name": "Mine"})", QStringLiteral("png"), QStringLiteral("Mine")},
         }) {
        const std::optional<TouchIcon> icon = TouchIconFactory::fromJson(parsedJson(c.json));
        // An empty optional on both sides compares equal, so one check covers dropped icons as
        // well as the kind of those that were read.
        EXPECT_EQ(icon ? std::optional((*icon)->type()) : std::nullopt, c.type) << c.json;
        if (icon) {
            EXPECT_EQ((*icon)->name(), c.name) << c.json;
        }
    }
}

TEST(TouchIconTest, BadIconsOfKnownTypesFailNamingTheKey)
{
    struct Case {
        const char* json;
        const char* message;
    };
    // A type that is present but not a text is an error, unlike an unknown type name. The empty
    // xml in the later cases is accepted, so the fault reported is the field under test.
    for (const Case& c : {
             Case{R"({"type": "svg"})", R"("icon.xml": is required)"},
             Case{R"({"type": "svg", "xml": 5})", R"("icon.xml": must be a text)"},
             Case{R"({"type": "png"})", R"("icon.bytes": is required)"},
             Case{R"({"type": "png", "bytes": [300]})", R"("icon.bytes": must hold integers from 0 to 255)"},
             Case{R"({"type": "png", "bytes": "AAA="})", R"("icon.bytes": must be a list of bytes)"},
             Case{R"({"type": "svg", "xml": "", "width": 20})", R"("icon.width": must be a decimal number)"},
             Case{R"({"type": "svg", "xml": "", "height": 20})", R"("icon.height": must be a decimal number)"},
             Case{R"({"type": "svg", "xml": "", "color": 1.5})", R"("icon.color": must be an integer)"},
             Case{R"({"type": "svg", "xml": "", "name": 1})", R"("icon.name": must be a text)"},
             Case{R"({"type": 1, "xml": ""})", R"("icon.type": must be a text)"},
             Case{R"("svg")", R"("icon": must be an object)"},
         }) {
        EXPECT_THAT(jsonErrorOf([&] { TouchIconFactory::fromJson(parsedJson(c.json), QStringLiteral("icon")); }), HasSubstr(c.message)) << c.json;
    }
}

TEST(TouchIconTest, EqualityIgnoresSizeAndComparesContentByValue)
{
    const QByteArray bytes("\x01\x02\x03", 3);
    // Building each array from pointer and size makes a separate buffer, so equality has to come
    // from the bytes and not from a shared address.
    const PngTouchIcon small(QStringLiteral("P"), QByteArray(bytes.constData(), bytes.size()), {.color = red(), .width = 10.0});
    const PngTouchIcon large(QStringLiteral("P"), QByteArray(bytes.constData(), bytes.size()), {.color = red(), .width = 90.0});
    EXPECT_EQ(small, large);
    // Equal icons must hash alike, or a QSet could keep both. Widths 10 and 90 therefore must not
    // enter the hash.
    EXPECT_EQ(small.hash(0), large.hash(0));
    EXPECT_EQ(QSet<TouchIcon>({TouchIcon(small), TouchIcon(large)}).size(), 1);

    // Each of these differs from small in one compared property: first the colour, then the name,
    // then the bytes.
    EXPECT_NE(TouchIcon(small), TouchIcon(PngTouchIcon(QStringLiteral("P"), bytes))); // colour none
    EXPECT_NE(TouchIcon(small), TouchIcon(PngTouchIcon(QStringLiteral("Q"), bytes, {.color = red()})));
    EXPECT_NE(TouchIcon(small), TouchIcon(PngTouchIcon(QStringLiteral("P"), "\x01\x02", {.color = red()})));
    // The same name, colour and (as text) content, but another kind.
    EXPECT_NE(TouchIcon(PngTouchIcon(QStringLiteral("P"), "<svg/>")), TouchIcon(SvgTouchIcon(QStringLiteral("P"), "<svg/>")));
}

TEST(TouchIconTest, CopyTakesTheGivenColourOrKeepsItsOwn)
{
    const SvgTouchIcon plain(QStringLiteral("Power"), svgText, {.width = 24.0, .height = 24.0});
    const TouchIcon redCopy = plain.copy({.color = red()});
    EXPECT_EQ(redCopy->color(), red());
    EXPECT_EQ(redCopy->width(), 24.0);
    // as<> gives a pointer to the held icon when the kind matches, and null otherwise, as the last
    // check of this test shows.
    EXPECT_EQ(redCopy.as<SvgTouchIcon>()->xml(), svgText);
    // Recolouring must produce a new icon and leave the source without a colour.
    EXPECT_EQ(plain.color(), std::nullopt);

    // Without an argument the copy keeps red; a missing colour in the options means "keep", not
    // "clear".
    const TouchIcon again = redCopy->copy();
    EXPECT_EQ(again->color(), red());
    EXPECT_EQ(again, redCopy);
    EXPECT_EQ(again.as<PngTouchIcon>(), nullptr);
}

TEST(TouchIconTest, HeldIconsAreValuesSoAColourSetInPlaceStaysInOneRecord)
{
    TouchIcon first = SvgTouchIcon(QStringLiteral("Power"), svgText);
    TouchIcon second = first;
    first->setColor(red());
    EXPECT_EQ(first->color(), red());
    EXPECT_EQ(second->color(), std::nullopt);
    // Assignment must copy the icon just as construction does. Clearing first afterwards would
    // otherwise clear second too.
    second = first;
    first->setColor(std::nullopt);
    EXPECT_EQ(second->color(), red());
}

} // namespace
} // namespace panel
