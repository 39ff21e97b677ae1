/*
 * Checks what the UiButton builders hand out: fills, outlines, content colours, sizes, labels and
 * glyphs, and how the results react to presses and to the pointer. Many tests only build a button
 * and read its properties, holding it in a unique_ptr; those that need real mouse events parent it
 * to the window's content and show it first. The primary colour lives in the shared
 * Theme::current(), so a test that depends on a certain colour sets it before it builds the
 * button.
 */
#include "panel_app/views/components/others/ui_button.h"

#include "panel_app/domain/theme_preset.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/cursors.h"
#include "panel_app/views/components/others/button_tile.h"
#include "views/components/view_helpers.h"

#include <memory>

namespace panel::test {
namespace {

// Takes the colour by value, so the caller's own stays as it was and only the copy gets the new
// alpha; red, green and blue are kept.
QColor faded(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}

class UiButtonTest : public ViewTest {
protected:
    // Puts `button` into the window and moves the pointer over it.
    template<typename T>
    T* hovered(T* button)
    {
        // The parent comes first: move() counts from the parent, and setParent() hides a widget,
        // so show() has to follow it. From here on `content` owns the button.
        button->setParent(content);
        button->move(100, 100);
        button->show();
        // The event goes to the native window, not to the widget, so the position has to be in
        // window coordinates.
        QTest::mouseMove(window->windowHandle(), centreInWindow(button));
        // An EXPECT rather than an ASSERT, because ASSERT returns without a value and this method
        // has to return the button.
        EXPECT_TRUE(waitUntil([&] { return button->isHovered(); }));
        return button;
    }
};

TEST_F(UiButtonTest, SubmitIsFilledWithThePrimaryColourAndBlackUnderWhite)
{
    for (const TouchTheme& theme : ThemePreset::all()) {
        SCOPED_TRACE(theme.name.toStdString());
        const QColor primary = QColor::fromRgba(theme.color.primary);
        Theme::current().setPrimaryColor(primary);
        // Built without a parent, so nothing else would delete the button; the unique_ptr does so
        // at the end of each round.
        std::unique_ptr<ButtonBase> button(UiButton::submit({}, QStringLiteral("Save")));
        const bool white = theme.name == QStringLiteral("White");
        EXPECT_EQ(button->look().fill, white ? QColor(Qt::black) : primary);
        EXPECT_EQ(button->contentColor(), QColor(Qt::white));
        // Derived from the primary colour for every preset, so under "White" the disabled fill is
        // not a faded black although the enabled fill is black.
        EXPECT_EQ(button->look().disabledFill, faded(primary, 0.7f));
    }
    // Only the exact colour of "White" turns the fill black.
    Theme::current().setPrimaryColor(QColor::fromRgb(0xFFC2C2C3));
    std::unique_ptr<ButtonBase> lighter(UiButton::submit({}, QStringLiteral("Save")));
    EXPECT_EQ(lighter->look().fill, QColor::fromRgb(0xFFC2C2C3));
}

TEST_F(UiButtonTest, DisabledSubmitIgnoresPressesAndShowsTheForbiddenCursor)
{
    int presses = 0;
    // Starts disabled, and its key is expected back as the object name. The lambda holds `presses`
    // by reference, so the counter has to outlive every click made here.
    auto* button = UiButton::submit([&] { ++presses; }, QStringLiteral("Save"), {.enabled = false, .key = QStringLiteral("save")});
    button->setParent(content);
    button->move(100, 100);
    button->show();
    EXPECT_EQ(button->objectName(), QStringLiteral("save"));
    EXPECT_EQ(button->contentColor(), QColor::fromRgb(0xFFBDBDBD));
    EXPECT_EQ(button->cursor().shape(), Cursors::forbidden);
    clickInWindow(centreInWindow(button));
    EXPECT_EQ(presses, 0);

    // Enables the same button in place: the cursor and the reaction to a press have to change
    // without building it anew.
    button->setButtonEnabled(true);
    EXPECT_EQ(button->cursor().shape(), Cursors::click);
    clickInWindow(centreInWindow(button));
    EXPECT_EQ(presses, 1);
    // After the click the pointer still rests on the button. It has to leave, and the hover has to
    // end, before the pixel is read, or the picture could show the hovered look instead of the
    // plain fill.
    parkPointer();
    ASSERT_TRUE(waitUntil([&] { return !button->isHovered(); }));
    // The fill is painted: the primary colour away from the label.
    EXPECT_EQ(picture(button).pixelColor(4, button->height() / 2).rgb(), Theme::current().primaryColor().rgb());
}

TEST_F(UiButtonTest, SizesFollowTheBuildersDefaultsAndLongLabels)
{
    std::unique_ptr<ButtonBase> submit(UiButton::submit({}, QStringLiteral("OK")));
    EXPECT_EQ(submit->minimumWidth(), 128);
    EXPECT_EQ(submit->height(), 40);
    // Both sizes given here replace the builder's own, so 32 and 90 are expected back unchanged.
    std::unique_ptr<ButtonBase> primary(UiButton::primary({}, QStringLiteral("Cancel"), {.height = 32, .minWidth = 90}));
    EXPECT_EQ(primary->minimumWidth(), 90);
    EXPECT_EQ(primary->height(), 32);
    std::unique_ptr<ButtonBase> text(UiButton::text({}, QStringLiteral("Test")));
    EXPECT_EQ(text->minimumWidth(), 63);
    EXPECT_EQ(text->height(), 36);
    // The minimum width is a floor that the label can raise: sixty wide letters need far more than
    // the 63 of the short "Test" above.
    std::unique_ptr<ButtonBase> longLabel(UiButton::text({}, QString(60, QLatin1Char('W'))));
    EXPECT_GT(longLabel->minimumWidth(), 300);
    std::unique_ptr<ButtonBase> icon(UiButton::icon({}, QStringLiteral("icon-edit")));
    EXPECT_EQ(icon->minimumSize(), QSize(44, 44));
}

TEST_F(UiButtonTest, OutlinedButtonsFollowThePrimaryColourAndGreyWhenDisabled)
{
    // A strong red makes it plain which parts follow the primary colour. The outline and content
    // of the primary button are this red at 50 % and 70 %, while its fill stays grey even when
    // disabled.
    Theme::current().setPrimaryColor(QColor::fromRgb(0xFFE53935));
    std::unique_ptr<ButtonBase> primary(UiButton::primary({}, QStringLiteral("Cancel"), {.enabled = false}));
    EXPECT_EQ(primary->look().fill, QColor::fromRgb(0xFF424242));
    EXPECT_EQ(primary->look().disabledOutline, faded(QColor::fromRgb(0xFFE53935), 0.5f));
    EXPECT_EQ(primary->contentColor(), faded(QColor::fromRgb(0xFFE53935), 0.7f));

    // Built under the same red, yet nothing in this button takes it: outline and label are a
    // neutral grey when enabled, and other neutral values when disabled.
    std::unique_ptr<ButtonBase> text(UiButton::text({}, QStringLiteral("Test")));
    EXPECT_EQ(text->look().outline, QColor::fromRgb(0xFFCDCDCD));
    EXPECT_EQ(text->contentColor(), QColor::fromRgb(0xFFCDCDCD));
    text->setButtonEnabled(false);
    EXPECT_EQ(text->look().disabledOutline, faded(Qt::white, 0.38f));
    EXPECT_EQ(text->contentColor(), QColor::fromRgb(0xFF9E9E9E));
}

TEST_F(UiButtonTest, DisabledIconButtonIsGreyWhateverItsColour)
{
    std::unique_ptr<ButtonBase> on(UiButton::icon({}, QStringLiteral("icon-edit"), {.iconColor = QColor(Qt::red)}));
    EXPECT_EQ(on->contentColor(), QColor(Qt::red));
    // The same red is passed as above, so the grey expected below can only come from the disabled
    // state winning over the given colour.
    std::unique_ptr<ButtonBase> off(UiButton::icon({}, QStringLiteral("icon-edit"), {.enabled = false, .iconColor = QColor(Qt::red)}));
    EXPECT_EQ(off->contentColor(), QColor::fromRgb(0xFF9E9E9E));
    EXPECT_EQ(off->cursor().shape(), Cursors::forbidden);
    EXPECT_EQ(off->look().disabledFill, QColor(Qt::transparent));
}

TEST_F(UiButtonTest, AddTileIsGreyAndInactiveWhenDisabled)
{
    int presses = 0;
    // The first argument tells whether the tile is enabled. Both tiles in this test share the
    // counter.
    std::unique_ptr<ButtonTile> on(UiButton::iconText(true, [&] { ++presses; }));
    EXPECT_EQ(on->text(), QStringLiteral("Add"));
    EXPECT_EQ(on->size(), QSize(74, 81));
    EXPECT_EQ(on->iconBox(), QSizeF(36, 36));
    EXPECT_EQ(on->iconColor(), QColor::fromRgb(0xFFF2F2F2));
    EXPECT_EQ(on->labelColor(), QColor::fromRgb(0xFFCDCDCD));
    on->click();
    EXPECT_EQ(presses, 1);

    std::unique_ptr<ButtonTile> off(UiButton::iconText(false, [&] { ++presses; }));
    EXPECT_EQ(off->iconColor(), QColor::fromRgb(0xFF9E9E9E));
    EXPECT_EQ(off->labelColor(), QColor::fromRgb(0xFF9E9E9E));
    // The press is made by a direct call, with no pointer or window involved, so the tile itself
    // has to drop it: the count stays at the 1 left by the first tile.
    off->click();
    EXPECT_EQ(presses, 1);
}

TEST_F(UiButtonTest, KindTilesTurnToThePrimaryColourUnderThePointerUnlessDisabled)
{
    Theme::current().setPrimaryColor(QColor::fromRgb(0xFF2196F3));
    auto* idle = UiButton::touchButton({}, TouchButtonType::getOnly);
    idle->setParent(content);
    // Well away from (100, 100), where hovered() puts its button and the pointer, so this tile
    // keeps its resting colours.
    idle->move(300, 300);
    idle->show();
    EXPECT_EQ(idle->text(), QStringLiteral("Get only"));
    EXPECT_EQ(idle->iconColor(), QColor::fromRgb(0xFF9B9B9B));
    EXPECT_EQ(idle->labelColor(), QColor::fromRgb(0xFFF2F2F2));

    auto* over = hovered(UiButton::touchButton({}, TouchButtonType::setOnly));
    EXPECT_EQ(over->iconColor(), QColor::fromRgb(0xFF2196F3));
    EXPECT_EQ(over->labelColor(), QColor::fromRgb(0xFF2196F3));
    // Deletion waits for the event loop. The next tile goes to the same spot, and as a later child
    // of `content` it is stacked above this one, so it gets the pointer in any case.
    over->deleteLater();

    // hovered() waits for isHovered(), so a disabled tile has to keep track of the pointer as
    // well; only its colours ignore it.
    auto* disabled = hovered(UiButton::touchButton({}, TouchButtonType::allInOne, {.enabled = false}));
    EXPECT_EQ(disabled->iconColor(), QColor::fromRgb(0xFF757575));
    EXPECT_EQ(disabled->labelColor(), QColor::fromRgb(0xFF757575));
    EXPECT_EQ(disabled->cursor().shape(), Cursors::forbidden);
    disabled->deleteLater();

    auto* layout = hovered(UiButton::touchLayout({}, TouchLayoutType::uniform3x4));
    EXPECT_EQ(layout->iconColor(), QColor::fromRgb(0xFF2196F3));
    EXPECT_EQ(layout->iconBox().width(), 128);
}

TEST_F(UiButtonTest, KindsCarryTheirLabelsAndGlyphs)
{
    // The labels are UTF-8 text, compared through fromUtf8(), since the layout table below
    // contains the multiplication sign, which is not ASCII.
    const std::pair<TouchButtonType, const char*> buttons[] = {{TouchButtonType::setOnly, "Set only"}, {TouchButtonType::getOnly, "Get only"},
        {TouchButtonType::setAndGet, "Set & Get"}, {TouchButtonType::source, "Source"}, {TouchButtonType::sink, "Sink"},
        {TouchButtonType::sourceAndSink, "Src & Sink"}, {TouchButtonType::matrix, "Matrix"}, {TouchButtonType::allInOne, "All in One"}};
    for (const auto& [type, label] : buttons) {
        EXPECT_EQ(UiButton::touchButtonLabel(type), QString::fromUtf8(label));
        const std::optional<QString> glyph = UiButton::touchButtonIcon(type);
        // A plain source or sink has a label but no glyph, and touchButton() returns null for it.
        // Callers have to check the result for these two types; sourceAndSink and matrix do yield
        // a tile.
        const bool role = type == TouchButtonType::source || type == TouchButtonType::sink;
        EXPECT_EQ(glyph.has_value(), !role) << label;
        std::unique_ptr<ButtonTile> tile(UiButton::touchButton({}, type));
        EXPECT_EQ(tile == nullptr, role) << label;
        if (tile) {
            // A glyph name alone proves little: an empty box would mean that the name led to no
            // drawing.
            EXPECT_FALSE(tile->iconBox().isEmpty()) << "no glyph " << glyph->toStdString();
        }
    }
    const std::pair<TouchLayoutType, const char*> layouts[] = {{TouchLayoutType::uniform2x2, "2×2"}, {TouchLayoutType::uniform3x3, "3×3"},
        {TouchLayoutType::uniform3x4, "3×4"}, {TouchLayoutType::specific4x3, "4×3"}, {TouchLayoutType::specific2xN, "Slide Layout"}};
    for (const auto& [type, label] : layouts) {
        EXPECT_EQ(UiButton::touchLayoutLabel(type), QString::fromUtf8(label));
        std::unique_ptr<ButtonTile> tile(UiButton::touchLayout({}, type));
        EXPECT_EQ(tile->iconBox().width(), 128) << label;
        // The width is the same for all layouts, while the height is only required to be positive.
        EXPECT_GT(tile->iconBox().height(), 0) << label;
    }
}

} // namespace
} // namespace panel::test
