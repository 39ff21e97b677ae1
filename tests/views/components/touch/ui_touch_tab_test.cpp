/*
 * Checks how a touch tab shows that it is selected, hovered or editable. The fixture's show()
 * builds one UiTouchTab whose callbacks each write a word into reports.events, so a test reads the
 * clicks back as an ordered list. Later states go to the same tab through setProps(), which also
 * shows that a living tab follows new props.
 */
#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/views/components/touch/ui_touch_tab.h"
#include "touch_test_helpers.h"

namespace panel::test {
namespace {

class UiTouchTabTest : public TouchViewTest {
protected:
    UiTouchTab* show(UiTouchTabProps props)
    {
        tab = new UiTouchTab(std::move(props),
            {
                .onPressed = [this] { reports.events << QStringLiteral("pressed"); },
                .onEdit = [this] { reports.events << QStringLiteral("edit"); },
                .onDelete = [this] { reports.events << QStringLiteral("delete"); },
            },
            content);
        tab->setGeometry(0, 100, 320, UiTouchTab::entryHeight + UiTouchTab::gapBelow);
        tab->show();
        return tab;
    }

    UiTouchTab* tab = nullptr;
};

TEST_F(UiTouchTabTest, TheSelectedTabShowsItsBarAndPrimaryName)
{
    auto plain = std::make_shared<TouchTab>(TouchTab{.name = QStringLiteral("Home")});
    show({.tab = plain, .selected = true});
    EXPECT_DOUBLE_EQ(tab->barExtent(), 1);
    EXPECT_EQ(tab->nameColorNow(), Theme::current().primaryColor());
    tab->setProps({.tab = plain, .selected = false});
    EXPECT_DOUBLE_EQ(tab->barExtent(), 0);
    EXPECT_EQ(tab->nameColorNow(), QColor::fromRgba(UiTouchTab::nameColor));

    auto coloured = std::make_shared<TouchTab>(TouchTab{.name = QStringLiteral("Video"), .icon = svgIcon("nav", 0xFF112233)});
    // With an icon the name takes the icon's own colour, 0xFF112233, instead of nameColor or the
    // theme's primary.
    tab->setProps({.tab = coloured});
    EXPECT_EQ(tab->nameColorNow(), QColor::fromRgba(0xFF112233));

    click(tab);
    EXPECT_EQ(reports.events, QStringList{"pressed"});
}

TEST_F(UiTouchTabTest, EditAndDeleteAppearOnHoverInEditModeOnly)
{
    auto plain = std::make_shared<TouchTab>(TouchTab{.name = QStringLiteral("Home")});
    show({.tab = plain});
    moveTo(centreInWindow(tab));
    EXPECT_EQ(tab->editButton(), nullptr);

    // The pointer still lies over the tab from the move above, so the buttons appear with the new
    // props alone, without a further move.
    tab->setProps({.tab = plain, .editable = true});
    ASSERT_NE(tab->editButton(), nullptr);
    click(tab->editButton());
    click(tab->deleteButton());
    EXPECT_EQ(reports.events, (QStringList{"edit", "delete"}));
    parkPointer();
    EXPECT_EQ(tab->editButton(), nullptr);
}

} // namespace
} // namespace panel::test
