/*
 * Runs the panel on packs written to the test storage: a configuration is packed, loaded, started,
 * and then replaced through the same reload that follows an upload. Local TCP peers play the
 * equipment, so the checks see the commands that really went over a socket, while failures are
 * read back from the log's memory output. A pack's age decides which one a load takes, so each
 * test stamps its files on purpose. The later tests share a fixed room with a matrix switcher and
 * follow one route through saves, reloads, a full disk and a switcher that stops answering.
 */
#include "panel_app/app/app_logic.h"
#include "panel_app/app/root/home_registration.h"
#include "panel_app/app/root/panel_transfer_wiring.h"
#include "panel_app/app/source_and_sink_bindings.h"
#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/domain/value/layout_element_tap_type.h"
#include "panel_app/modules/io/pack.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/views/home/home_logic.h"
#include "panel_app/views/home/runtime/panel_runtime.h"
#include "panel_app/views/home/runtime/running_configuration.h"

#include "app/app_test_helpers.h"
#include "support/files.h"
#include "support/full_folder.h"
#include "support/gear_device.h"
#include "support/local_peers.h"
#include "support/panel_test.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QTimer>

namespace panel {
namespace {

using namespace std::chrono_literals;
using test::GearDevice;
using test::LocalTcpPeer;
using test::runTask;
using test::waitUntil;

// The panel role from its stored packs: load, start, and the reload that
// follows an upload.
class PanelReloadTest : public test::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        QDir().mkpath(storage->internal());
        Timings timings;
        // Shortens a configured second to 50 ms, which is why the refresh timer's interval is
        // later expected to be its configured number times 50.
        timings.recordSecond = 50ms;
        timings.replyLimit = 1000ms;
        test::useQuickPanelLoad(*storage, timings);
        state = &StateContainer::instance().put(std::make_unique<AppLogic>());
        // Has to be in place before init runs, because the home logic is looked up in the
        // container right after it and must exist by then.
        state->setHomeRegistration([] { registerHome(); });
        setErrorHandler(&AppLogic::reportError);
        ASSERT_TRUE(runTask(state->init()));
        home = StateContainer::instance().find<HomeLogic>();
        ASSERT_NE(home, nullptr);
    }
    void TearDown() override
    {
        setErrorHandler({});
        AppInfo::setProvider({});
        PanelTest::TearDown();
    }

    // A pack on the internal storage, modified `age` ago: the newest is the one loaded.
    void putPack(const QString& name, const TouchConfig& config, std::chrono::seconds age) const
    {
        const QString path = storage->internal() + QLatin1Char('/') + name;
        detail::Pack::pack(JsonText::dump(config.toJson()), path);
        // Stamped after packing, since writing the file sets its time to now. With ages of 60 s
        // and 0 s, the second pack is the newer one whatever the order of writing.
        test::PanelStorage::setModified(path, std::chrono::system_clock::now() - age);
    }

    // Counts log events, not occurrences: the lines of an event are joined first, so a text that
    // appears twice within one event still adds one.
    static int loggedCount(const QString& part)
    {
        int count = 0;
        for (const OutputEvent& event : LogFactory::memoryOutput()->events())
            count += event.lines.join(QLatin1Char('\n')).contains(part) ? 1 : 0;
        return count;
    }

    // Borrowed pointers: the state container owns the application logic that SetUp hands over, and
    // the home logic is only looked up there. Neither may be used after the container lets go of
    // them.
    AppLogic* state = nullptr;
    HomeLogic* home = nullptr;
};

