/*
 * Draws small icons through the cache's SVG, glyph and raster entry points and reads single pixels
 * back to check scaling, tinting and transparency. Most checks convert the pixmap to an image and
 * sample points whose content follows from the source drawing and the box size. Reuse is checked
 * through pixmap cache keys, and bad input must give a null pixmap.
 */
#include "panel_app/platform/ui/icon_cache.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace panel {
namespace {

// 20 x 10: an opaque red left half and a green right half at 50 % opacity.
const QByteArray halves = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">)"
                          R"(<rect x="0" width="10" height="10" fill="#ff0000"/>)"
                          R"(<rect x="10" width="10" height="10" fill="#00ff00" fill-opacity="0.5"/></svg>)";

TEST(IconCacheTest, TintReplacesTheColoursAndKeepsTheCoverage)
{
    const QPixmap tinted = IconCache::svg(halves, {40, 40}, QColor(Qt::blue), 1.0);
    ASSERT_FALSE(tinted.isNull());
    const QImage image = tinted.toImage();
    ASSERT_EQ(image.size(), QSize(40, 40));
    // Fitted into the box: 40 x 20, centred from y = 10 to 30.
    EXPECT_EQ(image.pixelColor(10, 5).alpha(), 0);
    EXPECT_EQ(image.pixelColor(10, 20), QColor(Qt::blue));
    // The drawing is scaled by 2, so the green half covers x = 20 to 40. Its 50 % opacity survives
    // as an alpha near 128, while the green itself gives way to blue. The tolerances leave room
    // for rounding.
    const QColor half = image.pixelColor(30, 20);
    EXPECT_NEAR(half.alpha(), 128, 3);
    EXPECT_EQ(half.red(), 0);
    EXPECT_EQ(half.green(), 0);
    EXPECT_NEAR(half.blue(), 255, 3);

    // Without a colour the icon keeps its own.
    EXPECT_EQ(IconCache::svg(halves, {40, 40}, std::nullopt, 1.0).toImage().pixelColor(10, 20), QColor(Qt::red));
}

TEST(IconCacheTest, KeptBySourceSizeColourAndPixelRatio)
{
    const QPixmap first = IconCache::svg(halves, {40, 40}, QColor(Qt::blue), 1.0);
    // Copies of a QPixmap share its cacheKey, so equal keys mean the second call returned the kept
    // pixmap instead of drawing a new one.
    EXPECT_EQ(IconCache::svg(halves, {40, 40}, QColor(Qt::blue), 1.0).cacheKey(), first.cacheKey());
    EXPECT_NE(IconCache::svg(halves, {40, 40}, QColor(Qt::white), 1.0).cacheKey(), first.cacheKey());

    const QPixmap sharp = IconCache::svg(halves, {40, 40}, QColor(Qt::blue), 2.0);
    // size() counts device pixels, 40 x 2.0 = 80; divided by the pixel ratio, the layout size is
    // still 40.
    EXPECT_EQ(sharp.size(), QSize(80, 80));
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(40, 40));

    // A missing width or height is the SVG's own.
    EXPECT_EQ(IconCache::svg(halves, {0, 0}, std::nullopt, 1.0).size(), QSize(20, 10));
    EXPECT_EQ(IconCache::naturalSize(halves), QSizeF(20, 10));
}

TEST(IconCacheTest, GlyphsComeFromTheProgramsAssets)
{
    // "icon-edit" is drawn in white; its bottom stroke runs along y = 20 of 24.
    const QImage image = IconCache::glyph(QStringLiteral("icon-edit"), {48, 48}, QColor(Qt::green), 1.0).toImage();
    ASSERT_EQ(image.size(), QSize(48, 48));
    // The 24-unit drawing fills 48 pixels, so y = 20 lands on row 40. The other sample, near the
    // corner, must stay empty.
    EXPECT_EQ(image.pixelColor(12, 40), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(46, 46).alpha(), 0);
}

TEST(IconCacheTest, EveryGlyphOfTheProgramIsDrawnWithinAnIconsBounds)
{
    // The program's own drawings go through the reader that bounds a
    // stranger's icon: each of them holds to it, and shows.
    const QStringList glyphs = QDir(QStringLiteral(":/assets/svg")).entryList({QStringLiteral("*.svg")}, QDir::Files);
    // Without this floor an empty asset directory would let the loop pass with nothing checked.
    ASSERT_GT(glyphs.size(), 10);
    for (const QString& file : glyphs) {
        // Drops ".svg", since glyph() takes the bare name: "icon-edit.svg" becomes "icon-edit".
        const QString name = file.chopped(4);
        const QImage image = IconCache::glyph(name, {32, 32}, QColor(Qt::white), 2.0).toImage();
        ASSERT_EQ(image.size(), QSize(64, 64)) << name.toStdString();
        bool drawn = false;
        // Both loop conditions test drawn, so the scan ends at the first pixel that isn't fully
        // transparent.
        for (int y = 0; y < image.height() && !drawn; ++y) {
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = image.pixelColor(x, y).alpha() > 0;
        }
        EXPECT_TRUE(drawn) << name.toStdString();
    }
}

TEST(IconCacheTest, UnreadableOrMissingIconsDrawNothing)
{
    // "<svg" is cut off inside its first tag, so it can't be parsed.
    EXPECT_TRUE(IconCache::svg("<svg", {24, 24}, std::nullopt, 1.0).isNull());
    EXPECT_TRUE(IconCache::glyph(QStringLiteral("no-such-glyph"), {24, 24}, QColor(Qt::white), 1.0).isNull());
    EXPECT_TRUE(IconCache::image("not a png", {24, 24}, std::nullopt, 1.0).isNull());
    EXPECT_FALSE(IconCache::naturalSize("garbage"));
}

TEST(IconCacheTest, RasterIconsAreTintedTheSameWay)
{
    // Only the left 2 x 2 block is red. Enlarged ten times to 40 x 20 it covers x = 0 to 20, so x
    // = 5 is tinted and x = 35 stays transparent.
    QImage source(4, 2, QImage::Format_ARGB32);
    source.fill(Qt::transparent);
    source.setPixelColor(0, 0, Qt::red);
    source.setPixelColor(1, 0, Qt::red);
    source.setPixelColor(0, 1, Qt::red);
    source.setPixelColor(1, 1, Qt::red);
    QByteArray png;
    {
        // The inner scope ends the buffer before png is read.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(source.save(&buffer, "PNG"));
    }
    const QImage image = IconCache::image(png, {40, 20}, QColor(Qt::green), 1.0).toImage();
    ASSERT_EQ(image.size(), QSize(40, 20));
    EXPECT_EQ(image.pixelColor(5, 10), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(35, 10).alpha(), 0);
}

} // namespace
} // namespace panel
