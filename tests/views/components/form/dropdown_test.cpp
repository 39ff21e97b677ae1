/*
 * Opens drop-down fields by clicking them in a host window and checks where the popup lands, how
 * tall it is, what a pick reports and what closes it. UiDropdown makes a description from the
 * items and callbacks, and a Dropdown shows it and opens its popup as an overlay entry of the
 * host. A pick goes only to the callback, so the field changes when its owner hands it a new
 * description. The first fixture covers plain lists with an error line, the second the menu of a
 * device's preset commands, whose child is a button instead of a label.
 */
#include "views/components/form/form_test.h"

#include "panel_app/domain/device/touch_device.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/views/components/form/dropdown.h"
#include "panel_app/views/components/form/fading_label.h"
#include "panel_app/views/components/form/ui_dropdown.h"

#include <QLabel>

namespace panel::test {
namespace {

using panel::detail::Dropdown;

// Builds lists of strings and collects what they report. The error text and the picks live in the
// fixture, so a test can change or read them after the field is placed.
class DropdownTest : public FormTest {
protected:
    // Counts from 1: words(3) gives "item 1" to "item 3", and words(0) an empty list.
    static QStringList words(int count)
    {
        QStringList result;
        for (int i = 0; i < count; ++i)
            result << QStringLiteral("item %1").arg(i + 1);
        return result;
    }

    panel::detail::DropdownDescription description(const QStringList& items, std::optional<QString> value = {}, UiDropdown::ListOptions options = {})
    {
        // The dropdown gets the address of the fixture's error text, so a later error.set()
        // reaches a field already on screen. Each item is its own label, which is why a row's key
        // reads "dropdown-popup-item-item 2".
        return UiDropdown::list<QString>(
            QStringLiteral("Select one"), QStringLiteral("Nothing to choose"), &error, value, [](const QString& item) { return item; }, items,
            [this](const QString& item) { picks << item; }, options);
    }

    Dropdown* dropdown(const QStringList& items, std::optional<QString> value = {}, UiDropdown::ListOptions options = {}, QPoint at = {20, 20})
    {
        return place(new Dropdown(description(items, value, options)), at);
    }

    // A failed assertion leaves only this helper, so the calling test would go on with a closed
    // popup.
    void open(Dropdown* dropdown)
    {
        click(dropdown->anchor());
        ASSERT_TRUE(dropdown->isOpen());
    }

    // The cast is unchecked and holds only for list dropdowns, whose child is a FadingLabel.
    static QString shownText(const Dropdown* dropdown) { return static_cast<FadingLabel*>(dropdown->child())->text(); }

    ErrorText error;
    QStringList picks;
};

TEST_F(DropdownTest, OpensUnderItsFieldAndPicksByKey)
{
    Dropdown* field = dropdown(words(3));
    EXPECT_EQ(field->child()->objectName(), QStringLiteral("dropdown-child"));
    EXPECT_EQ(shownText(field), QStringLiteral("Select one"));
    EXPECT_EQ(field->anchor()->size(), QSize(360, 32));
    open(field);
    QWidget* popup = field->controller().popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->objectName(), QStringLiteral("dropdown-popup"));
    // Three rows of 32 pixels each, as wide as the field.
    EXPECT_EQ(popup->size(), QSize(360, 96));
    const QPoint fieldTopLeft = field->anchor()->mapTo(host, QPoint());
    // The popup starts one pixel below the field, which is 32 pixels high.
    EXPECT_EQ(popup->mapTo(host, QPoint()), fieldTopLeft + QPoint(0, 32 + 1));
    EXPECT_EQ(field->controller().entry().kind(), OverlayKind::popup);