// The new configuration has nothing to start, so this covers the case where the old keep-alive has
// to be ended although no page or device takes its place.
TEST_F(PanelReloadTest, AConfigurationWithoutPagesEndsTheKeepAliveOfTheOneBefore)
{
    LocalTcpPeer peer(LocalTcpPeer::answer("OK"));
    TouchConfig first;
    first.pages << std::make_shared<TouchPage>();
    TouchDevice alive({.name = QStringLiteral("projector"),
        .uuid = QStringLiteral("p1"),
        .ip = QStringLiteral("127.0.0.1"),
        .port = peer.port(),
        .protocol = Protocol::tcp});
    alive.activateCommands = QStringLiteral("PING");
    alive.survivalInterval = 2;
    first.devices.insert(alive.uuid, alive);
    putPack(QStringLiteral("first.orvane"), first, 60s);

    ASSERT_TRUE(runTask(state->load()));
    ASSERT_TRUE(runTask(home->onAppLoaded()));
    // Two pings show that the keep-alive repeats. After a single one, the silence checked later
    // would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return peer.received().count("PING\r\n") >= 2; }));
    ASSERT_TRUE(home->running().refreshTimer());

    // The upload of a configuration with neither pages nor devices.
    putPack(QStringLiteral("second.orvane"), TouchConfig(), 0s);
    ASSERT_TRUE(runTask(PanelTransferWiring::reload(&home->runtime())));
    ASSERT_TRUE(state->config());
    ASSERT_TRUE(state->config()->pages.isEmpty());

    EXPECT_EQ(home->running().keepAliveTimerCount(), 0);
    // Counted after the reload, so pings sent until then are allowed and only a later one changes
    // the number.
    const qsizetype pings = peer.received().count("PING\r\n");
    // Several keep-alive periods of the old device pass in silence, and its
    // end leaves no failure behind on a panel without devices.
    peer.close();
    test::processEventsFor(500ms);
    EXPECT_EQ(peer.received().count("PING\r\n"), pings);
    EXPECT_EQ(loggedCount(QStringLiteral("Failed to connect to")), 0);
    // The refresh timer runs again, for the new configuration.
    ASSERT_TRUE(home->running().refreshTimer());
    EXPECT_EQ(home->running().refreshTimer()->interval(), TouchConfig::defaultStateRefreshInterval * 50);
}

TEST_F(PanelReloadTest, ARandomBytesPackIsLoggedAsUncaughtOnceAndAlertedOnce)
{
    QStringList alerts;
    state->setAlertPresenter([&alerts](const QString& text, QSize) { alerts << text; });
    QByteArray noise(4096, Qt::Uninitialized);
    // A fixed pattern, so each run loads the same unreadable file: the first bytes are 17, 148 and
    // 279 % 251 = 28.
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 131 + 17) % 251);
    QFile file(storage->internal() + QStringLiteral("/noise.orvane"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(noise);
    file.close();

    ASSERT_TRUE(runTask(state->load()));
    ASSERT_TRUE(runTask(home->onAppLoaded()));

    EXPECT_FALSE(state->config());
    ASSERT_TRUE(waitUntil([&] { return !alerts.isEmpty(); }));
    // Goes on handling events after the first alert, so that a second one would have time to
    // arrive and break the comparison with a list of one.
    test::processEventsFor(100ms);
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Can't load configuration file. Please check the file format or version.")});
    EXPECT_TRUE(test::findLogged(QStringLiteral("Cannot load configuration file."), LogLevel::error));
    // Handled, and still in the log as an error handed to an asynchronous result: once.
    EXPECT_EQ(loggedCount(QStringLiteral("Uncaught Error!")), 1);
}

TEST_F(PanelReloadTest, ADamagedBindingsFileGoesToTheErrorSinkAndTheConfigurationStillRuns)
{
    TouchConfig room;
    auto sink = std::make_shared<SinkTouchButton>(SinkTouchButton::Options{.id = QStringLiteral("k1")});
    room.pages << std::make_shared<TouchPage>(
        TouchPage::Options{.layout = std::make_shared<TouchLayout>(TouchLayout::Options{
                               .elements = {std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.button = sink})}})});
    putPack(QStringLiteral("room.orvane"), room, 10s);
    QFile bindings(storage->dataDir() + QStringLiteral("/source_and_sink_button_map.json"));
    ASSERT_TRUE(bindings.open(QIODevice::WriteOnly));
    // The JSON breaks off after the colon, so it cannot be parsed, although the key is the id of a
    // sink that the room does have.
    bindings.write(R"({"k1":)");
    bindings.close();

    ASSERT_TRUE(runTask(state->load()));
    ASSERT_TRUE(state->config());
    // Looked up before the home starts, so the error must come from the load itself.
    const auto uncaught = test::findLogged(QStringLiteral("Uncaught Error!"), LogLevel::error);
    ASSERT_TRUE(uncaught);
    EXPECT_TRUE(uncaught->lines.join(QLatin1Char('\n')).contains(QStringLiteral("source and sink button map")));
    ASSERT_TRUE(runTask(home->onAppLoaded()));
    EXPECT_EQ(home->currentPage(), state->config()->pages.first());
}

