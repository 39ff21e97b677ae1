/*
 * Runs the main window in the panel role against a simulated device: its layout, the stored
 * configuration it loads at the start, the back key and the mapping of application states. The
 * fixture sets the role and the device before the base fixture builds the application state, then
 * points storage at a folder of this test. Tests that need a stored configuration must write it
 * there before startLoaded(), since the loading happens during the start. The back key is tested
 * both by calling BackPressed directly and by sending keys to the window.
 */
#include "views/home/main_screens_test.h"

#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/domain/layout_preset.h"
#include "panel_app/modules/io/config_io.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/simulated_panel_device.h"
#include "panel_app/views/components/touch/ui_touch_button.h"
#include "panel_app/views/components/touch/ui_touch_layout.h"
#include "panel_app/views/home/back_pressed.h"
#include "panel_app/views/home/perform_area.h"
#include "panel_app/views/home/welcome_view.h"

#include "support/local_peers.h"
#include "support/panel_storage.h"
#include "support/source_folders.h"

#include <QDir>
#include <QFile>
#include <QScreen>

namespace panel::test {
namespace {

// The panel role on this machine, with the simulated panel device.
class PanelScreensTest : public MainScreensTest {
protected:
    void SetUp() override
    {
        // Role and device come before the base SetUp, which creates the application state and the
        // home logic. BackPressed keeps its armed state outside the fixture, so it is reset for
        // each test.
        Platform::setPanel(true);
        device = SimulatedPanelDevice::install();
        BackPressed::resetForTesting();
        MainScreensTest::SetUp();
        // The panel's folders of this test alone; the facts (its storage
        // path among them) as the start collects them.
        storage = std::make_unique<PanelStorage>(tempPath(QStringLiteral("panel")));
        runTask(state->init());
        // Starts from the current timings, so the short waits set by the base fixture stay and
        // only the back key's window changes.
        Timings timings = Timings::current();
        timings.backKeyWindow = std::chrono::milliseconds(300);
        Timings::set(timings);
    }

    // Counts the toasts with the back key's notice under the overlay host. Toasts stay up for a
    // minute in these tests, so a notice does not vanish between the press and the count.
    int noticeCount() const
    {
        int count = 0;
        for (QLabel* label : host()->findChildren<QLabel*>(QStringLiteral("toast-message")))
            count += label->text() == QStringLiteral("Press again to exit the application");
        return count;
    }