    click(byKey(popup, QStringLiteral("dropdown-popup-item-item 2")));
    EXPECT_FALSE(field->isOpen());
    EXPECT_EQ(picks, QStringList{QStringLiteral("item 2")});
    // The dropdown stores nothing: it shows a value once its owner gives it.
    EXPECT_EQ(shownText(field), QStringLiteral("Select one"));
    field->setDescription(description(words(3), QStringLiteral("item 2")));
    EXPECT_EQ(shownText(field), QStringLiteral("item 2"));
}

TEST_F(DropdownTest, PopupHeightFollowsTheItemsAndTheLimit)
{
    struct Case {
        int items;
        int maxShown;
        int height;
    };
    // The height is 32 times the smaller of the item count and the limit, with one row as the
    // least. Ten items with a limit of 7 give 7 * 32 = 224, five with a limit of 3 give 96, and an
    // empty list still gets 32 for its text.
    for (const Case c : {Case{3, 7, 96}, Case{10, 7, 224}, Case{0, 7, 32}, Case{5, 3, 96}}) {
        Dropdown* field = dropdown(words(c.items), {}, {.maxShownItems = c.maxShown});
        open(field);
        EXPECT_EQ(field->controller().popup()->height(), c.height) << c.items << " items, " << c.maxShown << " shown";
        if (c.items == 0) {
            EXPECT_NE(field->controller().popup()->findChild<QLabel*>(), nullptr);
        }
        field->controller().close();
        // Each case places its field at the same spot, so the last one has to go first.
        delete field;
    }
}

TEST_F(DropdownTest, TapOutsideClosesWithoutPickingAndTapOnThePanelKeepsItOpen)
{
    Dropdown* field = dropdown({});
    open(field);
    // The empty list's text is no row.
    click(field->controller().popup());
    EXPECT_TRUE(field->isOpen());
    // A point well away from both the field and its popup.
    clickInWindow(QPoint(700, 500));
    EXPECT_FALSE(field->isOpen());
    EXPECT_TRUE(picks.isEmpty());

    // A press on the field while open lands on the catcher over it: it closes.
    open(field);
    click(field->anchor());
    EXPECT_FALSE(field->isOpen());
    // Closing a popup that is already closed must be harmless.
    field->controller().close();
    EXPECT_FALSE(field->isOpen());
}

TEST_F(DropdownTest, PopupGoesWithItsField)
{
    Dropdown* field = dropdown(words(2));
    open(field);
    // The handle is copied out first, because the controller can't be asked once its field is
    // deleted. The copy still tells whether the entry is open.
    OverlayHandle entry = field->controller().entry();
    delete field;
    EXPECT_FALSE(entry.isOpen());

    Dropdown* hidden = dropdown(words(2));
    open(hidden);
    entry = hidden->controller().entry();
    // Hiding the field is enough to close its popup, even though the field still exists.
    hidden->hide();
    EXPECT_FALSE(entry.isOpen());
    EXPECT_TRUE(host->entries().isEmpty());
}

TEST_F(DropdownTest, PopupNearTheBottomIsMovedUp)
{
    // The field begins 60 pixels above the host's bottom and takes 32 of them, which leaves far
    // too little room for five rows, 160 pixels, below it.
    Dropdown* field = dropdown(words(5), {}, {}, QPoint(20, host->height() - 60));
    open(field);
    QWidget* popup = field->controller().popup();
    // The popup is shifted up until one pixel stays free under it. Its left edge doesn't move.
    EXPECT_EQ(popup->mapTo(host, QPoint()).y() + popup->height(), host->height() - 1);
    EXPECT_EQ(popup->mapTo(host, QPoint()).x(), 20);
}

TEST_F(DropdownTest, RebuiltWhileOpenShowsTheNewItems)
{
    Dropdown* field = dropdown(words(2));
    open(field);
    // New items for the same list keep the popup open and resize it, here from two rows to four, 4
    // * 32 = 128.
    field->setDescription(description(words(4)));
    ASSERT_TRUE(field->isOpen());
    EXPECT_EQ(field->controller().popup()->height(), 128);
    EXPECT_NE(byKey(field->controller().popup(), QStringLiteral("dropdown-popup-item-item 4")), nullptr);
}

TEST_F(DropdownTest, DisabledListShowsItsValueButDoesNotOpen)
{
    Dropdown* field = dropdown(words(2), QStringLiteral("item 1"), {.enabled = false});
    // A disabled list is told by its grey text and, below, by the cursor.
    EXPECT_EQ(static_cast<FadingLabel*>(field->child())->color(), QColor(0xFF9E9E9Eu));
    click(field->anchor());
    EXPECT_FALSE(field->isOpen());
    EXPECT_EQ(field->anchor()->cursor().shape(), Qt::ForbiddenCursor);
}

// The error line stands under the field while it shows an error, and takes
// room only then.
TEST_F(DropdownTest, ErrorTextStandsUnderTheField)
{
    Dropdown* field = dropdown(words(2));
    EXPECT_EQ(field->height(), 32);
    error.set(QStringLiteral("Required."));
    ASSERT_EQ(field->shownError(), QStringLiteral("Required."));
    auto* line = byKey<QLabel>(field, QStringLiteral("dropdown-error"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), QStringLiteral("Required."));
    // The line sits 8 pixels in from the left and 8 below the field. With its own 20 pixels the
    // widget grows to 32 + 8 + 20 = 60.
    EXPECT_EQ(line->geometry().topLeft(), QPoint(8, 32 + 8));
    EXPECT_EQ(field->height(), 32 + 8 + 20);
    // An empty message means no error: shownError() then gives nothing, not an empty text. The
    // label is only hidden, so the pointer found above can still be used.
    error.set(QString());
    EXPECT_EQ(field->shownError(), std::nullopt);
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(field->height(), 32);
}

} // namespace
} // namespace panel::test

