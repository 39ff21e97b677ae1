/*
 * Clicks through the connected home screen, from a toolbar button to the tool menu's first entry,
 * and checks that the dialog this opens has a row for the configured device and pings its address.
 * A fake pinger records the addresses it is asked for.
 */
#include "panel_app/app/root/home_wiring.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/views/device/ui_device_management_dialog_content.h"
#include "panel_app/views/home/home_commands.h"

#include "support/fake_pinger.h"
#include "views/home/main_screens_test.h"

namespace panel::test {
namespace {

class HomeWiringDeviceTest : public MainScreensTest {};

// The toolbar's management menu opens the device dialog over the open configuration.
TEST_F(HomeWiringDeviceTest, TheManagementMenuOpensDeviceManagement)
{
    auto pinger = FakePinger::install();
    connectHome(*home);
    startLoaded();
    auto config = std::make_shared<TouchConfig>();
    TouchDevice projector({.name = QStringLiteral("Projector"), .ip = QStringLiteral("127.0.0.1"), .port = 23});
    // No uuid is given above, so the device's own one is the key here and part of the row's name
    // below.
    config->devices.insert(projector.uuid, projector);
    runTask(state->setConfig(config));

    click(windowView()->toolbarButtons()[5]);
    ASSERT_TRUE(home->commands().toolMenuVisible());
    click(find(QStringLiteral("tool-menu-0")));
    EXPECT_FALSE(home->commands().toolMenuVisible());
    ASSERT_TRUE(waitUntil([&] { return inDialog<UiDeviceManagementDialogContent>(QString()) != nullptr; }));
    EXPECT_EQ(inDialog<QLabel>(QStringLiteral("dialog-title"))->text(), QStringLiteral("Device Management"));
    EXPECT_NE(inDialog(QStringLiteral("device-row-") + projector.uuid), nullptr);
    // The whole list is compared, so a ping of another address would fail this too.
    EXPECT_TRUE(waitUntil([&] { return pinger->started() == QStringList{"127.0.0.1"}; }));
}

} // namespace
} // namespace panel::test
