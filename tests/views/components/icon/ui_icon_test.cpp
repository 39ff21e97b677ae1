/*
 * Checks how icon views pick their size and colour, and how the small preview frame around an icon
 * reacts to the mouse. The icon tests build a view from an asset glyph or a touch icon, render it
 * with picture() and read single pixels at points worked out from the scale. The preview tests use
 * the fixture's window for real pointer moves and clicks, and count the delete callbacks. Small
 * in-memory SVG and PNG sources keep the expected pixels known.
 */
#include "panel_app/views/components/icon/ui_icon.h"
#include "panel_app/views/components/icon/ui_icon_preview.h"

#include "panel_app/domain/json/json.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/cursors.h"
#include "panel_app/platform/ui/theme.h"
#include "views/components/view_helpers.h"

#include <QBuffer>
#include <QSet>

#include <memory>

namespace panel::test {
namespace {

// 20 x 10: an opaque red left half and a transparent right half.
const QString halfRed = QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">)"
                                       R"(<rect x="0" width="10" height="10" fill="#ff0000"/></svg>)");

// QBuffer writes straight into the byte array, so the encoded file is complete in it once save()
// returns.
QByteArray pngOf(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An icon of a kind the views don't know.
class OtherIcon final : public ITouchIcon {
public:
    // The base gets a type-independent name and empty options; only type() makes this icon foreign
    // to the views.
    OtherIcon()
        : ITouchIcon(QStringLiteral("other"), {})
    {
    }
    QString type() const override { return QStringLiteral("gif"); }
    std::unique_ptr<ITouchIcon> clone() const override { return std::make_unique<OtherIcon>(); }
    Json toJson() const override { return {}; }
    // Equality looks at the type alone, and hash() hands the seed back unchanged, so equal icons
    // also hash equally.
    bool equals(const ITouchIcon& other) const override { return other.type() == type(); }
    size_t hash(size_t seed) const override { return seed; }
};

// The colours along the top edge of a dashed frame: the dashes' colour
// (where opaque) and whether there are gaps between them.
struct TopEdge {
    QSet<QRgb> dashes;
    bool gaps = false;
};
// Scans only row 0 and leaves out 6 pixels at either end, so the corners don't count: a 32 pixel
// wide image is read from x = 6 to 25. Pixels with an alpha from 50 to 200 are the soft ends of
// dashes and count as neither dash nor gap. rgb() drops the alpha, so a dash colour compares as
// 0xFF......
TopEdge topEdgeOf(const QImage& image)
{
    TopEdge edge;
    for (int x = 6; x < image.width() - 6; ++x) {
        const QColor pixel = image.pixelColor(x, 0);
        if (pixel.alpha() > 200)
            edge.dashes.insert(pixel.rgb());
        else if (pixel.alpha() < 50)
            edge.gaps = true;
    }
    return edge;
}

class UiIconTest : public ViewTest {};

TEST_F(UiIconTest, GlyphComesFromTheAssetsAtItsOwnOrTheGivenSize)
{
    std::unique_ptr<IconView> own(UiIcon::svg(QStringLiteral("icon-edit")));
    EXPECT_EQ(own->glyphName(), QStringLiteral("icon-edit"));
    EXPECT_FALSE(own->pixmap().isNull());
    EXPECT_EQ(own->boxSize(), QSizeF(24, 24));

    // A missing side is the glyph's own; the glyph is fitted and centred.
    std::unique_ptr<IconView> wide(UiIcon::svg(QStringLiteral("icon-edit"), {.width = 48}));
    // Only the width is given, so the height stays at the glyph's 24 and the box need not be
    // square.
    EXPECT_EQ(wide->boxSize(), QSizeF(48, 24));
    EXPECT_EQ(wide->size(), QSize(48, 24));
}

TEST_F(UiIconTest, GlyphIsPaintedInItsColourWhereverItIsOpaque)
{
    std::unique_ptr<IconView> icon(UiIcon::svg(QStringLiteral("icon-edit"), {.color = QColor(Qt::green), .width = 48, .height = 48}));
    // "icon-edit" is white; its bottom stroke runs along y = 20 of 24.
    const QImage image = picture(icon.get());
    // The 24 unit glyph is drawn at 48, so each unit is 2 pixels: (12, 40) is the point (6, 20) on
    // the bottom stroke. The other point, (46, 46), is (23, 23) in the corner, where nothing is
    // drawn.
    EXPECT_EQ(image.pixelColor(12, 40), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(46, 46).alpha(), 0);

    // The view has been painted once already, so this also shows that a later colour replaces the
    // one it was built with.
    icon->setColor(QColor(Qt::blue));
    EXPECT_EQ(picture(icon.get()).pixelColor(12, 40), QColor(Qt::blue));
}

TEST_F(UiIconTest, TouchIconTakesTheGivenSizeElseItsOwn)
{
    const SvgTouchIcon sized(QStringLiteral("sized"), halfRed, {.width = 20, .height = 30});
    // One size sets both sides, so the icon's own 20 x 30 gives way to 24 x 24.
    std::unique_ptr<IconView> square(UiIcon::touch(sized, {.size = 24}));
    EXPECT_EQ(square->boxSize(), QSizeF(24, 24));
    std::unique_ptr<IconView> own(UiIcon::touch(sized));
    EXPECT_EQ(own->boxSize(), QSizeF(20, 30));
    // Neither given: the SVG's own size.
    std::unique_ptr<IconView> natural(UiIcon::touch(SvgTouchIcon(QStringLiteral("plain"), halfRed)));
    EXPECT_EQ(natural->boxSize(), QSizeF(20, 10));
}

TEST_F(UiIconTest, TouchIconColourIsTheGivenOneElseItsOwnElseTheSources)
{
    struct Case {
        const char* name;
        // The value is read as ARGB, so 0xFF0000FF is opaque blue.
        std::optional<QRgb> own;
        std::optional<QColor> given;
        QColor expected;
    };
    // Each case adds one more source of colour, and the last one added must win. The SVG itself
    // stays red throughout.
    const Case cases[] = {
        {"source colours", std::nullopt, std::nullopt, Qt::red},
        {"own colour", 0xFF0000FF, std::nullopt, Qt::blue},
        {"given colour", 0xFF0000FF, QColor(Qt::green), Qt::green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SvgTouchIcon icon(QStringLiteral("half"), halfRed, {.color = c.own});
        std::unique_ptr<IconView> view(UiIcon::touch(icon, {.size = 40, .color = c.given}));
        // Fitted into 40 x 40: 40 x 20 from y = 10, the red half on the left.
        const QImage image = picture(view.get());
        // The scale is 2, so the red half covers x 0 to 19 and y 10 to 29. The point (30, 20) lies
        // in the transparent half and must stay clear even with a tint, and (10, 5) lies in the
        // empty band above the picture.
        EXPECT_EQ(image.pixelColor(10, 20), c.expected);
        EXPECT_EQ(image.pixelColor(30, 20).alpha(), 0);
        EXPECT_EQ(image.pixelColor(10, 5).alpha(), 0);
    }
}

TEST_F(UiIconTest, PngIconIsFittedAndTintedByTheSameRule)
{
    // The icon has no size of its own, so the box falls back to the 10 x 10 pixels of the bitmap.
    const PngTouchIcon icon(QStringLiteral("photo"), pngOf({10, 10}, Qt::red));
    std::unique_ptr<IconView> own(UiIcon::touch(icon));
    EXPECT_EQ(own->boxSize(), QSizeF(10, 10));
    EXPECT_EQ(picture(own.get()).pixelColor(5, 5), QColor(Qt::red));

    std::unique_ptr<IconView> tinted(UiIcon::touch(icon, {.size = 32, .color = QColor(Qt::blue)}));
    EXPECT_EQ(tinted->size(), QSize(32, 32));
    // The middle of the scaled bitmap is checked, away from edges that scaling may blend.
    EXPECT_EQ(picture(tinted.get()).pixelColor(16, 16), QColor(Qt::blue));
}

TEST_F(UiIconTest, AnyOtherKindOfIconIsRefused)
{
    try {
        std::unique_ptr<IconView> view(UiIcon::touch(OtherIcon()));
        // Reached only when touch() returns normally. A different exception type isn't caught here
        // and fails the test as well.
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Unsupported icon type: gif");
    }
}

class UiIconPreviewTest : public ViewTest {};

TEST_F(UiIconPreviewTest, WithoutIconAnEmptyDarkDashedSquareThatDoesNothing)
{
    int deletes = 0;
    auto* preview = new UiIconPreview(
        std::nullopt, [&] { ++deletes; }, content);
    preview->move(100, 100);
    preview->show();
    EXPECT_EQ(preview->size(), QSize(32, 32));
    EXPECT_EQ(preview->deleteButton(), nullptr);
    EXPECT_EQ(preview->iconView(), nullptr);
    EXPECT_NE(preview->cursor().shape(), Cursors::click);
    const TopEdge edge = topEdgeOf(picture(preview));
    EXPECT_EQ(edge.dashes, QSet<QRgb>{0xFF313131});
    EXPECT_TRUE(edge.gaps);

    // The same move and click as in the hover test below, where they count one delete; without an
    // icon the count must stay at 0.
    QTest::mouseMove(window->windowHandle(), centreInWindow(preview));
    clickInWindow(centreInWindow(preview));
    EXPECT_EQ(deletes, 0);
}

TEST_F(UiIconPreviewTest, HoverOverAnIconShowsTheDeleteButton)
{
    // Set before the preview is built, because the dashes around an icon are expected in the
    // primary colour, not in the dark one of the empty frame.
    Theme::current().setPrimaryColor(QColor::fromRgb(0xFF2196F3));
    int deletes = 0;
    const SvgTouchIcon icon(QStringLiteral("half"), halfRed, {.width = 20, .height = 20});
    auto* preview = new UiIconPreview(
        TouchIcon(icon), [&] { ++deletes; }, content);
    preview->move(100, 100);
    preview->show();
    ASSERT_NE(preview->iconView(), nullptr);
    EXPECT_EQ(preview->iconView()->boxSize(), QSizeF(20, 20));
    EXPECT_EQ(preview->cursor().shape(), Cursors::click);
    EXPECT_EQ(topEdgeOf(picture(preview)).dashes, QSet<QRgb>{0xFF2196F3});
    // With an icon the button exists from the start and is merely hidden, so it can be
    // dereferenced here without a check.
    EXPECT_FALSE(preview->deleteButton()->isVisible());

    QTest::mouseMove(window->windowHandle(), centreInWindow(preview));
    // Hover arrives through the event loop, so the test waits for it. The assertion must hold
    // before the click, which is meant for the button that now covers the centre.
    ASSERT_TRUE(waitUntil([&] { return preview->deleteButton()->isVisible(); }));
    clickInWindow(centreInWindow(preview));
    EXPECT_EQ(deletes, 1);

    QTest::mouseMove(window->windowHandle(), QPoint(400, 400));
    EXPECT_TRUE(waitUntil([&] { return !preview->deleteButton()->isVisible(); }));
}

TEST_F(UiIconPreviewTest, ALargeIconIsFittedInsideTheFrame)
{
    const SvgTouchIcon icon(QStringLiteral("big"), halfRed, {.width = 64, .height = 64});
    UiIconPreview preview(TouchIcon(icon), {});
    // The 32 pixel frame keeps 4 pixels free on each side, which leaves 32 - 2 * 4 = 24 for the
    // icon.
    EXPECT_EQ(preview.iconView()->boxSize(), QSizeF(24, 24));
    EXPECT_EQ(preview.iconView()->pos(), QPoint(4, 4));
}

} // namespace
} // namespace panel::test
