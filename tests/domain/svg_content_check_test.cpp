/*
 * Checks which SVG documents are accepted for drawing and the exact wording with which the others
 * are refused. Small helpers build documents around a fixed root element, so that a case states
 * only its body, its prologue or its total size. The main test runs a table of such documents
 * under the icon limit, most bounds appearing as a pair: one document exactly at the bound and one
 * just past it. The second test passes the same kinds of document with the picture limit and shows
 * that this argument selects wider bounds, not only a larger pixel allowance.
 */
#include "panel_app/domain/svg_content_check.h"

#include "panel_app/domain/image_limits.h"

#include "support/hostile_images.h"
#include "support/one_colour_png.h"

#include <gmock/gmock.h>

namespace panel {
namespace {

// `doctype` goes in front of the root element, where XML wants a document type or a style sheet
// instruction; `body` goes inside it. The root itself counts as an element in the bounds below.
QByteArray svgOf(const QString& body, const QString& doctype = {})
{
    return (doctype + QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="8" height="8">)")
        + body + QStringLiteral("</svg>"))
        .toUtf8();
}

// A document of `bytes` in all, its room taken by a comment.
QByteArray svgOfBytes(qsizetype bytes)
{
    // The size of a document with an empty comment is what the filler must leave room for. The
    // filler is ASCII, one byte a character in UTF-8, so `bytes - frame` characters bring the
    // total to exactly `bytes`, which must not be less than the frame.
    const qsizetype frame = svgOf(QStringLiteral("<!---->")).size();
    return svgOf(QStringLiteral("<!--%1-->").arg(QString(bytes - frame, u'c')));
}

QString repeated(const QString& text, qsizetype times)
{
    QString all;
    for (qsizetype i = 0; i < times; ++i)
        all += text;
    return all;
}

TEST(SvgContentCheckTest, ADocumentDrawsOnlyWhatItCarriesWithinItsBounds)
{
    const QString redRect = QStringLiteral(R"(<rect id="a" width="8" height="8" fill="#ff0000"/>)");
    const QString image = QStringLiteral(R"(<image width="8" height="8" xlink:href="%1"/>)");
    // The placeholder takes the reference under test, so the cases differ only in where the image
    // comes from.
    const QString quarter = test::dataReference(test::oneColourPng(400, qRgb(255, 0, 0)));
    // Filled with zeros below: the bound is on the number of characters, whatever shape they
    // describe.
    const QString path = QStringLiteral(R"(<path d="%1"/>)");
    struct Case {
        const char* name;
        QByteArray xml;
        const char* refusal; // none: drawn
    };
    // The bounds hold for the document as a whole, not for each element. With the root, 63
    // children make 64 elements and 64 make 65. Text adds up over nested elements: 16 + 16 = 32
    // passes, 16 + 17 = 33 does not. Coordinates add up over a path and a polygon, 4096 + 4097 =
    // 8193, and a single space in a CDATA section takes the style sheets from 1024 to 1025. Of two
    // inline images of 400 × 400 = 160000 pixels, the second is measured against the 102144 that
    // the first leaves of 262144.
    const Case cases[] = {
        {"shapes", svgOf(redRect), nullptr},
        {"a use inside", svgOf(redRect + QStringLiteral(R"(<use xlink:href="#a"/>)")), nullptr},
        {"an inline image", svgOf(image.arg(test::dataReference(test::oneColourPng(8, qRgb(255, 0, 0))))), nullptr},
        {"a path", svgOf(image.arg(QStringLiteral("/etc/passwd"))), "it refers to `/etc/passwd` outside itself"},
        {"a relative path", svgOf(image.arg(QStringLiteral("data/red.png"))), "it refers to `data/red.png` outside itself"},
        {"a file url", svgOf(image.arg(QStringLiteral("file:///etc/passwd"))), "it refers to `file:///etc/passwd` outside itself"},
        {"a web address", svgOf(image.arg(QStringLiteral("http://127.0.0.1/red.png"))), "it refers to `http://127.0.0.1/red.png` outside itself"},
        {"an href without prefix", svgOf(QStringLiteral(R"(<image width="8" height="8" href="red.png"/>)")), "it refers to `red.png` outside itself"},
        {"a use of another file", svgOf(QStringLiteral(R"(<use xlink:href="other.svg#a"/>)")), "it refers to `other.svg#a` outside itself"},
        {"a style sheet of a file", svgOf(redRect, QStringLiteral(R"(<?xml-stylesheet type="text/css" href="/dev/stdin"?>)")),
            "it holds the processing instruction `xml-stylesheet`"},
        {"an external entity", svgOf(QStringLiteral("<text>&e;</text>"), QStringLiteral(R"(<!DOCTYPE svg [<!ENTITY e SYSTEM "/dev/stdin">]>)")),
            "its entity `e` refers to `/dev/stdin` outside it"},
        {"elements at the bound", svgOf(repeated(QStringLiteral("<g/>"), SvgContentCheck::maxElements - 1)), nullptr},
        {"elements past it", svgOf(repeated(QStringLiteral("<g/>"), SvgContentCheck::maxElements)),
            "it has more than the 64 elements a drawing may have"},
        {"text at the bound", svgOf(QStringLiteral("<text>%1<tspan>%2</tspan></text>").arg(QString(16, u'a'), QString(16, u'b'))), nullptr},
        {"text past it", svgOf(QStringLiteral("<text>%1<tspan>%2</tspan></text>").arg(QString(16, u'a'), QString(17, u'b'))),
            "it has more than the 32 characters of text a drawing may have"},
        {"coordinates at the bound", svgOf(path.arg(QString(SvgContentCheck::maxShapeCharacters, u'0'))), nullptr},
        {"coordinates past it",
            svgOf(path.arg(QString(SvgContentCheck::maxShapeCharacters / 2, u'0'))
                + QStringLiteral(R"(<polygon points="%1"/>)").arg(QString(SvgContentCheck::maxShapeCharacters / 2 + 1, u'0'))),
            "its shapes have more than the 8192 characters of coordinates a drawing may have"},
        {"bytes at the bound", svgOfBytes(SvgContentCheck::maxBytes), nullptr},
        {"bytes past it", svgOfBytes(SvgContentCheck::maxBytes + 1), "it is longer than the 16384 bytes a drawing may have"},
        {"a style sheet at the bound", svgOf(QStringLiteral("<style>%1</style>").arg(QString(SvgContentCheck::maxStyleCharacters, u' '))), nullptr},
        {"a style sheet past it",
            svgOf(QStringLiteral("<style>%1</style><style><![CDATA[ ]]></style>").arg(QString(SvgContentCheck::maxStyleCharacters, u' '))),
            "its style sheets have more than the 1024 characters a drawing may have"},
        // Each image within the bound, both together past it.
        {"inline images together", svgOf(image.arg(quarter) + image.arg(quarter)),
            "an image inside it is refused: its header announces 400 × 400 pixels, more than the 102144 it may have"},
        {"an svg inside", svgOf(image.arg(QStringLiteral("data:image/svg+xml;base64,") + QString::fromLatin1(svgOf(redRect).toBase64()))),
            "an image inside it is refused: it is an SVG document inside another"},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure, as all cases share the same assertions.
        SCOPED_TRACE(c.name);
        const std::optional<QString> refusal = SvgContentCheck::refusal(c.xml, ImageLimits::maxIconPixels);
        if (!c.refusal) {
            // The streamed message is evaluated only when the check fails, and then a refusal is
            // present, so an empty optional is not dereferenced here.
            EXPECT_EQ(refusal, std::nullopt) << refusal->toStdString();
            continue;
        }
        // Compared as optionals, so a document wrongly accepted fails the check instead of being
        // dereferenced. The expected text is read as UTF-8 because of the × in one message.
        EXPECT_EQ(refusal, std::optional<QString>(QString::fromUtf8(c.refusal)));
    }
}

// A logo or a background is one drawing, not a page of them: it may hold a
// detailed drawing that an icon may not, within bounds of its own.
TEST(SvgContentCheckTest, APictureMayAskMoreThanAnIconWithinItsOwnBounds)
{
    // The picture bound is the icon bound times a factor, and the root counts towards it, hence
    // one child fewer in the document that must pass.
    const qsizetype elements = SvgContentCheck::maxElements * SvgContentCheck::pictureFactor;
    const QByteArray detailed = svgOf(repeated(QStringLiteral("<g/>"), elements - 1));
    EXPECT_TRUE(SvgContentCheck::refusal(detailed, ImageLimits::maxIconPixels).has_value());
    EXPECT_EQ(SvgContentCheck::refusal(detailed, ImageLimits::maxPicturePixels), std::nullopt);
    // One more child takes the count past the bound, and the message must quote the picture's
    // bound, not the icon's.
    EXPECT_EQ(SvgContentCheck::refusal(svgOf(repeated(QStringLiteral("<g/>"), elements)), ImageLimits::maxPicturePixels),
        std::optional<QString>(QStringLiteral("it has more than the %1 elements a drawing may have").arg(elements)));
    // 8192 * 4 = 32768 characters of coordinates: too many for an icon, still within a picture's
    // bound.
    const QByteArray longPath = svgOf(QStringLiteral(R"(<path d="%1"/>)").arg(QString(SvgContentCheck::maxShapeCharacters * 4, u'0')));
    EXPECT_TRUE(SvgContentCheck::refusal(longPath, ImageLimits::maxIconPixels).has_value());
    EXPECT_EQ(SvgContentCheck::refusal(longPath, ImageLimits::maxPicturePixels), std::nullopt);
    // 16384 * 4 = 65536 bytes, nearly all of them comment, so only the length of the document can
    // cause the refusal as an icon.
    const QByteArray longDocument = svgOfBytes(SvgContentCheck::maxBytes * 4);
    EXPECT_TRUE(SvgContentCheck::refusal(longDocument, ImageLimits::maxIconPixels).has_value());
    EXPECT_EQ(SvgContentCheck::refusal(longDocument, ImageLimits::maxPicturePixels), std::nullopt);
}

} // namespace
} // namespace panel