// Follows an all-in-one button from the pack to the switcher: its members must be the page's own
// cells again after loading, its tap must route the sink, and a refresh must leave that route
// alone.
TEST_F(PanelReloadTest, AnAllInOneRoutesThePagesOwnSinkAfterAReloadAndTheRefreshKeepsTheRoute)
{
    GearDevice matrix;
    TouchConfig room;
    TouchDevice switcher({.name = QStringLiteral("matrix"),
        .uuid = QStringLiteral("mx"),
        .ip = QStringLiteral("127.0.0.1"),
        .port = matrix.port(),
        .protocol = Protocol::tcp});
    switcher.category = DeviceCategory::matrix;
    room.devices.insert(switcher.uuid, switcher);
    // Cells stand side by side: a left of 100 gives {100, 0, 200, 100}, which begins where the
    // cell at 0 ends.
    const auto cell = [](double left, std::shared_ptr<ITouchButton> button) {
        return std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.position = {left, 0, left + 100, 100}, .button = std::move(button)});
    };
    const auto sourceCell = cell(0,
        std::make_shared<SourceTouchButton>(SourceTouchButton::Options{.name = QStringLiteral("Lectern PC"), .value = QStringLiteral("IN5")}));
    // The value of the routed source takes the place of $SRC: with the Lectern PC's IN5, the set
    // command goes out as "SET OUT5 IN5".
    const auto sinkCell = cell(100,
        std::make_shared<SinkTouchButton>(SinkTouchButton::Options{
            .name = QStringLiteral("Lobby Screen"),
            .device = QStringLiteral("mx"),
            .getCommand = QStringLiteral("GET OUT5"),
            .expResponse = QStringLiteral("OUT5=$SRC"),
            .setCommand = QStringLiteral("SET OUT5 $SRC"),
            .setNullCommand = QStringLiteral("CLR OUT5"),
        }));
    // Holds the same two cell pointers as the page. The pack stores them as JSON, which knows no
    // shared pointers, so loading has to join them again.
    const auto meetingCell = cell(200,
        std::make_shared<AllInOneTouchButton>(AllInOneTouchButton::Options{.name = QStringLiteral("Meeting Start"),
            .touchLayoutElements = {sourceCell, sinkCell},
            .delayTimes = {0, 0}}));
    room.pages << std::make_shared<TouchPage>(
        TouchPage::Options{.layout = std::make_shared<TouchLayout>(TouchLayout::Options{.elements = {sourceCell, sinkCell, meetingCell}})});
    putPack(QStringLiteral("room.orvane"), room, 10s);

    ASSERT_TRUE(runTask(state->load()));
    ASSERT_TRUE(runTask(home->onAppLoaded()));
    ASSERT_TRUE(state->config());
    const QList<std::shared_ptr<TouchLayoutElement>> cells = state->config()->pages.first()->layout->elements;
    ASSERT_EQ(cells.size(), 3);
    const auto source = std::dynamic_pointer_cast<SourceTouchButton>(cells[0]->button);
    const auto sink = std::dynamic_pointer_cast<SinkTouchButton>(cells[1]->button);
    const auto meeting = std::dynamic_pointer_cast<AllInOneTouchButton>(cells[2]->button);
    ASSERT_TRUE(source && sink && meeting);
    ASSERT_EQ(meeting->touchLayoutElements.size(), 2);
    // The members are the page's own cells, not copies of them.
    EXPECT_EQ(meeting->touchLayoutElements[0], cells[0]);
    EXPECT_EQ(meeting->touchLayoutElements[1], cells[1]);

    home->onLayoutElementTapEvent(LayoutElementTapType::action, cells[2]);
    ASSERT_TRUE(waitUntil([&] {
        // The query only counts when it comes after the set command, so the second search starts
        // at the set's index. The check for >= 0 is needed because indexOf gives -1 for a missing
        // line, and a search from -1 would start at the last entry.
        const qsizetype set = matrix.lines().indexOf(QStringLiteral("SET OUT5 IN5"));
        return set >= 0 && matrix.lines().indexOf(QStringLiteral("GET OUT5"), set) > set;
    }));
    EXPECT_EQ(matrix.value("OUT5"), "IN5");
    EXPECT_TRUE(sink->source.value().refersTo(source.get()));
    EXPECT_TRUE(source->sinks.value().contains(sink.get()));

    // The refresh finds the page's sink routed as the matrix says: nothing to undo.
    matrix.clearLines();
    runTask(home->running().refreshState());
    // The recorded lines were cleared just before, so this query is the refresh's own and not the
    // one that followed the tap.
    ASSERT_TRUE(waitUntil([&] { return matrix.lines().contains(QStringLiteral("GET OUT5")); }));
    // A clear command would be a reaction to the switcher's answer and so come later than the
    // query; the pause gives it time to show up.
    test::processEventsFor(200ms);
    EXPECT_FALSE(matrix.lines().contains(QStringLiteral("CLR OUT5")));
    EXPECT_EQ(matrix.value("OUT5"), "IN5");
    EXPECT_TRUE(sink->source.value().refersTo(source.get()));
}