namespace panel::test {
namespace {

// Collects the preset names that the menu passes to its owner.
class CommandMenuTest : public FormTest {
protected:
    static TouchDevice deviceWith(int commands)
    {
        TouchDevice device({.name = QStringLiteral("Display"), .ip = QStringLiteral("10.0.0.5"), .port = 23});
        // Names and commands differ on purpose, "Preset 1" against "CMD1\r", so a test can tell
        // which of the two was passed on. With 0 the device has no presets.
        for (int i = 1; i <= commands; ++i)
            device.presetCommands.insert(QStringLiteral("Preset %1").arg(i), QStringLiteral("CMD%1\r").arg(i));
        return device;
    }

    panel::detail::Dropdown* menu(const TouchDevice* device, UiDropdown::CommandOptions options = {})
    {
        return place(new panel::detail::Dropdown(UiDropdown::command(
                         device, [this](const QString& name) { names << name; }, options)),
            QPoint(500, 20));
    }

    QStringList names;
};

TEST_F(CommandMenuTest, MenuWithoutPresetsIsDisabled)
{
    const TouchDevice none = deviceWith(0);
    // A missing device and a device without presets must look alike: the button is there but
    // disabled, and a click opens nothing.
    for (const TouchDevice* device : {static_cast<const TouchDevice*>(nullptr), &none}) {
        panel::detail::Dropdown* field = menu(device);
        auto* button = qobject_cast<ButtonBase*>(field->child());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QStringLiteral("Select ▾"));
        EXPECT_FALSE(button->isButtonEnabled());
        click(button);
        EXPECT_FALSE(field->isOpen());
        delete field;
    }
}

TEST_F(CommandMenuTest, MenuOpensRightAlignedAndPassesTheName)
{
    const TouchDevice device = deviceWith(5);
    panel::detail::Dropdown* field = menu(&device);
    auto* button = qobject_cast<ButtonBase*>(field->child());
    ASSERT_TRUE(button->isButtonEnabled());
    click(button);
    ASSERT_TRUE(field->isOpen());
    QWidget* popup = field->controller().popup();
    EXPECT_EQ(popup->height(), 160);
    // Here 360 is only the least width; the popup may be wider.
    EXPECT_GE(popup->width(), 360);
    const int buttonRight = button->mapTo(host, QPoint(button->width(), 0)).x();
    EXPECT_EQ(popup->mapTo(host, QPoint(popup->width(), 0)).x(), buttonRight);
    click(byKey(popup, QStringLiteral("dropdown-popup-item-Preset 4")));
    EXPECT_FALSE(field->isOpen());
    // The owner gets the preset's name, not its command.
    EXPECT_EQ(names, QStringList{QStringLiteral("Preset 4")});
}

TEST_F(CommandMenuTest, AnotherDeviceGivesAFreshMenu)
{
    const TouchDevice first = deviceWith(2);
    const TouchDevice second = deviceWith(3);
    panel::detail::Dropdown* field = menu(&first);
    click(field->child());
    ASSERT_TRUE(field->isOpen());
    field->setDescription(UiDropdown::command(&second, {}));
    // Unlike a list given new items, which stays open, a menu given another device closes, so rows
    // of the first device can't be picked for the second.
    EXPECT_FALSE(field->isOpen());
}

} // namespace
} // namespace panel::test
