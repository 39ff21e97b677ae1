/*
 * Drives a HomeLogic through the shared home fixture and checks what it leaves behind: state, log
 * lines, notifications, sent commands, and the timers it starts or stops. A test puts a
 * configuration in place with open() or setConfig(), then calls the handlers directly, running
 * coroutine ones through runTask() so that their results can be checked on the next line. Effects
 * that come later, such as socket traffic and dialogs, are polled with waitUntil(). The side
 * light, Ethernet lookup, discovery server and upgrader are replaced by lambdas that record calls
 * or return prepared answers.
 */
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/platform/platform.h"
#include "panel_app/views/home/home_commands.h"
#include "panel_app/views/home/runtime/running_configuration.h"

#include "support/local_peers.h"
#include "views/home/home_test.h"

#include <QCoroTimer>
#include <QTimer>

namespace panel {
namespace {

using test::runTask;
using test::waitUntil;
using namespace std::chrono_literals;

// Wraps a ready value as the task that the Ethernet lookup must return. The parameter is taken by
// value, so the coroutine frame owns its copy and the caller's variable may change afterwards.
QCoro::Task<std::optional<QVariantMap>> answerWith(std::optional<QVariantMap> answer)
{
    co_return answer;
}

QCoro::Task<std::optional<HomeLogic::UpgradePackage>> offerPackage(HomeLogic::UpgradePackage package)
{
    co_return package;
}

class HomeLogicTest : public test::HomeTest {
protected:
    // Counts the notifications that arrive while the action runs; an empty tag uses the untagged
    // subscription. The listener writes to a local counter, so anything arriving after the action
    // returns is not counted, and coroutine actions have to be wrapped in runTask(). The context
    // is declared after the counter and is therefore destroyed before it.
    int countNotifications(const std::function<void()>& action, const QString& tag = {})
    {
        int count = 0;
        QObject context;
        if (tag.isEmpty())
            home->subscribe(&context, [&] { ++count; });
        else
            home->subscribe(tag, &context, [&] { ++count; });
        action();
        return count;
    }
};

TEST_F(HomeLogicTest, StartsWithItsInitialStateAndTheAddressTimer)
{
    EXPECT_FALSE(home->addPanelVisible());
    EXPECT_FALSE(home->commands().toolMenuVisible());
    EXPECT_FALSE(home->commands().supportHovered());
    EXPECT_FALSE(home->commands().busy());
    EXPECT_EQ(home->currentPage(), nullptr);
    EXPECT_EQ(home->ipText(), QString());
    EXPECT_EQ(HomeCommands::toolNames(),
        (QStringList{QStringLiteral("Device Management"), QStringLiteral("Trigger Management"), QStringLiteral("Transfer Management")}));
    // A fatal check, because the following lines dereference the timer.
    ASSERT_TRUE(home->ipTimer());
    EXPECT_TRUE(home->ipTimer()->isActive());
    EXPECT_EQ(home->ipTimer()->interval(), 10000);
    EXPECT_EQ(StateContainer::instance().find<HomeLogic>(), home);
    // Every notification of the application state reaches the home's listeners.
    EXPECT_EQ(countNotifications([&] { state->setLoadingStatus(); }), 1);
}

TEST_F(HomeLogicTest, SelectingAPageForgetsTheHeldSourceOnlyWhenThePageChanges)
{
    QStringList light;
    state->setSideLight({.turnOff = [&] { light << QStringLiteral("off"); }});
    auto source = std::make_shared<SourceTouchButton>();
    const auto first = page({element(source)}, QStringLiteral("First"));
    const auto second = page({}, QStringLiteral("Second"));
    open({}, {first, second});
    // Tapping the source's cell is what makes it the held source. The next check is fatal, since
    // the rest proves nothing without a held source.
    tap(home->currentPage()->layout->elements.first());
    ASSERT_EQ(home->selectedSource(), source);
    // Drops whatever the set-up recorded, so that the later comparison can demand exactly one
    // "off".
    light.clear();

    // Choosing the page already shown must be a no-op: no notification, the source still held, the
    // light untouched.
    EXPECT_EQ(countNotifications([&] { home->onPageSelected(first); }), 0);
    EXPECT_EQ(home->selectedSource(), source);
    EXPECT_TRUE(light.isEmpty());

    EXPECT_EQ(countNotifications([&] { home->onPageSelected(second); }), 1);
    EXPECT_EQ(home->currentPage(), second);
    EXPECT_EQ(home->selectedSource(), nullptr);
    EXPECT_EQ(light, QStringList{QStringLiteral("off")});
    EXPECT_TRUE(logged(QStringLiteral("Switch page to `Second`."), LogLevel::info));

    // A null page is accepted, and the log line then carries `null` in place of a page name.
    home->onPageSelected(nullptr);
    EXPECT_TRUE(logged(QStringLiteral("Switch page to `null`."), LogLevel::info));
}

TEST_F(HomeLogicTest, DroppingASourceOnASinkRoutesIt)
{
    test::LocalTcpPeer matrix(test::LocalTcpPeer::answer("2"));
    auto source = std::make_shared<SourceTouchButton>(SourceTouchButton::Options{.value = QStringLiteral("2")});
    // The $SRC in setCommand is replaced by the value of the dropped source: with value 2, "ROUTE
    // $SRC" reaches the device as "ROUTE 2".
    auto sink = std::make_shared<SinkTouchButton>(SinkTouchButton::Options{.device = QStringLiteral("mx"),
        .getCommand = QStringLiteral("WHO"),
        .expResponse = QStringLiteral("$SRC"),
        .setCommand = QStringLiteral("ROUTE $SRC")});
    const auto sourceCell = element(source);
    const auto sinkCell = element(sink);
    open({device(QStringLiteral("mx"), Protocol::tcp, matrix.port())}, {page({sourceCell, sinkCell})});

    // The target comes first and the dragged cell second. The drop links sink and source at once
    // without leaving the source held.
    home->onLayoutElementMatrixDrag(sinkCell, sourceCell);
    EXPECT_EQ(home->selectedSource(), nullptr);
    EXPECT_TRUE(sink->source.value().refersTo(source.get()));
    // The command travels over a real local socket, so its arrival has to be waited for, unlike
    // the link checked above.
    EXPECT_TRUE(waitUntil([&] { return matrix.received().contains("ROUTE 2"); }));
}

TEST_F(HomeLogicTest, TheLoadedConfigurationStartsOnlyOnceLoadingHasEnded)
{
    const auto first = page({}, QStringLiteral("First"));
    auto config = std::make_shared<TouchConfig>();
    config->pages = {first, page({})};
    runTask(state->setConfig(config));

    // The configuration is already set here, but loading has not ended: the call is logged, yet no
    // page is chosen and no refresh timer exists.
    runTask(home->onAppLoaded());
    EXPECT_TRUE(logged(QStringLiteral("onAppLoaded----")));
    EXPECT_EQ(home->currentPage(), nullptr);
    EXPECT_FALSE(home->running().refreshTimer());

    // The same call is repeated with just the loading state changed, which shows that this state
    // is what held the start back.
    state->finishLoading();
    runTask(home->onAppLoaded());
    EXPECT_TRUE(logged(QStringLiteral("startKeepAlive----")));
    EXPECT_EQ(home->currentPage(), first);
    ASSERT_TRUE(home->running().refreshTimer());
    EXPECT_EQ(home->running().refreshTimer()->interval(), 30 * 50);
}

TEST_F(HomeLogicTest, AConfigurationWithoutPagesOnlyNotifiesAndStillRefreshes)
{
    state->finishLoading();
    runTask(state->setConfig(std::make_shared<TouchConfig>()));
    // With no page to show, the start still sends its one notification. The keep-alive log line is
    // missing, while the refresh timer runs all the same.
    EXPECT_EQ(countNotifications([&] { runTask(home->onAppLoaded()); }), 1);
    EXPECT_FALSE(logged(QStringLiteral("startKeepAlive----")));
    EXPECT_EQ(home->currentPage(), nullptr);
    EXPECT_TRUE(home->running().refreshTimer());
}

TEST_F(HomeLogicTest, TheEditSwitchStopsAndStartsTheBackgroundWork)
{
    QStringList light;
    state->setSideLight({.turnOff = [&] { light << QStringLiteral("off"); }});
    state->finishLoading();
    open({}, {page({})});
    runTask(home->onAppLoaded());
    ASSERT_TRUE(home->running().refreshTimer());
    // Forgets any "off" recorded during start-up, so that the list below holds what the edit
    // switch caused.
    light.clear();

    // The handler toggles. This first call turns editing on, which removes the refresh timer and
    // switches the side light off.
    home->onEditableChanged();
    EXPECT_TRUE(state->editable());
    EXPECT_FALSE(home->running().refreshTimer());
    EXPECT_TRUE(logged(QStringLiteral("stop KeepAlive")));
    EXPECT_EQ(light, QStringList{QStringLiteral("off")});

    // The second call turns editing off again and brings the refresh timer back without another
    // onAppLoaded().
    home->onEditableChanged();
    EXPECT_FALSE(state->editable());
    EXPECT_TRUE(home->running().refreshTimer());
}

TEST_F(HomeLogicTest, TheDesktopHasNoEthernetAddress)
{
    // The text starts out empty, so the first lookup changes it and notifies once under the
    // address tag.
    EXPECT_EQ(countNotifications([&] { runTask(home->getCurrentIP()); }, HomeLogic::currentIpTag), 1);
    EXPECT_EQ(home->ipText(), QStringLiteral("No Ethernet Connection"));
    // The periodic check of an address that stays the same repaints nothing.
    EXPECT_EQ(countNotifications([&] { runTask(home->getCurrentIP()); }, HomeLogic::currentIpTag), 0);
}

TEST_F(HomeLogicTest, APanelThatGainsAnAddressReopensTheDiscoveryServerOnce)
{
    Platform::setPanel(true);
    // Captured by reference in the lookup below: assigning to it changes what the next
    // getCurrentIP() sees. It starts without a value, which shows as no connection.
    std::optional<QVariantMap> answer;
    home->setEthernetInfo([&answer] { return answerWith(answer); });
    QStringList discovery;
    home->setDiscoveryServer({.open = [&] { discovery << QStringLiteral("open"); }, .close = [&] { discovery << QStringLiteral("close"); }});

    runTask(home->getCurrentIP());
    EXPECT_EQ(home->ipText(), QStringLiteral("No Ethernet Connection"));
    // Going from no address to one closes the discovery server and then opens it, in that order.
    answer = QVariantMap{{QStringLiteral("ip"), QStringLiteral("10.0.0.5")}};
    runTask(home->getCurrentIP());
    EXPECT_EQ(home->ipText(), QStringLiteral("IP:10.0.0.5"));
    EXPECT_EQ(discovery, (QStringList{QStringLiteral("close"), QStringLiteral("open")}));
    // Moving from one address to another updates the text but leaves discovery alone, so the list
    // stays at two entries.
    answer = QVariantMap{{QStringLiteral("ip"), QStringLiteral("10.0.0.6")}};
    runTask(home->getCurrentIP());
    EXPECT_EQ(home->ipText(), QStringLiteral("IP:10.0.0.6"));
    EXPECT_EQ(discovery.size(), 2);
    // A map without an "ip" entry counts as no connection, just like a missing answer.
    answer = QVariantMap{};
    runTask(home->getCurrentIP());
    EXPECT_EQ(home->ipText(), QStringLiteral("No Ethernet Connection"));
}

TEST_F(HomeLogicTest, APanelStartOpensDiscoveryAndAsksAboutANewerPackage)
{
    Platform::setPanel(true);
    state->finishLoading();
    QStringList discovery;
    home->setDiscoveryServer({.open = [&] { discovery << QStringLiteral("open"); }});
    // Left empty until the upgrader is asked, so that "never asked" cannot be mistaken for build
    // number 0.
    std::optional<int> askedBuild;
    home->setUpgrader({.findNewest = [&askedBuild](const QString&, int build) {
        askedBuild = build;
        return offerPackage({.versionName = QStringLiteral("2.0.0"), .file = QStringLiteral("/media/usb/app.apk")});
    }});
    // Copies the current timings and changes just the confirmation delay. It has to be set before
    // onAppLoaded() so that the start uses the 10 ms.
    Timings timings = Timings::current();
    timings.upgradeConfirmDelay = 10ms;
    Timings::set(timings);

    runTask(home->onAppLoaded());
    EXPECT_EQ(discovery, QStringList{QStringLiteral("open")});
    EXPECT_EQ(askedBuild, state->appInfo().buildNumber.toInt());
    // The offer and its dialog may follow after onAppLoaded() has finished, so both are polled.
    EXPECT_TRUE(waitUntil([] { return logged(QStringLiteral("A new version 2.0.0 is available for upgraded, from `/media/usb/app.apk`.")); }));
    EXPECT_TRUE(waitUntil([&] { return !host->entries().isEmpty(); }));
}

} // namespace
} // namespace panel