// A room of two sources and a screen on output OUT1 of a matrix switcher.
std::shared_ptr<TouchConfig> switcherRoom(const GearDevice& gear)
{
    // Each call builds new objects with the same ids. The saved bindings name buttons by these
    // ids: {"k1":"s1"} is the screen showing the PC.
    auto room = std::make_shared<TouchConfig>();
    TouchDevice switcher({.name = QStringLiteral("matrix"),
        .uuid = QStringLiteral("mx"),
        .ip = QStringLiteral("127.0.0.1"),
        .port = gear.port(),
        .protocol = Protocol::tcp});
    switcher.category = DeviceCategory::matrix;
    room->devices.insert(switcher.uuid, switcher);
    const auto cell = [](double left, std::shared_ptr<ITouchButton> button) {
        return std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.position = {left, 0, left + 100, 100}, .button = std::move(button)});
    };
    room->pages << std::make_shared<TouchPage>(TouchPage::Options{
        .layout = std::make_shared<TouchLayout>(TouchLayout::Options{
            .elements = {
                cell(0,
                    std::make_shared<SourceTouchButton>(
                        SourceTouchButton::Options{.name = QStringLiteral("PC"), .id = QStringLiteral("s1"), .value = QStringLiteral("IN1")})),
                cell(100,
                    std::make_shared<SourceTouchButton>(
                        SourceTouchButton::Options{.name = QStringLiteral("Camera"), .id = QStringLiteral("s2"), .value = QStringLiteral("IN2")})),
                cell(200,
                    std::make_shared<SinkTouchButton>(SinkTouchButton::Options{
                        .name = QStringLiteral("Screen"),
                        .id = QStringLiteral("k1"),
                        .device = QStringLiteral("mx"),
                        .getCommand = QStringLiteral("GET OUT1"),
                        .expResponse = QStringLiteral("OUT1=$SRC"),
                        .setCommand = QStringLiteral("SET OUT1 $SRC"),
                        .setNullCommand = QStringLiteral("CLR OUT1"),
                    })),
            }})});
    return room;
}

// Runs the switcher room and reaches its buttons by their place on the first page: 0 is the PC, 1
// the camera, 2 the screen. The accessors read the current configuration on each call, so after a
// reload they give the new buttons, not the replaced ones.
class SwitcherRoomTest : public PanelReloadTest {
protected:
    std::shared_ptr<ITouchButton> button(int index) const { return state->config()->pages.first()->layout->elements[index]->button; }
    // Null when the element is not a source, as at index 2. The pointer is borrowed from the
    // configuration, so fetch it again after a reload instead of keeping it.
    SourceTouchButton* source(int index) const { return dynamic_cast<SourceTouchButton*>(button(index).get()); }
    std::shared_ptr<SinkTouchButton> screen() const { return std::dynamic_pointer_cast<SinkTouchButton>(button(2)); }

    void start()
    {
        putPack(QStringLiteral("room.orvane"), *switcherRoom(gear), 10s);
        ASSERT_TRUE(runTask(state->load()));
        ASSERT_TRUE(runTask(home->onAppLoaded()));
    }
    // Taps source `index`, then the screen, and waits for the route's query.
    void route(int index)
    {
        // Without this, the wait below would be met at once by the query of an earlier route.
        gear.clearLines();
        home->onLayoutElementTapEvent(LayoutElementTapType::action, state->config()->pages.first()->layout->elements[index]);
        home->onLayoutElementTapEvent(LayoutElementTapType::action, state->config()->pages.first()->layout->elements[2]);
        ASSERT_TRUE(waitUntil([&] { return gear.lines().contains(QStringLiteral("GET OUT1")); }));
        ASSERT_TRUE(screen()->source.value().refersTo(source(index)));
    }
    // A designer uploads the same buttons.
    void upload()
    {
        // Under another name and with age 0, this pack lies beside the 10 s old first one and is
        // the newest, so the reload takes it.
        putPack(QStringLiteral("room-again.orvane"), *switcherRoom(gear), 0s);
        ASSERT_TRUE(runTask(PanelTransferWiring::reload(&home->runtime())));
    }
    // The screen still shows the second source, on the panel and on the switcher.
    void expectSecondSourceStillRouted() const
    {
        EXPECT_TRUE(screen()->source.value().refersTo(source(1)));
        EXPECT_FALSE(gear.lines().contains(QStringLiteral("CLR OUT1")));
        EXPECT_EQ(gear.value("OUT1"), "IN2");
    }

