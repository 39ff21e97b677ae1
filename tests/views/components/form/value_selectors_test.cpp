/*
 * Checks the captioned selectors that choose a protocol, device, category, page count or mode,
 * either from a dropdown or from a row of radio buttons. They share one contract: a click calls
 * the owner's callback, but the selector goes on showing its old value until the owner calls
 * rebuild() with the new one. Tests therefore check both sides, the value passed out and the
 * unchanged display. Device lists come from a source set on OpenDevices, which has to be in place
 * before the popup is opened.
 */
#include "views/components/form/form_test.h"

#include "panel_app/domain/device/open_devices.h"
#include "panel_app/views/components/form/device_category_selector.h"
#include "panel_app/views/components/form/device_selector.h"
#include "panel_app/views/components/form/dropdown.h"
#include "panel_app/views/components/form/fading_label.h"
#include "panel_app/views/components/form/hint_icon.h"
#include "panel_app/views/components/form/labeled_dropdown.h"
#include "panel_app/views/components/form/page_selector.h"
#include "panel_app/views/components/form/protocol_selector.h"
#include "panel_app/views/components/form/radio_button.h"
#include "panel_app/views/components/form/radio_row_selector.h"
#include "panel_app/views/components/form/ui_labeled.h"

#include <QLabel>

namespace panel::test {
namespace {

using namespace panel::detail;

class ValueSelectorsTest : public FormTest {
protected:
    void TearDown() override
    {
        // The source is set statically and would reach into the next test; the one about a missing
        // configuration counts on there being none.
        OpenDevices::setSource({});
        FormTest::TearDown();
    }

