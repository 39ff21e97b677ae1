/*
 * Checks the images built into the program as the code reads them through Assets: that named icons
 * exist, that each SVG keeps to the limits tinting needs, and that the bitmaps decode in the
 * expected format. The SVGs are listed from the resources themselves, so a new one is checked
 * without being named here.
 */
#include "panel_app/platform/core/assets.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace panel {
namespace {

QStringList svgAssets()
{
    QStringList paths;
    QDirIterator it(Assets::resourcePath(QStringLiteral("assets/svg")), {QStringLiteral("*.svg")}, QDir::Files);
    while (it.hasNext())
        paths << it.next().mid(2); // the project path, without ":/"
    paths.sort();
    return paths;
}

QImage render(const QByteArray& svg, int size)
{
    QSvgRenderer renderer(svg);
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and the test below counts the transparent ones.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

TEST(ProgramAssetsTest, InterfaceGlyphsOfTheViewsArePresent)
{
    for (const char* name : {"icon-add-button", "icon-edit", "icon-copy", "icon-delete", "icon-split", "icon-expand", "icon-paste", "icon-zoom-in",
             "windows-icon-close", "icon-delete-setbtn"}) {
        EXPECT_TRUE(Assets::read(QStringLiteral("assets/svg/%1.svg").arg(QLatin1String(name))).has_value()) << name;
    }
}

// Icons are tinted wherever they are opaque, and every button that uses one
// carries its whole text: each must be a small document that Qt Svg draws in
// a single colour on transparency.
TEST(ProgramAssetsTest, EverySvgIsSmallValidAndDrawnInOneColour)
{
    const QStringList paths = svgAssets();
    // An empty or shortened listing would let the loop pass with little or nothing checked.
    ASSERT_GE(paths.size(), 60);
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const std::optional<QByteArray> svg = Assets::read(path);
        ASSERT_TRUE(svg);
        EXPECT_LT(svg->size(), 1536);
        EXPECT_TRUE(QSvgRenderer(*svg).isValid());
        // This is a plain text search, so even an id that contains "mask" or "filter" fails.
        for (const char* unsupported : {"<style", "style=", "filter", "mask", "<image", "<text", "<script"})
            EXPECT_FALSE(svg->contains(unsupported)) << unsupported;

        const QImage image = render(*svg, 96);
        int opaque = 0;
        int transparent = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Fully transparent pixels are left out of the colour check; whatever has some
                // alpha counts as opaque, soft edges included.
                if (qAlpha(pixel) == 0) {
                    ++transparent;
                    continue;
                }
                ++opaque;
                // Setting the alpha bits leaves only the colour to compare: a half-transparent
                // white 0x80FFFFFF becomes 0xFFFFFFFF and passes, while any other colour fails.
                ASSERT_EQ(pixel | 0xFF000000u, 0xFFFFFFFFu) << "at " << x << "," << y;
            }
        }
        // Of the 96 x 96 = 9216 pixels more than 200 must be drawn and more than 3072 left clear,
        // which catches both a blank icon and a filled square.
        EXPECT_GT(opaque, 200);
        EXPECT_GT(transparent, image.width() * image.height() / 3);
    }
}

TEST(ProgramAssetsTest, ImagesDecodeInTheirOwnFormats)
{
    struct Case {
        const char* path;
        QByteArray format;
        bool hasAlpha;
    };
    for (const Case& c : {Case{"assets/images/logo-big.png", "png", true}, Case{"assets/images/bg.jpg", "jpeg", false},
             Case{"assets/images/btn_bg.png", "png", false}}) {
        SCOPED_TRACE(c.path);
        std::optional<QByteArray> bytes = Assets::read(QString::fromLatin1(c.path));
        ASSERT_TRUE(bytes);
        // The buffer reads from these bytes without owning them, so they have to outlive the
        // reader.
        QBuffer buffer(&*bytes);
        QImageReader reader(&buffer);
        // Asked before read(), while the reader can still tell the format from the content.
        EXPECT_EQ(reader.format(), c.format);
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_GE(image.width(), 200);
        EXPECT_EQ(image.hasAlphaChannel(), c.hasAlpha);
    }
    const QImage background = QImage::fromData(*Assets::read(QStringLiteral("assets/images/bg.jpg")));
    EXPECT_EQ(background.size(), QSize(1280, 800));
}

} // namespace
} // namespace panel
