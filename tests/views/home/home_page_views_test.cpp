// The page views bound to a real home controller, pressed like a user would,
// against a device on a local socket.
#include "panel_app/app/root/home_registration.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/device/touch_device.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/ui/drag_controller.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/views/components/touch/ui_matrix_layout.h"
#include "panel_app/views/components/touch/ui_touch_button.h"
#include "panel_app/views/components/touch/ui_touch_layout.h"
#include "panel_app/views/components/touch/ui_touch_matrix_button.h"
#include "panel_app/views/home/home_logic.h"
#include "panel_app/views/home/home_page_callbacks.h"

#include "support/local_peers.h"
#include "support/wait.h"
#include "views/components/touch/touch_test_helpers.h"

namespace panel::test {
namespace {

using namespace std::chrono_literals;

// Each test shows one page through the real controller and then reads what the peer received. The
// buttons name the device d1, which points at that peer's port, so a press travels from the widget
// through the page callbacks and the controller to a TCP link.
class HomePageViewsTest : public TouchViewTest {
protected:
    void SetUp() override
    {
        TouchViewTest::SetUp();
        // Starts from the values in force and changes two of them, so the rest stay as they were.
        Timings timings = Timings::current();
        timings.repeatUnit = 30ms;
        // The device's answers carry no line end: a short quiet ends them, so
        // a held button's commands never queue up behind one another.
        timings.replyQuietTcpUdp = 5ms;
        Timings::set(timings);
        LogFactory::init(tempPath());
        setErrorHandler(&AppLogic::reportError);
        app().setEditable(false);
        home = &registerHome();
    }
    void TearDown() override
    {
        // The drag controller is one shared instance, so a drag that a failed test left open would
        // otherwise outlive the view it began in.
        DragController::instance().cancel();
        // Deleted before the home controller gives up its resources, because the view was built
        // with callbacks into that controller. If a test failed before it made a view, this is
        // null, which delete accepts.
        delete view;
        // home is a plain pointer, so its last use comes before the container is emptied.
        runTask(home->releaseAllResource());
        StateContainer::instance().reset();
        runTask(LogFactory::destroy());
        setErrorHandler({});
        TouchViewTest::TearDown();
    }

    // Opens a configuration whose one device is the local peer, showing `page`.
    void open(const std::shared_ptr<TouchPage>& page)
    {
        auto config = std::make_shared<TouchConfig>();
        // The key and the uuid are the same text, and the buttons list that text as their device.
        config->devices.insert(QStringLiteral("d1"),
            TouchDevice({.name = QStringLiteral("Display"),
                .uuid = QStringLiteral("d1"),
                .ip = QStringLiteral("127.0.0.1"),
                .port = peer.port(),
                .protocol = Protocol::tcp}));
        config->pages << page;
        // runTask finishes the loading first, so the page is selected in a configuration that is
        // already in place.
        runTask(app().setConfig(config));
        home->onPageSelected(page);
    }
    static std::shared_ptr<SetOnlyTouchButton> command(const QString& text, int interval = 0)
    {
        // One text serves as both label and command, so a test can look for the button's own name
        // among the bytes sent.
        return std::make_shared<SetOnlyTouchButton>(
            SetOnlyTouchButtonOptions{.name = text, .devices = {QStringLiteral("d1")}, .commands = {text}, .longPressInterval = interval});
    }
    UiTouchLayout* showGrid(QList<std::shared_ptr<ITouchButton>> buttons, bool editable = false)
    {
        auto layout = std::make_shared<TouchLayout>();
        // Cells are 280 wide and start 300 apart: the first spans 40 to 320, the second 340 to
        // 620. The gap of 20 keeps a press on one cell from landing in the next.
        for (int i = 0; i < buttons.size(); ++i)
            layout->elements << element({40.0 + i * 300, 100, 320.0 + i * 300, 380}, buttons[i]);
        auto page = std::make_shared<TouchPage>(TouchPageOptions{.friendlyName = QStringLiteral("Room"), .layout = layout});
        open(page);
        auto* grid = new UiTouchLayout({.layout = layout, .title = page->friendlyName, .editable = editable}, homePageCallbacks(*home), content);
        grid->show();
        view = grid;
        return grid;
    }
    // Counts within everything received so far, so the number only grows during a test and the
    // checks compare totals, not single presses.
    qsizetype sent(const QByteArray& text) const { return peer.received().count(text); }