    std::shared_ptr<SimulatedPanelDevice> device;
    std::unique_ptr<PanelStorage> storage;
};

TEST_F(PanelScreensTest, TheWorkspaceFillsTheScreenAndSaysTheConfigurationIsEmpty)
{
    startLoaded();
    EXPECT_EQ(windowView()->toolbarButtons().size(), 0) << "no title bar on the panel";
    const PerformArea* area = windowView()->performArea();
    // Maps the area's corner into the window view: equal rectangles mean that it fills the view
    // with no margin on any side.
    EXPECT_EQ(QRect(area->mapTo(windowView(), QPoint()), area->size()), windowView()->rect());
    QWidget* empty = find(QStringLiteral("welcome-empty-text"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
}

// On a screen larger than the panel's, the program still fills the screen
// and shows the panel's 1280 x 800 workspace in its middle, on the theme's ground.
TEST_F(PanelScreensTest, FullScreenTheWorkspaceIsCentredOnThePageGround)
{
    // Made by hand instead of through startLoaded(), because show() needs the argument for full
    // screen here.
    main = MainWindow::create();
    main.show(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.window.get()));
    ASSERT_TRUE(waitUntil([this] { return !state->loading() && windowView() && windowView()->isVisible(); }));
    const QRect screen = main.window->screen()->geometry();
    EXPECT_TRUE(main.window->isFullScreen());
    ASSERT_TRUE(waitUntil([&] { return main.window->size() == screen.size(); }));
    const PerformArea* area = windowView()->performArea();
    // On a 1920 x 1080 screen the corner lies at ((1920 - 1280) / 2, (1080 - 800) / 2) = (320,
    // 140). The layout may follow the resize later, so the position is waited for.
    ASSERT_TRUE(
        waitUntil([&] { return area->mapTo(main.window.get(), QPoint()) == QPoint((screen.width() - 1280) / 2, (screen.height() - 800) / 2); }));
    EXPECT_EQ(area->size(), QSize(1280, 800));
    // The point (10, 10) lies outside the centred workspace, so it shows the ground; the value is
    // opaque dark grey as alpha, red, green and blue.
    const QImage shot = main.window->grab().toImage();
    EXPECT_EQ(shot.pixel(10, 10), 0xFF1A1A1Au);
}

// The example a newcomer starts with: every button of it has a name and an
// icon, so none shows as a blank tile or opens its editor on "Required.".
TEST_F(PanelScreensTest, TheExampleTemplateRunsWithNamedButtonsWithIcons)
{
    // QFile::copy does not create folders, so the storage folder is made first. The copy gets the
    // extension of a stored pack in place of the template's.
    ASSERT_TRUE(QDir().mkpath(storage->internal()));
    ASSERT_TRUE(QFile::copy(test::examplesDir() + QStringLiteral("/demo.template"), storage->internal() + QStringLiteral("/demo.orvane")));
    startLoaded();
    ASSERT_NE(state->config(), nullptr);
    int buttons = 0;
    for (const auto& page : state->config()->pages) {
        for (const auto& element : page->layout->elements) {
            // Cells without a button are allowed and are not counted.
            if (!element->button)
                continue;
            ++buttons;
            const auto* button = dynamic_cast<const SetOnlyTouchButton*>(element->button.get());
            ASSERT_NE(button, nullptr) << "the example holds set-only buttons";
            EXPECT_FALSE(button->name.trimmed().isEmpty());
            EXPECT_TRUE(button->icon.has_value()) << qPrintable(button->name);
        }
    }
    EXPECT_GE(buttons, 2);

    // The logo sits centred at the bottom of its 54-px box in the 320-wide column.
    QWidget* logo = find(QStringLiteral("workspace-logo"));
    ASSERT_NE(logo, nullptr);
    // QRect::bottom() is top + height - 1, so the last row of a box 54 pixels high is 53.
    EXPECT_EQ(logo->geometry().bottom(), 53);
    // Half of the 320-wide column, with one pixel of tolerance for the rounding of a centre.
    EXPECT_NEAR(logo->geometry().center().x(), 160, 1);
    EXPECT_LE(logo->width(), 300);
}

TEST_F(PanelScreensTest, LoadsTheNewestStoredPackAndRunsIt)
{
    // The peer comes first because the device below needs its port. It answers with "OK" and
    // records what it receives.
    LocalTcpPeer peer(LocalTcpPeer::answer("OK"));
    TouchConfig config;
    config.devices.insert(QStringLiteral("d"),
        TouchDevice({.name = QStringLiteral("Screen"),
            .uuid = QStringLiteral("d"),
            .ip = QStringLiteral("127.0.0.1"),
            .port = peer.port(),
            .protocol = Protocol::tcp}));
    auto button = std::make_shared<SetOnlyTouchButton>();
    button->devices = {QStringLiteral("d")};
    button->commands = {QStringLiteral("INPUT 2")};
    button->delayTimes = {0};
    std::shared_ptr<TouchLayout> layout = LayoutPreset::uniform2x2();
    // Only the first of the layout's cells gets a button, the one clicked at the end.
    layout->elements.first()->button = button;
    config.pages = {std::make_shared<TouchPage>(TouchPage::Options{.friendlyName = QStringLiteral("Main"), .layout = layout})};
    // The answer must be in place before the export asks for a file name, so the pack lands in the
    // panel's storage without a real dialog.
    dialogs->answerSave(storage->internal() + QStringLiteral("/room.orvane"));
    ASSERT_TRUE(runTask(ConfigIO::exportToFile(JsonText::dump(config.toJson()), {.extension = QStringLiteral("orvane")})).has_value());

    startLoaded();
    ASSERT_NE(state->config(), nullptr);
    // In the panel role a loaded configuration is run, not edited.
    EXPECT_FALSE(state->editable());
    ASSERT_TRUE(waitUntil([this] { return home->currentPage() != nullptr; }));
    UiTouchLayout* grid = windowView()->performArea()->gridPage();
    ASSERT_NE(grid, nullptr);
    // The click aims at the middle of the cell, so the cell has to be visible first.
    ASSERT_TRUE(waitUntil([grid] { return !grid->cells().isEmpty() && grid->cells().first()->isVisible(); }));
    QTest::mouseClick(grid->cells().first(), Qt::LeftButton, {}, grid->cells().first()->rect().center());
    // The command travels over a socket, so its arrival is waited for instead of checked right
    // after the click.
    ASSERT_TRUE(waitUntil([&peer] { return peer.received().contains("INPUT 2"); }));
}

TEST_F(PanelScreensTest, TheBackKeyLeavesOnlyOnASecondPressWithinTheWindow)
{
    device->lockOn = false;
    startLoaded();
    // The result says whether the program may leave: the first press gives false, arms the key and
    // shows the notice.
    const std::optional<bool> first = runTask(BackPressed::backPressed());
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(*first);
    EXPECT_TRUE(BackPressed::armed());
    ASSERT_TRUE(waitUntil([this] { return noticeCount() == 1; }));
    EXPECT_TRUE(*runTask(BackPressed::backPressed())) << "a second press within the window";
    EXPECT_FALSE(BackPressed::armed());

    // A press after the window re-arms and asks again.
    EXPECT_FALSE(*runTask(BackPressed::backPressed()));
    // 400 ms outlast the window of 300 ms. Had it still been open, the next press would give true;
    // instead it is a new first press, and the one after it passes.
    processEventsFor(std::chrono::milliseconds(400));
    EXPECT_FALSE(*runTask(BackPressed::backPressed()));
    EXPECT_TRUE(*runTask(BackPressed::backPressed()));
}

TEST_F(PanelScreensTest, WithTheAppLockOnTheBackKeyPassesAtOnceAndTheDeviceKeepsTheProgram)
{
    device->lockOn = true;
    startLoaded();
    // With the lock on there is no question to ask: the press passes without arming and without a
    // notice, and the device decides.
    EXPECT_TRUE(*runTask(BackPressed::backPressed()));
    EXPECT_FALSE(BackPressed::armed());
    EXPECT_EQ(noticeCount(), 0);

    // Escape reaches the screen as the back key: the locked device refuses to leave.
    QTest::keyClick(main.window.get(), Qt::Key_Escape);
    // Waiting for the log line makes sure the key was handled before the window's visibility is
    // checked.
    ASSERT_TRUE(waitUntil([] { return findLogged(QStringLiteral("The app lock is on: the device keeps the program on its screen.")).has_value(); }));
    EXPECT_TRUE(main.window->isVisible());
}

TEST_F(PanelScreensTest, UnlockedTheSecondBackKeyQuitsTheProgram)
{
    device->lockOn = false;
    startLoaded();
    QTest::keyClick(main.window.get(), Qt::Key_Back);
    ASSERT_TRUE(waitUntil([this] { return noticeCount() == 1; }));
    EXPECT_TRUE(main.window->isVisible());
    QTest::keyClick(main.window.get(), Qt::Key_Back);
    // Leaving shows as the window no longer being visible, which may come some time after the key.
    ASSERT_TRUE(waitUntil([this] { return !main.window->isVisible(); }));
}

TEST(HomePageLifecycleTest, QtStatesMapToTheLifecycleAndADesktopNeverPauses)
{
    struct Case {
        Qt::ApplicationState state;
        bool desktop;
        AppLifecycleState expected;
    };
    // Hidden and suspended become paused off the desktop, but only inactive on it; active gives
    // resumed in both.
    const Case cases[] = {
        {Qt::ApplicationActive, true, AppLifecycleState::resumed},
        {Qt::ApplicationInactive, true, AppLifecycleState::inactive},
        {Qt::ApplicationHidden, true, AppLifecycleState::inactive},
        {Qt::ApplicationSuspended, true, AppLifecycleState::inactive},
        {Qt::ApplicationActive, false, AppLifecycleState::resumed},
        {Qt::ApplicationHidden, false, AppLifecycleState::paused},
        {Qt::ApplicationSuspended, false, AppLifecycleState::paused},
    };
    for (const Case& each : cases)
        EXPECT_EQ(lifecycleOf(each.state, each.desktop), each.expected) << each.state << " " << each.desktop;
    EXPECT_EQ(lifecycleName(AppLifecycleState::detached), QStringLiteral("detached"));
}

} // namespace
} // namespace panel::test
