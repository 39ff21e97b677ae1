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

} // namespace
} // namespace panel::test
