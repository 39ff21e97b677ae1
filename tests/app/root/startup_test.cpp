/*
 * Runs the program's start with its steps replaced by hooks and checks their order, their defaults
 * and what becomes of a failing step. The recording hooks write into a list owned by the test, and
 * short sleeps in the init and the lock request tell work that the start waits for from work it
 * leaves running. The tests with a failing lock request follow its error to the log or to a
 * handler set beforehand.
 */
#include "panel_app/app/root/startup.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/utils/logger/log_factory.h"

#include "app/app_test_helpers.h"
#include "support/app_test.h"
#include "support/wait.h"

#include <QCoroTimer>

#include <stdexcept>

namespace panel {
namespace {

class StartupTest : public test::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        AppInfo facts;
        facts.storagePath = tempPath();
        // Captures a copy, because the local is gone by the time the provider is called during a
        // test.
        AppInfo::setProvider([facts] { return facts; });
    }
    void TearDown() override
    {
        test::runTask(LogFactory::destroy());
        setErrorHandler({});
        AppInfo::setProvider({});
        AppTest::TearDown();
    }
};

// The step is taken by value, since the coroutine goes on after the calling expression has ended
// and a reference to a temporary would dangle. The list is only pointed to and has to outlive the
// wait.
QCoro::Task<> recordAfter(QStringList* steps, QString step, std::chrono::milliseconds wait)
{
    co_await QCoro::sleepFor(wait);
    *steps << step;
}

// Throws 20 ms after the call, when the start has already moved on, so the error comes up in a
// task that nobody awaits.
QCoro::Task<> failLater()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    throw std::runtime_error("lock refused");
}

// Every hook records itself; the lock request finishes only after the
// start-up body has ended, since nobody awaits it.
StartupHooks recordingHooks(QStringList* steps)
{
    StartupHooks hooks;
    hooks.registerAppLogic = [steps]() -> AppLogic& {
        *steps << QStringLiteral("register");
        return StateContainer::instance().put(std::make_unique<AppLogic>());
    };
    hooks.init = [steps](AppLogic& state) {
        *steps << QStringLiteral("init starts");
        // By the time init runs, the registered object must already be the one the global accessor
        // gives.
        EXPECT_EQ(&app(), &state);
        return recordAfter(steps, QStringLiteral("init done"), std::chrono::milliseconds(10));
    };
    hooks.runRootView = [steps] { *steps << QStringLiteral("root view"); };
    hooks.requestAppLock = [steps] {
        *steps << QStringLiteral("lock requested");
        return recordAfter(steps, QStringLiteral("lock done"), std::chrono::milliseconds(50));
    };
    hooks.whenWindowReady = [steps](std::function<void()> setUp) {
        *steps << QStringLiteral("window set-up registered");
        // Runs the set-up at once, so its entry follows the registration directly and the order
        // can be compared exactly.
        setUp();
    };
    hooks.setUpWindow = [steps] { *steps << QStringLiteral("window set up"); };
    return hooks;
}

TEST_F(StartupTest, StepsRunInOrderAndTheWindowOnlyOnADesktop)
{
    struct Case {
        bool panelRole;
        QStringList windowSteps;
    };
    const Case cases[] = {
        {false, {QStringLiteral("window set-up registered"), QStringLiteral("window set up")}},
        {true, {}},
    };
    for (const Case& c : cases) {
        Platform::setPanel(c.panelRole);
        QStringList steps;
        ASSERT_TRUE(test::runTask(runStartup(recordingHooks(&steps))));
        QStringList expected{QStringLiteral("register"), QStringLiteral("init starts"), QStringLiteral("init done"), QStringLiteral("root view"),
            QStringLiteral("lock requested")};
        expected << c.windowSteps;
        // "lock done" is missing on purpose: the start waits out the 10 ms of the init, so "init
        // done" comes before "root view", but it returns before the lock's 50 ms are over.
        EXPECT_EQ(steps, expected);
        // The lock task still points to this pass's local list, so it has to finish before the
        // list goes out of scope.
        ASSERT_TRUE(test::waitUntil([&] { return steps.contains(QStringLiteral("lock done")); }));
        // Drops this pass's application logic, so the next role registers its own.
        StateContainer::instance().reset();
    }
}

TEST_F(StartupTest, DefaultsRegisterAndInitTheApplicationState)
{
    ASSERT_TRUE(test::runTask(runStartup({})));
    EXPECT_TRUE(app().launchAt().isValid());
    EXPECT_EQ(app().appInfo().storagePath, tempPath());
    EXPECT_NE(LogFactory::logger(), nullptr);
}

TEST_F(StartupTest, AFailedLockRequestIsReportedAndTheProgramGoesOn)
{
    QStringList steps;
    StartupHooks hooks = recordingHooks(&steps);
    hooks.init = {}; // the real start, so the report reaches the log
    hooks.requestAppLock = [] { return failLater(); };
    installErrorGuard(); // as the entry does before the start
    ASSERT_TRUE(test::runTask(runStartup(std::move(hooks))));
    EXPECT_TRUE(steps.contains(QStringLiteral("window set up")));
    ASSERT_TRUE(test::waitUntil([] { return test::findLogged(QStringLiteral("Uncaught Error!"), LogLevel::error).has_value(); }));
    EXPECT_TRUE(test::findLogged(QStringLiteral("Uncaught Error!"))->lines.first().contains(QStringLiteral("ERROR: lock refused")));
}

TEST_F(StartupTest, TheStartKeepsTheErrorGuardItFinds)
{
    QStringList reported;
    // Set before the start: if the start put its own handler in place, this list would stay empty
    // and the wait below would fail.
    setErrorHandler([&reported](const QString& error, const QString&) { reported << error; });
    StartupHooks hooks;
    hooks.requestAppLock = [] { return failLater(); };
    ASSERT_TRUE(test::runTask(runStartup(std::move(hooks))));
    ASSERT_TRUE(test::waitUntil([&reported] { return !reported.isEmpty(); }));
    EXPECT_EQ(reported, QStringList{QStringLiteral("lock refused")});
}

} // namespace
} // namespace panel
