/*
 * Paints shadows and glows onto a transparent image and compares the alpha of chosen pixels, so
 * the checks rest on how the effect fades rather than on exact pictures. The remaining tests cover
 * opacity inherited through parent widgets and the theme's change signal.
 */
#include "panel_app/platform/ui/painted_effects.h"
#include "panel_app/platform/ui/theme.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace panel {
namespace {

QImage canvas()
{
    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QPainterPath square()
{
    QPainterPath path;
    path.addRect(30, 30, 20, 20);
    return path;
}

TEST(PaintedEffectsTest, ShadowFadesOutBeyondTheShape)
{
    QImage image = canvas();
    {
        // The painter's scope closes before the pixels are read, so painting has ended by then.
        QPainter painter(&image);
        Effects::paintShadow(painter, square(), QColor(0, 0, 0, 200), 10, 2);
    }
    const int core = image.pixelColor(40, 40).alpha();
    // The square's left edge is at x = 30. The samples lie 3, 9 and 20 pixels outside it: darker,
    // faint and empty.
    const int nearEdge = image.pixelColor(27, 40).alpha();
    const int rim = image.pixelColor(21, 40).alpha();
    EXPECT_NEAR(core, 200, 4);
    EXPECT_GT(nearEdge, rim);
    EXPECT_GT(rim, 0);
    EXPECT_EQ(image.pixelColor(10, 40).alpha(), 0);
}

TEST(PaintedEffectsTest, InnerGlowIsStrongestAtTheEdge)
{
    QImage image = canvas();
    QPainterPath box;
    box.addRect(10, 10, 60, 60);
    {
        QPainter painter(&image);
        Effects::paintInnerGlow(painter, box, QColor(255, 255, 255, 200), 10);
    }
    // Measured from the edge at x = 10, the glow is stronger 1 pixel inside than 7, and gone both
    // at the centre and outside the box.
    EXPECT_GT(image.pixelColor(11, 40).alpha(), image.pixelColor(17, 40).alpha());
    EXPECT_EQ(image.pixelColor(40, 40).alpha(), 0);
    EXPECT_EQ(image.pixelColor(5, 40).alpha(), 0);
}

TEST(PaintedEffectsTest, OpacityTakesInTheAncestors)
{
    QWidget cell;
    auto* label = new QWidget(&cell);
    EXPECT_DOUBLE_EQ(Effects::effectiveOpacity(label), 1.0);
    Effects::setOpacity(&cell, 0.5);
    Effects::setOpacity(label, 0.5);
    // Opacities multiply up the parent chain: 0.5 x 0.5 = 0.25. A widget without one counts as 1.
    EXPECT_DOUBLE_EQ(Effects::effectiveOpacity(label), 0.25);
    Effects::setOpacity(label, 3);
    // Values above 1 are clamped, so 3 is stored as 1.
    EXPECT_DOUBLE_EQ(Effects::opacity(label), 1.0);
}

TEST(ThemeTest, TellsOnlyRealChanges)
{
    Theme& theme = Theme::current();
    QSignalSpy changes(&theme, &Theme::changed);
    EXPECT_EQ(theme.primaryColor(), QColor::fromRgba(Theme::defaultPrimary));
    EXPECT_EQ(theme.disabledColor(), QColor::fromRgba(0x61FFFFFF));
    theme.setPrimaryColor(QColor::fromRgba(Theme::defaultPrimary));
    EXPECT_EQ(changes.count(), 0);
    theme.setPrimaryColor(QColor::fromRgba(0xFF2196F3));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(theme.primaryColor(), QColor::fromRgba(0xFF2196F3));
    // The theme is shared by the whole process, so the default goes back for tests that run later.
    theme.setPrimaryColor(QColor::fromRgba(Theme::defaultPrimary));
}

} // namespace
} // namespace panel