    LocalTcpPeer peer{LocalTcpPeer::answer("OK")};
    HomeLogic* home = nullptr;
    QWidget* view = nullptr;
};

TEST_F(HomePageViewsTest, APressReachesTheDeviceAndEditModeSendsNothing)
{
    UiTouchLayout* grid = showGrid({command(QStringLiteral("PWR ON"))});
    click(grid->cells().at(0));
    ASSERT_TRUE(waitUntil([&] { return sent("PWR ON") == 1; }));

    app().setEditable(true);
    // Edit mode is held in two places, the application state and the view's props, so a test has
    // to switch both.
    grid->setProps({.layout = grid->props().layout, .title = QStringLiteral("Room"), .editable = true});
    click(grid->cells().at(0));
    app().setEditable(false);
    grid->setProps({.layout = grid->props().layout, .title = QStringLiteral("Room"), .editable = false});
    click(grid->cells().at(0));

    // One link carries the commands in order: the second press's bytes come
    // after anything the press in edit mode could have sent.
    ASSERT_TRUE(waitUntil([&] { return sent("PWR ON") >= 2; }));
    EXPECT_EQ(sent("PWR ON"), 2);
}

TEST_F(HomePageViewsTest, AHeldRepeatButtonSendsEveryIntervalAndNothingAfterItsRelease)
{
    UiTouchLayout* grid = showGrid({command(QStringLiteral("VOL+"), 3), command(QStringLiteral("MARK"))});
    const QPoint at = centreInWindow(grid->cells().at(0));
    press(at);
    // All three sends come from one press, since the release follows only after this wait.
    ASSERT_TRUE(waitUntil([&] { return sent("VOL+") >= 3; }));
    release(at);

    // MARK works as a fence: once it has arrived, the repeats sent ahead of it have arrived too,
    // and only then is the count taken. The second MARK gives a late repeat the time to show up as
    // a higher count.
    click(grid->cells().at(1));
    ASSERT_TRUE(waitUntil([&] { return sent("MARK") == 1; }));
    const qsizetype afterRelease = sent("VOL+");
    click(grid->cells().at(1));
    ASSERT_TRUE(waitUntil([&] { return sent("MARK") == 2; }));
    EXPECT_EQ(sent("VOL+"), afterRelease);
}

TEST_F(HomePageViewsTest, DraggingASourceOntoASinkRoutesItAtTheDevice)
{
    auto layout = std::make_shared<TouchLayout>(TouchLayoutOptions{.type = TouchLayoutPositionType::matrix,
        .sourcePerCount = 6,
        .sinkPerCount = 6,
        .sourceButtonCount = 1,
        .sinkButtonCount = 1});
    auto source = std::make_shared<SourceTouchButton>(SourceTouchButtonOptions{.name = QStringLiteral("Laptop"), .value = QStringLiteral("IN1")});
    // The peer answers every command with OK, which is the response expected here. In the set
    // command $SRC stands for the value of the dropped source, so with IN1 the device receives
    // ROUTE IN1.
    auto sink = std::make_shared<SinkTouchButton>(SinkTouchButtonOptions{.name = QStringLiteral("Screen"),
        .device = QStringLiteral("d1"),
        .getCommand = QStringLiteral("ROUTE?"),
        .expResponse = QStringLiteral("OK"),
        .setCommand = QStringLiteral("ROUTE $SRC")});
    // The matrix cells get empty rectangles; the test finds them by object name instead of by
    // position.
    layout->elements << element({}, source) << element({}, sink);
    auto page = std::make_shared<TouchPage>(TouchPageOptions{.friendlyName = QStringLiteral("Matrix"), .layout = layout});
    open(page);
    auto* matrix = new UiMatrixLayout({.page = page, .title = page->friendlyName}, homePageCallbacks(*home), content);
    matrix->show();
    view = matrix;

    drag(matrix->findChild<UiTouchMatrixButton*>(QStringLiteral("source-cell-0")),
        centreInWindow(matrix->findChild<UiTouchMatrixButton*>(QStringLiteral("sink-cell-0"))));

    EXPECT_TRUE(waitUntil([&] { return sent("ROUTE IN1") == 1; }));
    // The sink holds its source weakly, so lock is needed before comparing it with the very object
    // that was dragged.
    EXPECT_TRUE(waitUntil([&] { return sink->source.value().lock() == source; }));
}

} // namespace
} // namespace panel::test