    // The labels of the rows the open popup lists, top to bottom.
    QStringList rows(Dropdown* dropdown)
    {
        // Leaves the popup open on return, so the caller can click one of the rows it was just
        // told about.
        click(dropdown->anchor());
        EXPECT_TRUE(dropdown->isOpen());
        QStringList labels;
        QWidget* popup = dropdown->controller().popup();
        if (!popup)
            return labels;
        // The label is read from the object name behind this prefix, the same name that the tests
        // use to click a row.
        const QString prefix = QStringLiteral("dropdown-popup-item-");
        QList<QWidget*> found;
        for (QWidget* w : popup->findChildren<QWidget*>()) {
            if (w->objectName().startsWith(prefix))
                found << w;
        }
        // findChildren follows the object tree, which needn't be the order on screen, so the rows
        // are sorted by their position.
        std::sort(found.begin(), found.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        for (QWidget* row : found)
            labels << row->objectName().mid(prefix.size());
        return labels;
    }

    // The cast isn't checked: it holds for dropdowns whose closed field shows a FadingLabel, as
    // those of these selectors do.
    static QString shown(Dropdown* dropdown) { return static_cast<FadingLabel*>(dropdown->child())->text(); }

    static TouchDevice device(const QString& name, const QString& ip, CommandFormat format = CommandFormat::ascii)
    {
        return TouchDevice({.name = name, .ip = ip, .port = 23, .commandFormat = format});
    }
};

TEST_F(ValueSelectorsTest, ProtocolSelectorAsksForAProtocolUntilItHasOne)
{
    QList<Protocol> picked;
    auto* selector = place(new ProtocolSelector([&](Protocol p) { picked << p; }, std::nullopt));
    Dropdown* dropdown = selector->body()->dropdown();
    EXPECT_EQ(selector->body()->labeled()->label(), QStringLiteral("Protocol:"));
    EXPECT_TRUE(showsStar(selector->body()->labeled()));
    EXPECT_EQ(shown(dropdown), QStringLiteral("Select protocol"));
    EXPECT_EQ(dropdown->shownError(), QStringLiteral("Required."));
    EXPECT_EQ(rows(dropdown), (QStringList{"Telnet", "TCP", "UDP"}));
    // Still works on the popup that rows() opened.
    click(byKey(dropdown->controller().popup(), QStringLiteral("dropdown-popup-item-TCP")));
    EXPECT_EQ(picked, QList<Protocol>{Protocol::tcp});
    EXPECT_EQ(dropdown->shownError(), QStringLiteral("Required.")) << "nothing changes until the owner rebuilds";

    selector->rebuild(Protocol::tcp);
    EXPECT_EQ(shown(dropdown), QStringLiteral("TCP"));
    EXPECT_EQ(dropdown->shownError(), std::nullopt);

    // The value can change while the selector is disabled; the click after it shows that only
    // opening is blocked.
    selector->rebuild(Protocol::udp, {.enabled = false});
    EXPECT_EQ(shown(dropdown), QStringLiteral("UDP"));
    click(dropdown->anchor());
    EXPECT_FALSE(dropdown->isOpen());
}

TEST_F(ValueSelectorsTest, DeviceCategoryAndPageSelectorsListTheirValues)
{
    auto* category = place(new DeviceCategorySelector({}, DeviceCategory::kelM2));
    EXPECT_EQ(category->body()->labeled()->label(), QStringLiteral("Device Type:"));
    EXPECT_EQ(shown(category->body()->dropdown()), QStringLiteral("KEL-M2"));
    EXPECT_EQ(category->body()->dropdown()->shownError(), std::nullopt);
    EXPECT_EQ(rows(category->body()->dropdown()),
        (QStringList{"Other", "KEL-M1", "KEL-M2", "KEL-M3", "DOR-P1", "DOR-P2", "DOR-P3", "DOR-P4", "Matrix"}));
    // Nine rows of 32 would need 288 px; the popup stops growing at seven rows, 224 px.
    EXPECT_EQ(category->body()->dropdown()->controller().popup()->height(), 7 * 32);
    // A click far from the selector, so that its open list is out of the way before the next one
    // is used.
    clickInWindow(QPoint(790, 590));

    int pages = 0;
    auto* page = place(new PageSelector([&](int n) { pages = n; }, 2), QPoint(20, 150));
    EXPECT_EQ(page->body()->labeled()->label(), QStringLiteral("Select number of pages per page:"));
    EXPECT_EQ(page->body()->dropdown()->anchor()->width(), 260);
    EXPECT_EQ(rows(page->body()->dropdown()), (QStringList{"1", "2", "3", "4", "5", "6"}));
    click(byKey(page->body()->dropdown()->controller().popup(), QStringLiteral("dropdown-popup-item-5")));
    EXPECT_EQ(pages, 5);
}

TEST_F(ValueSelectorsTest, DeviceSelectorWithoutConfigurationListsNothing)
{
    auto* selector = place(new DeviceSelector({}, std::nullopt));
    Dropdown* dropdown = selector->body()->dropdown();
    EXPECT_EQ(selector->body()->labeled()->label(), QStringLiteral("Device:"));
    EXPECT_EQ(shown(dropdown), QStringLiteral("Select the target device"));
    EXPECT_EQ(dropdown->shownError(), QStringLiteral("Required."));
    // The popup opens even with nothing to list, and shows a text in place of rows.
    EXPECT_TRUE(rows(dropdown).isEmpty());
    EXPECT_NE(dropdown->controller().popup()->findChild<QLabel*>(), nullptr);
    EXPECT_EQ(dropdown->controller().popup()->findChild<QLabel*>()->text(), QStringLiteral("No available devices"));
}

TEST_F(ValueSelectorsTest, DeviceSelectorSortsByCodeUnitsAndPassesTheDevice)
{
    // Given out of order, with two names that differ only in case. By code units "A" (65) comes
    // before "a" (97) and "b" (98), so "Alpha" is first and "alpha" second.
    const QList<TouchDevice> devices{device("beta", "10.0.0.3"), device("Alpha", "10.0.0.1"), device("alpha", "10.0.0.2")};
    OpenDevices::setSource([devices] { return devices; });
    std::optional<TouchDevice> picked;
    auto* selector = place(new DeviceSelector([&](const TouchDevice& d) { picked = d; }, std::nullopt, {.label = QStringLiteral("Target:")}));
    Dropdown* dropdown = selector->body()->dropdown();
    EXPECT_EQ(selector->body()->labeled()->label(), QStringLiteral("Target:"));
    EXPECT_EQ(rows(dropdown), (QStringList{"Alpha (10.0.0.1)", "alpha (10.0.0.2)", "beta (10.0.0.3)"}));
    click(byKey(dropdown->controller().popup(), QStringLiteral("dropdown-popup-item-alpha (10.0.0.2)")));
    ASSERT_TRUE(picked);
    // Compares the identity of the device, so that a wrong row with a similar name would be
    // noticed.
    EXPECT_EQ(picked->uuid, devices[2].uuid);
    selector->rebuild(picked);
    EXPECT_EQ(shown(dropdown), QStringLiteral("alpha (10.0.0.2)"));
    EXPECT_EQ(dropdown->shownError(), std::nullopt);
    EXPECT_FALSE(selector->hexTag()->isVisible());
}

TEST_F(ValueSelectorsTest, DeviceSelectorTagsHexDevicesAndRefusesThemWhenAsked)
{
    const TouchDevice hex = device("Matrix", "10.0.0.9", CommandFormat::hex);
    OpenDevices::setSource([hex] { return QList<TouchDevice>{hex}; });
    // The device is already chosen, so it stays shown with its tag and the refusal appears as an
    // error on the dropdown.
    auto* refusing = place(new DeviceSelector({}, hex, {.enableHex = false}));
    EXPECT_TRUE(refusing->hexTag()->isVisible());
    EXPECT_EQ(refusing->hexTag()->text(), QStringLiteral("HEX"));
    EXPECT_EQ(refusing->body()->dropdown()->shownError(), QStringLiteral("Device using hex format are not supported."));
    // Both positions are taken inside the selector, so their difference is the tag's offset from
    // the dropdown's top left corner.
    const QPoint beside = refusing->hexTag()->mapTo(refusing, QPoint()) - refusing->body()->dropdown()->mapTo(refusing, QPoint());
    // The dropdown is 360 wide and at least 10 px of gap follow, so the tag stands to its right.
    EXPECT_GE(beside.x(), 360 + 10);
    EXPECT_EQ(beside.y(), 5);

    // With `enableHex` left at its default the same device is accepted, and the tag is still
    // shown.
    auto* accepting = place(new DeviceSelector({}, hex, {.formatIsDisplayedBelow = true}), QPoint(20, 200));
    EXPECT_TRUE(accepting->hexTag()->isVisible());
    EXPECT_EQ(accepting->body()->dropdown()->shownError(), std::nullopt);
    const QPoint below = accepting->hexTag()->mapTo(accepting, QPoint()) - accepting->body()->dropdown()->mapTo(accepting, QPoint());
    EXPECT_EQ(below.x(), 0);
    // The tag starts 8 px under the dropdown, in line with its left edge.
    EXPECT_EQ(below.y(), accepting->body()->dropdown()->height() + 8);
}

// `make` has to build the selector with the first of its values chosen, because the test expects
// the first radio button to be selected.
struct RadioCase {
    std::function<RadioRowSelector*(std::function<void(int)>)> make;
    QString caption;
    bool required;
    QStringList labels;
};

TEST_F(ValueSelectorsTest, RadioSelectorsShowTheirValuesAndLabels)
{
    const std::vector<RadioCase> cases{
        {[](auto) { return new SourceAndSinkRoleSelector(TouchButtonRole::source, {}); }, "Role:", true, {"Source", "Sink"}},
        {[](auto) { return new IpModeSelector(IpMode::unaltered, {}); }, "IP Mode for Ethernet:", false, {"Unaltered", "DHCP", "Static"}},
        {[](auto) { return new SetOnlyTouchButtonModeSelector(SetOnlyTouchButtonMode::normal, {}); }, "Button Mode :", false,
            {"Normal", "Press&Release"}},
        {[](auto) { return new DeviceTelnetModeSelector(DeviceTelnetMode::normal, {}); }, "Telnet Type :", false, {"Normal", "Custom", "No Echo"}},
        {[](auto) { return new DeviceTelnetEchoModeSelector(DeviceTelnetEchoMode::accept, {}); }, "Telnet Echo :", false, {"Accept", "Ignore"}},
        {[](auto) { return new CommandFormatSelector(true, CommandFormat::ascii, {}); }, "Command Format:", false, {"ASCII", "HEX"}},
    };
    for (const RadioCase& c : cases) {
        RadioRowSelector* selector = place(c.make({}));
        EXPECT_EQ(selector->labeled()->label(), c.caption);
        EXPECT_EQ(showsStar(selector->labeled()), c.required) << c.caption.toStdString();
        QStringList labels;
        for (RadioButton* radio : selector->radios())
            labels << radio->label().value_or(QString());
        EXPECT_EQ(labels, c.labels);
        EXPECT_TRUE(selector->radios().first()->isSelected());
        EXPECT_EQ(selector->row()->width(), 360);
        // The row's 360 px are shared equally: 180 for each of two buttons, 120 for each of three.
        // One pixel either way is left for rounding.
        const int share = 360 / static_cast<int>(c.labels.size());
        for (RadioButton* radio : selector->radios())
            EXPECT_NEAR(radio->width(), share, 1);
        // Clears the place for the next case, which puts its selector at the same position.
        delete selector;
    }
}

TEST_F(ValueSelectorsTest, RadioSelectorIgnoresClicksUntilItsOwnerRebuildsIt)
{
    QList<TouchButtonRole> picked;
    auto* selector = place(new SourceAndSinkRoleSelector(TouchButtonRole::source, [&](TouchButtonRole r) { picked << r; }));
    RadioButton* sink = selector->radios()[1];
    click(sink);
    EXPECT_EQ(picked, QList<TouchButtonRole>{TouchButtonRole::sink});
    // The callback has already run, yet the old button stays selected: the owner decides whether
    // the pick counts.
    EXPECT_TRUE(selector->radios()[0]->isSelected());
    EXPECT_FALSE(sink->isSelected());
    selector->rebuild(TouchButtonRole::sink);
    EXPECT_TRUE(sink->isSelected());
    EXPECT_FALSE(selector->radios()[0]->isSelected());
}

TEST_F(ValueSelectorsTest, DisabledCommandFormatIgnoresTapsOnRadiosAndLabels)
{
    int changes = 0;
    auto* selector = place(new CommandFormatSelector(false, CommandFormat::hex, [&](CommandFormat) { ++changes; }));
    EXPECT_TRUE(selector->radios()[1]->isSelected());
    for (RadioButton* radio : selector->radios()) {
        // Each button is clicked twice: 8 px from its left edge, on the circle, and 30 px before
        // its right edge, on the side of the label.
        clickInWindow(inWindow(radio, QPoint(8, radio->height() / 2)));
        clickInWindow(inWindow(radio, QPoint(radio->width() - 30, radio->height() / 2)));
        EXPECT_EQ(radio->cursor().shape(), Qt::ForbiddenCursor);
    }
    EXPECT_EQ(changes, 0);
    auto* hint = selector->findChild<HintIcon*>();
    ASSERT_NE(hint, nullptr);
    // The hint is there for a disabled selector too, and its text is the class's own constant.
    EXPECT_EQ(hint->message(), CommandFormatSelector::warning);
    EXPECT_TRUE(hint->message().endsWith(QStringLiteral("\n    to carefully check each button associated with this device.")));
}

} // namespace
} // namespace panel::test
