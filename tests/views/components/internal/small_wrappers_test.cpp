#include "panel_app/views/components/internal/loading.h"

#include "views/components/view_helpers.h"

#include <QVBoxLayout>

namespace panel::test {
namespace {

class SmallWrappersTest : public ViewTest {};

TEST_F(SmallWrappersTest, LoadingBarTakesItsHeightAndMarginOrTheWholeHeight)
{
    auto* column = new QVBoxLayout(content);
    auto* bar = new Loading(24, QMargins(10, 4, 10, 4));
    auto* filling = new Loading();
    column->addWidget(bar);
    column->addWidget(filling);
    content->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->height(), 32);
    EXPECT_EQ(bar->barRect(), QRect(10, 4, content->width() - column->contentsMargins().left() - column->contentsMargins().right() - 20, 24));
    EXPECT_GT(filling->height(), 400);
    EXPECT_EQ(filling->barRect(), filling->rect());
    // Both shimmer colours are white at 2 %: the bar is a faint veil.
    const QColor veil = picture(bar).pixelColor(40, 16);
    EXPECT_EQ(veil.rgb() & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NEAR(veil.alpha(), 5, 1);
}

// A bar told the opaque colour it lies on paints the very pixels of the veil
// blended over it, at every size (the corners rounded alike), also where
// a point covers more than one device pixel and the bar lies off the
// device's origin.
TEST_F(SmallWrappersTest, LoadingBarOverAKnownGroundPaintsTheVeilsOwnPixels)
{
    const auto over = [](QWidget* bar, QColor ground, int scale, QPoint offset) {
        QImage image((bar->size() + QSize(offset.x(), offset.y())) * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(ground);
        bar->render(&image, offset, {}, QWidget::DrawChildren);
        return image;
    };
    for (const QColor ground : {QColor(0x21, 0x21, 0x21), QColor(0x28, 0x28, 0x28), QColor(0x80, 0x30, 0xC0)}) {
        for (const QSize size : {QSize(301, 203), QSize(36, 36), QSize(9, 6)}) {
            for (const int scale : {1, 2}) {
                for (const QPoint offset : {QPoint(), QPoint(7, 3)}) {
                    Loading veil;
                    Loading known;
                    known.setGround(ground);
                    veil.resize(size);
                    known.resize(size);
                    EXPECT_EQ(over(&known, ground, scale, offset), over(&veil, ground, scale, offset))
                        << ground.name().toStdString() << " " << size.width() << "x" << size.height() << " at " << scale << "x, offset " << offset.x()
                        << "," << offset.y();
                }
            }
        }
    }
}

} // namespace
} // namespace panel::test
