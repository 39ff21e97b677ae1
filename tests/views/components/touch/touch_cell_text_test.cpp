/*
 * Compares text drawn from its shaped form with the painter's own drawText() pixel for pixel, and
 * checks that long lines are shortened to their box. Both pictures come from drawn(), which
 * differs between its two modes in the final draw call alone.
 */
#include "panel_app/views/components/touch/touch_cell_text.h"

#include <QFontDatabase>
#include <QImage>

#include <gtest/gtest.h>

namespace panel::test {
namespace {

// A line drawn once by the painter's own drawText(), once from its shaped
// form, in the same box on the same ground.
QImage drawn(const QString& text, int pixelSize, const QRectF& box, bool shaped)
{
    QImage image(160, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x10, 0x10, 0x10));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QFontMetricsF metrics(font);
    // Shaped in both modes, because drawText() must get line.text, the possibly elided text, and
    // not the original string; otherwise long lines would differ.
    const ShapedLine line = shapedLine(text, font, metrics, box.width());
    if (shaped)
        drawShapedLine(painter, box, line, metrics);
    else
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, line.text);
    return image;
}

TEST(TouchCellTextTest, AShapedLineDrawsAsTheTextItStandsFor)
{
    struct Case {
        const char* text;
        int pixelSize;
        QRectF box;
    };
    // Covers fractional boxes, where rounding of the position would show, a line too wide for its
    // box, letters outside ASCII, and a tab and a line break within a single line.
    const Case cases[] = {
        {"Projector Power", 12, {10, 5, 140, 20}},
        {"Projector Power", 9, {10.5, 5.25, 139.5, 20}},
        {"Lamp Hours Of The Projector In The Main Hall", 14, {5, 8, 150, 24}},
        {"Ärger ñ façade 中文", 16, {0, 2, 160, 30}},
        {"WWWWWWWWWWWWWWWWWWWWWWWW", 22, {20, 4, 60, 30}},
        {"Tab\there", 12, {10, 5, 140, 20}},
        {"Two\nlines", 12, {10, 5, 140, 20}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // Twice: the second comes from the cache.
        for (int round = 0; round < 2; ++round)
            EXPECT_EQ(drawn(text, c.pixelSize, c.box, true), drawn(text, c.pixelSize, c.box, false)) << c.text << " round " << round;
    }
}

TEST(TouchCellTextTest, ALineWiderThanItsBoxIsElidedToIt)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(14);
    const QFontMetricsF metrics(font);
    const ShapedLine line = shapedLine(QStringLiteral("Volume Of The Main Hall Volume Of The Main Hall"), font, metrics, 80);
    // U+2026 is the ellipsis character, the sign that the text was cut.
    EXPECT_TRUE(line.text.endsWith(QChar(0x2026))) << line.text.toStdString();
    // The width must be that of the shortened text, ellipsis included, and not of the full string.
    EXPECT_LE(line.width, 80);
}

} // namespace
} // namespace panel::test