    // Both the first and the uploaded room take their port from this one device, so the new
    // configuration meets a switcher that still holds the old route.
    GearDevice gear;
};

TEST_F(SwitcherRoomTest, AnUploadKeepsTheRouteOfTheMomentNotTheOneTheLastExitSaved)
{
    start();
    route(0);
    // What an exit (or a pause) writes down.
    state->saveSourceAndSinkButtonMap();
    // Now the saved file is out of date: it names the PC, while the panel and the switcher are on
    // the camera. A reload that restored the route from the file would put IN1 back and be
    // noticed.
    route(1);
    ASSERT_EQ(gear.value("OUT1"), "IN2");

    gear.clearLines();
    upload();
    ASSERT_TRUE(waitUntil([&] { return gear.lines().contains(QStringLiteral("GET OUT1")); }));
    test::processEventsFor(300ms);
    expectSecondSourceStillRouted();
}

// Saves once with room on the disk and once without, and expects the second save to fail without
// harming what the first one wrote.
TEST_F(SwitcherRoomTest, TheBindingsOfAFullDiskStayAsTheLastSaveWroteThem)
{
    const auto full = std::make_unique<test::FullFolder>(storage->dataDir());
    // The test needs a folder that can really run out of space. Where the machine cannot offer
    // one, it is skipped with the reason instead of passing without having checked anything.
    if (!full->available())
        GTEST_SKIP() << full->why().toStdString();
    const QString bindings = storage->dataDir() + QLatin1Char('/') + SourceAndSinkBindings::fileName;
    start();
    route(0);
    state->saveSourceAndSinkButtonMap();
    ASSERT_EQ(test::readFile(bindings), R"({"k1":"s1"})");

    // A new route, then the close's save on a full disk.
    full->fill();
    route(1);
    state->saveSourceAndSinkButtonMap();
    // The earlier content must survive whole. A save that emptied the file before writing the new
    // text would leave it blank or cut short here.
    EXPECT_EQ(test::readFile(bindings), R"({"k1":"s1"})");
    const auto failure = test::findLogged(QStringLiteral("Cannot save the source and sink button map to `%1`.").arg(bindings), LogLevel::error);
    ASSERT_TRUE(failure);
    // This is the system's own text for a write that finds no space, so the log entry must carry
    // the cause and not only the file's name.
    EXPECT_TRUE(failure->lines.join(QLatin1Char('\n')).contains(QStringLiteral("No space left on device")));

    // The next start routes the screen as the file says.
    ASSERT_TRUE(runTask(state->load()));
    ASSERT_TRUE(state->config());
    // The panel was on the second source when the save failed. Finding the first one now shows
    // that a plain load takes the route from the file, whereas the reload after an upload keeps
    // the route of the moment.
    EXPECT_TRUE(screen()->source.value().refersTo(source(0)));
}

TEST_F(SwitcherRoomTest, ARefreshQueryThatTheReleaseBeforeAReloadEndsIsNoFailure)
{
    start();
    route(1);
    // Gives the route's own query time to be answered, so that the one left hanging below is the
    // refresh's.
    test::processEventsFor(100ms);

    // The switcher hangs; a refresh asks it and waits.
    gear.answerNever();
    gear.clearLines();
    // Detached instead of run to its end, because the refresh cannot finish while the switcher is
    // silent and the upload has to come in the meantime.
    detach(home->running().refreshState());
    ASSERT_TRUE(waitUntil([&] { return gear.lines().contains(QStringLiteral("GET OUT1")); }));
    // The upload comes while it waits; the switcher answers again later.
    gear.answerNever(false);
    upload();
    // The first of the two queries is the one left hanging since the lines were cleared; the
    // second can only come after it, once the upload is under way.
    ASSERT_TRUE(waitUntil([&] { return gear.lines().count(QStringLiteral("GET OUT1")) >= 2; }));
    // Longer than the reply limit of 1000 ms from SetUp, so a query still waiting would have run
    // out and logged its failure by now.
    test::processEventsFor(1200ms);

    EXPECT_EQ(loggedCount(QStringLiteral("Failed to send message")), 0);
    expectSecondSourceStillRouted();
}

} // namespace
} // namespace panel
