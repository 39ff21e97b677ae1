/*
 * Drives the device management dialog as a user would: rows are pressed, editor pages are filled
 * in and saved or cancelled, and the effect is read from the table, the config and the pinger. The
 * pinger's answers are set in advance with answer(), or held back with hold() and given later with
 * release(). Its started() list grows with each ping while running() counts those still open,
 * which lets a test tell a repeated check from a dropped one. Leaving an editor returns to the
 * table, and tests that go on to read rows wait for that with backOnTable().
 */
#include "views/device/device_dialog_test.h"

#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/views/components/dialog/reachability_checks.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/form/address_input.h"
#include "panel_app/views/components/form/name_input.h"
#include "panel_app/views/components/form/port_input.h"
#include "panel_app/views/components/internal/editor_dialog_scaffold.h"
#include "panel_app/views/device/device_edit_page.h"
#include "panel_app/views/device/two_page_view.h"

#include <QLabel>
#include <QMap>
#include <QScrollArea>
#include <QScrollBar>

namespace panel::test {
namespace {

using panel::detail::DeviceEditPage;

class DeviceManagementDialogTest : public DeviceDialogTest {
protected:
    DeviceEditPage* openEditor(const QString& uuid)
    {
        // A gtest ASSERT cannot be used in a function that returns a value, so a failed press is
        // only recorded here and callers check the returned page for null.
        EXPECT_TRUE(pressInRow(uuid, "device-edit"));
        return editor<DeviceEditPage>();
    }
    static UiInput* field(const QWidget* page, const char* name)
    {
        const QString k = QString::fromLatin1(name);
        // Names, addresses and ports have wrapped inputs, so the key finds the wrapper and the
        // text field is taken from inside it; a plain UiInput carrying the key itself is tried
        // last.
        if (auto* n = key<panel::detail::NameInput>(page, k))
            return n->input();
        if (auto* a = key<panel::detail::AddressInput>(page, k))
            return a->input();
        if (auto* p = key<panel::detail::PortInput>(page, k))
            return p->input();
        return key<UiInput>(page, k);
    }
    static bool save(DeviceEditPage* page) { return page && press(page, QStringLiteral("editor-submit")); }
};

TEST_F(DeviceManagementDialogTest, OpensOnTheTableAndChecksEveryDeviceOnce)
{
    pinger->answer(QStringLiteral("127.0.0.1"), true);
    const QString up = add(device(QStringLiteral("Projector"), QStringLiteral("127.0.0.1")));
    const QString down = add(device(QStringLiteral("Amplifier"), QStringLiteral("127.0.0.2"), 4998, Protocol::tcp));
    const QString blank = add(device(QStringLiteral("From a template"), QString()));
    // Names and addresses need not be unique: both are listed and checked.
    const QString twin = add(device(QStringLiteral("Projector"), QStringLiteral("127.0.0.1")));
    UiDeviceManagementDialogContent* dialogView = open();
    ASSERT_NE(dialogView, nullptr);
    EXPECT_EQ(inTopEntry<QLabel>(host, QStringLiteral("dialog-title"))->text(), QStringLiteral("Device Management"));
    EXPECT_EQ(dialogView->pages()->currentIndex(), 0);

    ASSERT_TRUE(waitUntil([&] { return statusText(up) == "Online" && statusText(down) == "Offline" && statusText(twin) == "Online"; }));
    // Without an address there is nothing to ping, so blank is Invalid and is absent from the
    // started list below, while the twin's address appears there a second time.
    EXPECT_EQ(statusText(blank), QStringLiteral("Invalid"));
    EXPECT_EQ(pinger->started(), (QStringList{"127.0.0.1", "127.0.0.2", "127.0.0.1"}));
    EXPECT_EQ(cellText(up, "device-name"), QStringLiteral("Projector"));
    EXPECT_EQ(cellText(down, "device-address"), QStringLiteral("127.0.0.2:4998"));
    EXPECT_EQ(cellText(blank, "device-address"), QStringLiteral(":23"));
    EXPECT_EQ(panel::detail::deviceStatusColor(panel::detail::DeviceStatus::online), QColor::fromRgba(0xFF69F0AE));
    EXPECT_FALSE(key(dialogView, QStringLiteral("device-empty"))->isVisible());
}

// Every column has its title, whole, above its own cells: the three pencils
// of a row are told apart by the titles over them.
TEST_F(DeviceManagementDialogTest, EveryColumnTitleStandsWholeOverItsColumn)
{
    const QString uuid = add(device(QStringLiteral("Projector"), QStringLiteral("127.0.0.1")));
    UiDeviceManagementDialogContent* dialogView = open();
    ASSERT_NE(dialogView, nullptr);
    QWidget* header = nullptr;
    QMap<QString, QRect> titles;
    for (auto* title : dialogView->findChildren<panel::detail::ElidedLabel*>()) {
        // Column titles are the labels without an object name. Naming a title would drop it from
        // the map and fail the key check below.
        if (!title->objectName().isEmpty())
            continue;
        header = title->parentWidget();
        EXPECT_EQ(title->shownText(), title->text());
        EXPECT_TRUE(header->rect().contains(title->geometry())) << qPrintable(title->text());
        titles.insert(title->text(), QRect(title->mapTo(dialogView, QPoint()), title->size()));
    }
    // QMap sorts its keys, so this list is alphabetical and says nothing about the order of the
    // columns.
    ASSERT_EQ(titles.keys(), (QStringList{"Address", "Commands", "Device Name", "Keep-Alive", "Operation", "Status"}));
    const auto under = [&](const char* cell, const QString& title) {
        QWidget* widget = key(row(uuid), QString::fromLatin1(cell));
        // Both sides are in the dialog's coordinates. A cell counts as under its title when its
        // middle lies between the title's left and right edges, so the two need not be equally
        // wide.
        const int middle = widget->mapTo(dialogView, widget->rect().center()).x();
        return titles[title].left() <= middle && middle <= titles[title].right();
    };
    EXPECT_TRUE(under("device-commands", QStringLiteral("Commands")));
    EXPECT_TRUE(under("device-keep-alive", QStringLiteral("Keep-Alive")));
    EXPECT_TRUE(under("device-edit", QStringLiteral("Operation")));
    EXPECT_TRUE(under("device-status", QStringLiteral("Status")));
}

TEST_F(DeviceManagementDialogTest, AnEmptyListShowsItsTextAndACancelledAddStoresNothing)
{
    UiDeviceManagementDialogContent* dialogView = open();
    auto* empty = key<QLabel>(dialogView, QStringLiteral("device-empty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("There's no device here yet. \nClick the \"Add a new device\" button to create a new one."));

    ASSERT_TRUE(press(dialogView, QStringLiteral("device-add")));
    auto* page = editor<DeviceEditPage>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(press(page, QStringLiteral("editor-cancel")));
    ASSERT_TRUE(backOnTable());
    // The page was opened for a new device, but nothing may enter the config or be pinged without
    // a save.
    EXPECT_TRUE(config->devices.isEmpty());
    EXPECT_TRUE(empty->isVisible());
    EXPECT_TRUE(pinger->started().isEmpty());
}

TEST_F(DeviceManagementDialogTest, AnAddedDeviceIsTheLastRowAndIsChecked)
{
    for (int i = 0; i < 20; ++i)
        add(device(QStringLiteral("Device %1").arg(i), QStringLiteral("127.0.0.%1").arg(i + 10)));
    UiDeviceManagementDialogContent* dialogView = open();
    // Answers are held from here on, so the new row stays at "Ping..." until release() and that
    // passing state can be seen.
    pinger->hold(true);
    ASSERT_TRUE(press(dialogView, QStringLiteral("device-add")));
    auto* page = editor<DeviceEditPage>();
    ASSERT_NE(page, nullptr);
    type(field(page, "device-address-input"), QStringLiteral("127.0.0.1"));
    type(field(page, "device-port-input"), QStringLiteral("4998"));
    ASSERT_TRUE(save(page));
    ASSERT_TRUE(backOnTable());

    ASSERT_EQ(config->devices.size(), 21);
    // The test cannot know the new uuid beforehand. It takes the last key, which relies on the
    // devices keeping their order of insertion.
    const QString uuid = config->devices.keys().last();
    EXPECT_EQ(config->devices.find(uuid)->name, QStringLiteral("New device"));
    ASSERT_TRUE(waitUntil([&] { return statusText(uuid) == "Ping..."; }));
    QScrollBar* bar = dialogView->table()->verticalScrollBar();
    // Without this check the next one would also pass for a table that needs no scrolling, with 0
    // equal to 0.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    pinger->release(QStringLiteral("127.0.0.1"), true);
    EXPECT_TRUE(waitUntil([&] { return statusText(uuid) == "Online"; }));
}

TEST_F(DeviceManagementDialogTest, AnEditChangesTheRecordInPlaceAndChecksAgainOnlyForANewAddress)
{
    TouchDevice original = device(QStringLiteral("Projector"), QStringLiteral("127.0.0.1"));
    original.survivalInterval = 20;
    original.activateCommands = QStringLiteral("PING");
    original.presetCommands.insert(QStringLiteral("Power"), QStringLiteral("PWR"));
    const QString uuid = add(original);
    pinger->answer(QStringLiteral("127.0.0.1"), true);
    UiDeviceManagementDialogContent* dialogView = open();
    ASSERT_TRUE(waitUntil([&] { return statusText(uuid) == "Online"; }));

    struct Case {
        const char* name;
        const char* ip;
        const char* port;
        int pings;
    };
    // The first case changes name and port but keeps the ip, so the count stays at the 1 ping from
    // opening; the second changes the ip and adds one.
    for (const Case& c : {Case{"Left projector", "127.0.0.1", "2323", 1}, Case{"Left projector", "127.0.0.3", "2323", 2}}) {
        SCOPED_TRACE(c.ip);
        DeviceEditPage* page = openEditor(uuid);
        ASSERT_NE(page, nullptr);
        type(field(page, "device-name-input"), QString::fromLatin1(c.name));
        type(field(page, "device-address-input"), QString::fromLatin1(c.ip));
        type(field(page, "device-port-input"), QString::fromLatin1(c.port));
        ASSERT_TRUE(save(page));
        ASSERT_TRUE(backOnTable());
        const TouchDevice* record = config->devices.find(uuid);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(config->devices.size(), 1);
        EXPECT_EQ(record->name, QString::fromLatin1(c.name));
        EXPECT_EQ(record->address(), QStringLiteral("%1:%2").arg(QString::fromLatin1(c.ip), QString::fromLatin1(c.port)));
        EXPECT_EQ(cellText(uuid, "device-address"), record->address());
        // Not taken from the form: the keep-alive and the UUID.
        EXPECT_EQ(record->survivalInterval, 20);
        EXPECT_EQ(record->activateCommands, QStringLiteral("PING"));
        EXPECT_EQ(record->presetCommands.size(), 1);
        EXPECT_TRUE(waitUntil([&] { return pinger->started().size() == c.pings; }));
        // The wait above ends as soon as the count is right, so a needless extra ping gets 20 ms
        // to show up before the count is compared again.
        processEventsFor(std::chrono::milliseconds(20));
        EXPECT_EQ(pinger->started().size(), c.pings);
    }
    EXPECT_TRUE(waitUntil([&] { return statusText(uuid) == "Offline"; }));
    EXPECT_EQ(dialogView->status(uuid), panel::detail::DeviceStatus::offline);
}

TEST_F(DeviceManagementDialogTest, CancelOnTheEditorLeavesTheDeviceAndItsStatus)
{
    const QString uuid = add(device(QStringLiteral("Projector"), QStringLiteral("127.0.0.1")));
    pinger->answer(QStringLiteral("127.0.0.1"), true);
    open();
    ASSERT_TRUE(waitUntil([&] { return statusText(uuid) == "Online"; }));
    // A copy, not a pointer, so that the comparison below would notice a change made to the record
    // in place.
    const TouchDevice before = *config->devices.find(uuid);
    DeviceEditPage* page = openEditor(uuid);
    ASSERT_NE(page, nullptr);
    type(field(page, "device-address-input"), QStringLiteral("127.0.0.9"));
    ASSERT_TRUE(press(page, QStringLiteral("editor-cancel")));
    ASSERT_TRUE(backOnTable());
    EXPECT_EQ(*config->devices.find(uuid), before);
    EXPECT_EQ(statusText(uuid), QStringLiteral("Online"));
    EXPECT_EQ(pinger->started().size(), 1);
}

TEST_F(DeviceManagementDialogTest, DeleteAsksInTheRowThenForgetsTheDeviceEverywhere)
{
    const QString gone = add(device(QStringLiteral("Projector"), QStringLiteral("127.0.0.1")));
    const QString kept = add(device(QStringLiteral("Amplifier"), QStringLiteral("127.0.0.2")));
    // The deleted device stands twice in devices, so clearing just the first match would fail. The
    // test keeps its own shared pointers to read the buttons after the delete.
    auto setOnly = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.devices = {gone, kept, gone},
        .commands = {"ON", "VOL", "OFF"},
        .delayTimes = {0, 0, 0},
        .pressDevices = {gone}});
    auto getOnly = std::make_shared<GetOnlyTouchButton>(GetOnlyTouchButton::Options{.device = gone, .commands = {"?"}});
    config->pages << pageOf({setOnly, getOnly});
    UiDeviceManagementDialogContent* dialogView = open();

    ASSERT_TRUE(pressInRow(gone, "device-delete"));
    // The question takes the place of the row, so row() finds none although the device is still in
    // the config.
    EXPECT_EQ(row(gone), nullptr);
    auto* confirm = key(dialogView, QStringLiteral("device-delete-confirm"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(key<QLabel>(confirm, QStringLiteral("device-delete-message"))->text(),
        QStringLiteral("Are you sure to delete this device?\nAll the buttons associated with it will need to re-select another device."));
    // Another row's delete moves the question there; No takes it back.
    ASSERT_TRUE(pressInRow(kept, "device-delete"));
    EXPECT_NE(row(gone), nullptr);
    EXPECT_EQ(dialogView->awaitingDelete(), kept);
    ASSERT_TRUE(press(dialogView, QStringLiteral("device-delete-no")));
    EXPECT_EQ(dialogView->awaitingDelete(), std::nullopt);
    EXPECT_EQ(config->devices.size(), 2);

    ASSERT_TRUE(pressInRow(gone, "device-delete"));
    ASSERT_TRUE(press(dialogView, QStringLiteral("device-delete-yes")));
    EXPECT_EQ(config->devices.keys(), QStringList{kept});
    EXPECT_EQ(row(gone), nullptr);
    EXPECT_NE(row(kept), nullptr);
    EXPECT_FALSE(dialogView->checks()->hasStatus(gone));
    // Cleared slots stay in the list as nullopt because devices and commands line up by index;
    // removing them would shift the kept device from VOL to ON.
    EXPECT_EQ(setOnly->devices, (QList<std::optional<QString>>{std::nullopt, kept, std::nullopt}));
    EXPECT_EQ(setOnly->commands, (QStringList{"ON", "VOL", "OFF"}));
    // pressDevices is not part of this clearing and still holds the deleted uuid.
    EXPECT_EQ(setOnly->pressDevices, (QList<std::optional<QString>>{gone}));
    EXPECT_EQ(getOnly->device, std::nullopt);
}

TEST_F(DeviceManagementDialogTest, LateAnswersOfDeletedDevicesOrAClosedDialogChangeNothing)
{
    pinger->hold(true);
    const QString gone = add(device(QStringLiteral("Projector"), QStringLiteral("127.0.0.1")));
    const QString kept = add(device(QStringLiteral("Amplifier"), QStringLiteral("127.0.0.2")));
    UiDeviceManagementDialogContent* dialogView = open();
    ASSERT_TRUE(waitUntil([&] { return pinger->running() == 2; }));
    EXPECT_EQ(statusText(gone), QStringLiteral("Ping..."));

    ASSERT_TRUE(pressInRow(gone, "device-delete"));
    ASSERT_TRUE(press(dialogView, QStringLiteral("device-delete-yes")));
    // Deleting ends the ping of that device at once, which leaves the one for the kept device. The
    // release that follows tries to answer the ended ping anyway.
    EXPECT_EQ(pinger->running(), 1);
    pinger->release(QStringLiteral("127.0.0.1"), true);
    settle();
    EXPECT_FALSE(dialogView->checks()->hasStatus(gone));

    ASSERT_TRUE(UiDialog::close(dialogView));
    settle();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(pinger->running(), 0);
    pinger->release({}, true);
    settle();
    EXPECT_EQ(config->devices.keys(), QStringList{kept});
}

TEST_F(DeviceManagementDialogTest, AnOldAddressNeverOverwritesTheNewOnesAnswer)
{
    pinger->hold(true);
    const QString uuid = add(device(QStringLiteral("Projector"), QStringLiteral("127.0.0.1")));
    UiDeviceManagementDialogContent* dialogView = open();
    ASSERT_TRUE(waitUntil([&] { return pinger->running() == 1; }));
    DeviceEditPage* page = openEditor(uuid);
    ASSERT_NE(page, nullptr);
    type(field(page, "device-address-input"), QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(save(page));
    ASSERT_TRUE(backOnTable());
    // Both pings, for the old address and the new, are held, so the test chooses the order in
    // which they are answered.
    ASSERT_TRUE(waitUntil([&] { return pinger->started().size() == 2; }));

    pinger->release(QStringLiteral("127.0.0.2"), false);
    ASSERT_TRUE(waitUntil([&] { return statusText(uuid) == "Offline"; }));
    // The old address answers last and with the opposite result, so taking it by mistake would
    // turn the status to online.
    pinger->release(QStringLiteral("127.0.0.1"), true);
    settle();
    EXPECT_EQ(dialogView->status(uuid), panel::detail::DeviceStatus::offline);
    EXPECT_EQ(pinger->running(), 0);
}

TEST_F(DeviceManagementDialogTest, ClosingWhileAnEditorPageSavesKeepsTheChange)
{
    Timings timings = Timings::current();
    // The return is stretched to 200 ms so that the close below falls between the save and the
    // page's return to the table.
    timings.editorPageReturn = std::chrono::milliseconds(200);
    Timings::set(timings);
    const QString uuid = add(device(QStringLiteral("Projector"), QStringLiteral("127.0.0.1")));
    UiDeviceManagementDialogContent* dialogView = open();
    DeviceEditPage* page = openEditor(uuid);
    ASSERT_NE(page, nullptr);
    type(field(page, "device-name-input"), QStringLiteral("Renamed"));
    ASSERT_TRUE(save(page));
    ASSERT_TRUE(UiDialog::close(dialogView));
    settle();
    // The change is polled for, so it may be written before or after the close, but it must not be
    // lost with the page.
    EXPECT_TRUE(waitUntil([&] { return config->devices.find(uuid)->name == QStringLiteral("Renamed"); }));
}

} // namespace
} // namespace panel::test
