/*
 * Exercises the application-wide state from construction to shutdown, along with the logging,
 * theme and error reporting it drives. The fixtures feed made-up application facts through a
 * provider, and a test either builds a bare state on the stack or puts one in the state container
 * when `app()` or the container has to find it. Coroutine methods are driven to their end with
 * `runTask`, and results are read back from the memory log, a notification count or the disk. Log,
 * error handler, facts provider, timings and theme are shared by the whole process, so set-up and
 * tear-down order matters. The last tests let a child process die and check what it printed.
 */
#include "panel_app/app/app_logic.h"
#include "panel_app/app/root/startup.h"
#include "panel_app/app/source_and_sink_bindings.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/theme_preset.h"
#include "panel_app/domain/touch_defaults.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/print_sink.h"

#include "app/app_test_helpers.h"
#include "support/app_test.h"
#include "support/wait.h"

#include <QCoroTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <csignal>
#include <stdexcept>

namespace panel {
namespace {

using test::findLogged;

class AppLogicTest : public test::AppTest {
protected:
    // The base set-up comes first because `tempPath()` is used right after it. The facts are only
    // offered here; a state picks them up in `init()`.
    void SetUp() override
    {
        AppTest::SetUp();
        AppInfo facts;
        facts.appName = QStringLiteral("Velmora Touch");
        facts.storagePath = tempPath();
        facts.compileMode = QStringLiteral("Release");
        m_facts = facts;
        // Captured by value: the provider is called long after this function's local has gone.
        AppInfo::setProvider([facts] { return facts; });
    }
    // Undoes in reverse: the log is closed and the handler and provider are emptied before the
    // base class tears down, so a later test in the same process does not inherit them.
    void TearDown() override
    {
        test::runTask(LogFactory::destroy());
        setErrorHandler({});
        AppInfo::setProvider({});
        AppTest::TearDown();
    }

    // The container owns the state, so the reference holds only until the container is reset or
    // the state is replaced.
    AppLogic& registered() { return StateContainer::instance().put(std::make_unique<AppLogic>()); }
    // Counts only the notifications that arrive before `action` returns; one sent later from the
    // event loop is missed unless `action` itself waits for it.
    static int countNotifications(AppLogic& state, const std::function<void()>& action)
    {
        int count = 0;
        // Declared after `count` and so destroyed before it: the subscription is tied to this
        // object, and its callback writes to `count` by reference.
        QObject context;
        state.subscribe(&context, [&] { ++count; });
        action();
        return count;
    }

    // Kept to compare with what the state holds after `init()`.
    AppInfo m_facts;
};

TEST_F(AppLogicTest, CreatedStateFollowsTheRole)
{
    for (const bool panelRole : {false, true}) {
        // The role has to be set before the state is built, since the initial `editable()` follows
        // from it: true on a desktop, false on a panel.
        Platform::setPanel(panelRole);
        const AppLogic state;
        EXPECT_EQ(state.editable(), !panelRole);
        EXPECT_TRUE(state.loading());
        EXPECT_FALSE(state.config());
        EXPECT_FALSE(state.debugToolOpened());
        EXPECT_EQ(state.debugTapCount(), 0);
        EXPECT_EQ(state.debugTapTimer(), nullptr);
        EXPECT_FALSE(state.launchAt().isValid());
        // Still the default value although the fixture has installed a provider: construction does
        // not read the facts.
        EXPECT_EQ(state.appInfo(), AppInfo{});
    }
}

// Until init reads the facts there is no storage folder: what the state
// keeps there, a sink's route, is kept nowhere, not beside the file
// system's root.
TEST_F(AppLogicTest, BeforeTheFactsAreReadNoFileIsKept)
{
    // The path that results when an empty storage folder is joined with the file name.
    const QString misplaced = QStringLiteral("/") + SourceAndSinkBindings::fileName;
    // Must hold beforehand, or a leftover file would look like one written by this test.
    ASSERT_FALSE(QFileInfo::exists(misplaced));
    auto source = std::make_shared<SourceTouchButton>(SourceTouchButton::Options{.id = QStringLiteral("s1")});
    auto sink = std::make_shared<SinkTouchButton>(SinkTouchButton::Options{.id = QStringLiteral("k1")});
    // Links the sink to the source, so that there is a route to save at all.
    sink->source.set(ButtonRef<SourceTouchButton>(source));
    auto config = std::make_shared<TouchConfig>();
    config->pages << std::make_shared<TouchPage>(
        TouchPage::Options{.layout = std::make_shared<TouchLayout>(
                               TouchLayout::Options{.elements = {std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.button = source}),
                                                        std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.button = sink})}})});
    // Registered but deliberately not initialized, which leaves the storage path empty.
    AppLogic& state = registered();
    ASSERT_TRUE(test::runTask(state.setConfig(config)));
    state.saveSourceAndSinkButtonMap();
    // The result is taken before the removal and checked after it, so a failing run does not leave
    // a file that would trip the assertion at the start of the next one.
    const bool written = QFileInfo::exists(misplaced);
    QFile::remove(misplaced);
    EXPECT_FALSE(written);
    EXPECT_TRUE(state.appInfo().storagePath.isEmpty());
}

TEST_F(AppLogicTest, InitReadsTheFactsStartsTheLogAndReportsTheLaunch)
{
    AppLogic& state = registered();
    bool logWasUpForHome = false;
    bool homeBeforeInfoLine = false;
    // The callback runs inside `init()`, so the order of steps can only be observed from within
    // it: the logger must exist by then, and the closing line with the duration must not.
    state.setHomeRegistration([&] {
        logWasUpForHome = LogFactory::logger() != nullptr;
        homeBeforeInfoLine = !findLogged(QStringLiteral(" ms."), LogLevel::info);
    });
    const QDateTime before = QDateTime::currentDateTime();
    ASSERT_TRUE(test::runTask(state.init()));

    // One millisecond of slack for the comparison of two separate clock readings.
    EXPECT_GE(state.launchAt(), before.addMSecs(-1));
    EXPECT_EQ(state.appInfo(), m_facts);
    EXPECT_EQ(LogFactory::logsDirPath(), tempPath() + QStringLiteral("/logs"));
    EXPECT_TRUE(logWasUpForHome);
    EXPECT_TRUE(homeBeforeInfoLine);

    const auto line = findLogged(QStringLiteral(" ms."), LogLevel::info);
    ASSERT_TRUE(line);
    // Anchored at the end only, which leaves room for whatever the logger puts before the message.
    // The first group captures the launch time, to be compared with `launchAt()` in the same
    // format.
    const QRegularExpression form(
        QStringLiteral("The application has been initialized, it launched at `(\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2})`, and took \\d+ ms\\.$"));
    const auto match = form.match(line->lines.first());
    ASSERT_TRUE(match.hasMatch()) << line->lines.first().toStdString();
    EXPECT_EQ(match.captured(1), state.launchAt().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

TEST_F(AppLogicTest, SetEditableSwitchesOnlyOnADesktop)
{
    LogFactory::init(tempPath());
    struct Case {
        bool panelRole;
        bool requested;
        bool expected;
        const char* logLine; // none: nothing logged, nothing notified
    };
    // Only the first row is a real change, true to false on a desktop. The second asks for the
    // value already held, the third is refused because a panel cannot be edited, and the fourth
    // again asks for what is already there.
    const Case cases[] = {
        {false, false, false, "Switch to preview mode."},
        {false, true, true, nullptr},
        {true, true, false, nullptr},
        {true, false, false, nullptr},
    };
    for (const Case& c : cases) {
        Platform::setPanel(c.panelRole);
        // A fresh state for each row, built after the role is set, so no row starts from the mode
        // the previous one left.
        AppLogic state;
        // The memory log is shared by all rows, so growth is measured rather than the total.
        const auto eventsBefore = LogFactory::memoryOutput()->events().size();
        const int notified = countNotifications(state, [&] { state.setEditable(c.requested); });
        EXPECT_EQ(state.editable(), c.expected);
        EXPECT_EQ(notified, c.logLine ? 1 : 0);
        const auto& events = LogFactory::memoryOutput()->events();
        if (c.logLine) {
            ASSERT_EQ(events.size(), eventsBefore + 1);
            EXPECT_TRUE(events.back().lines.first().endsWith(QString::fromLatin1(c.logLine)));
        } else {
            EXPECT_EQ(events.size(), eventsBefore);
        }
    }
    // And back to edit mode on the desktop.
    Platform::setPanel(false);
    // The table never reaches this line of the log: a desktop state starts editable, so it must
    // first be switched off before switching on counts as a change.
    AppLogic state;
    state.setEditable(false);
    state.setEditable(true);
    EXPECT_TRUE(findLogged(QStringLiteral("Switch to edit mode."), LogLevel::info));
}

TEST_F(AppLogicTest, ANewConfigurationForgetsTheRememberedCarouselPages)
{
    AppLogic& state = registered();
    // Held by the test to the end, so the entry cannot disappear merely because its page died.
    const auto page = std::make_shared<TouchPage>();
    state.touchPageMap().put(page, {.sourceIndex = 2});
    test::runTask(state.setConfig(std::make_shared<TouchConfig>()));
    // Polled, as the map may be emptied after the `setConfig` task has finished.
    EXPECT_TRUE(test::waitUntil([&] { return state.touchPageMap().size() == 0; }));
}

TEST_F(AppLogicTest, SetLoadingStatusShowsTheLoadingViewAgain)
{
    AppLogic state;
    // The new state is loading already, yet one notification is expected: the call announces
    // itself without comparing old and new.
    EXPECT_EQ(countNotifications(state, [&] { state.setLoadingStatus(); }), 1);
    EXPECT_TRUE(state.loading());
}

TEST_F(AppLogicTest, EnoughTapsWithinTheWindowOpenTheDebugTool)
{
    LogFactory::init(tempPath());
    AppLogic state;
    QStringList alerts;
    QSize alertSize;
    state.setAlertPresenter([&](const QString& text, QSize size) {
        alerts << text;
        alertSize = size;
    });
    // Reaching the threshold is not enough. These taps only fill the counter and keep the timer
    // running; the tap after them opens the tool.
    for (int i = 0; i < AppLogic::debugTapThreshold; ++i)
        state.willOpenDebugTool();
    EXPECT_EQ(state.debugTapCount(), AppLogic::debugTapThreshold);
    ASSERT_NE(state.debugTapTimer(), nullptr);
    EXPECT_TRUE(state.debugTapTimer()->isActive());
    EXPECT_FALSE(state.debugToolOpened());

    EXPECT_EQ(countNotifications(state, [&] { state.willOpenDebugTool(); }), 1);
    EXPECT_TRUE(state.debugToolOpened());
    EXPECT_EQ(state.debugTapCount(), 0);
    // Opening drops the timer altogether, unlike a window that runs out, which leaves a stopped
    // one behind.
    EXPECT_EQ(state.debugTapTimer(), nullptr);
    EXPECT_TRUE(findLogged(QStringLiteral("Open debug tool."), LogLevel::warning));
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Debugging tools are now available!")});
    EXPECT_EQ(alertSize, QSize(320, 180));

    // While the tool is open the taps do nothing.
    EXPECT_EQ(countNotifications(state, [&] { state.willOpenDebugTool(); }), 0);
    EXPECT_EQ(state.debugTapCount(), 0);
    EXPECT_EQ(alerts.size(), 1);

    EXPECT_EQ(countNotifications(state, [&] { state.closeDebugTool(); }), 1);
    EXPECT_FALSE(state.debugToolOpened());
    EXPECT_TRUE(findLogged(QStringLiteral("Close debug tool."), LogLevel::warning));
    // Closing a closed tool is a no-op and must not notify.
    EXPECT_EQ(countNotifications(state, [&] { state.closeDebugTool(); }), 0);
}

TEST_F(AppLogicTest, TapsOfAnEndedWindowNoLongerCount)
{
    // Set before the first tap, so that the window it starts is the short one.
    Timings timings;
    timings.debugTapWindow = std::chrono::milliseconds(100);
    Timings::set(timings);
    AppLogic state;
    // Filled to the brink on purpose: one more tap inside the window would open the tool, so the
    // count of 1 further down proves that the old taps were dropped.
    for (int i = 0; i < AppLogic::debugTapThreshold; ++i)
        state.willOpenDebugTool();
    ASSERT_TRUE(test::waitUntil([&] { return state.debugTapCount() == 0; }));
    EXPECT_FALSE(state.debugTapTimer()->isActive());

    // A new window starts with the next tap.
    state.willOpenDebugTool();
    EXPECT_EQ(state.debugTapCount(), 1);
    EXPECT_TRUE(state.debugTapTimer()->isActive());
    EXPECT_FALSE(state.debugToolOpened());
}

TEST_F(AppLogicTest, WithoutAnAlertPresenterTheToolStillOpens)
{
    AppLogic state;
    // `<=` gives one tap more than the threshold, and that last one opens the tool.
    for (int i = 0; i <= AppLogic::debugTapThreshold; ++i)
        state.willOpenDebugTool();
    EXPECT_TRUE(state.debugToolOpened());
}

TEST_F(AppLogicTest, DestroyLogsTheExitAndClosesTheLog)
{
    AppLogic& state = registered();
    ASSERT_TRUE(test::runTask(state.init()));
    // Copied before `destroy()`, after which there is no logger left to ask. Dereferencing is fine
    // because `init()` has started the log.
    const QString file = *LogFactory::logFilePath();
    ASSERT_TRUE(test::runTask(state.destroy()));
    EXPECT_EQ(LogFactory::logger(), nullptr);
    QFile log(file);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // The file is read back only after the log is closed, so the text must have been flushed by
    // then. The exit line is followed by an empty one.
    EXPECT_TRUE(text.contains(QStringLiteral("] Application Exited.\n\n"))) << text.toStdString();
}

TEST_F(AppLogicTest, ReportErrorLogsTheErrorWithItsStack)
{
    LogFactory::init(tempPath());
    AppLogic::reportError(QStringLiteral("device exploded"), QStringLiteral("#0 frame a\n#1 frame b"));
    // `findLogged` compares only the text up to the first line break, so it is given the heading
    // alone.
    const auto event = findLogged(QStringLiteral("Uncaught Error!"), LogLevel::error);
    ASSERT_TRUE(event);
    // The first element of `lines` holds line breaks itself: message, error and stack form one
    // string.
    EXPECT_TRUE(event->lines.first().endsWith(QStringLiteral("Uncaught Error!\nERROR: device exploded\n#0 frame a\n#1 frame b")))
        << event->lines.first().toStdString();
}

TEST_F(AppLogicTest, ReportErrorWithoutALogWritesToTheConsole)
{
    // No log is started in this test. The console form puts the error on the heading's line,
    // without the `ERROR:` label of the logged form.
    const QString printed = test::captureStdout([] { AppLogic::reportError(QStringLiteral("too early"), QStringLiteral("#0 main")); });
    EXPECT_EQ(printed, QStringLiteral("Uncaught Error! too early\n#0 main\n"));
}

TEST_F(AppLogicTest, AppFindsTheRegisteredStateAndFailsWithoutOne)
{
    EXPECT_FALSE(hasApp());
    EXPECT_THROW(app(), std::logic_error);
    AppLogic& first = registered();
    EXPECT_TRUE(hasApp());
    EXPECT_EQ(&app(), &first);
    EXPECT_EQ(&app(), &first);
    // Destroys the first state, so `first` dangles from here on. A lookup that remembered its
    // pointer would fail the checks below.
    StateContainer::instance().reset();
    EXPECT_FALSE(hasApp());
    EXPECT_THROW(app(), std::logic_error);
    AppLogic& second = registered();
    EXPECT_TRUE(hasApp());
    EXPECT_EQ(&app(), &second);
}

// Adds a running log and a short notification delay, so that waiting for the announcement takes 20
// ms.
class AppLogicThemeTest : public AppLogicTest {
protected:
    void SetUp() override
    {
        AppLogicTest::SetUp();
        LogFactory::init(tempPath());
        Timings timings;
        timings.themeNotifyDelay = std::chrono::milliseconds(20);
        Timings::set(timings);
    }
    void TearDown() override
    {
        // The current theme outlives the states that set it. Without this reset, a test that
        // expects the default theme at its start would depend on the order of the tests.
        Theme::current().setPrimaryColor(QColor::fromRgba(Theme::defaultPrimary));
        AppLogicTest::TearDown();
    }
};

TEST_F(AppLogicThemeTest, ANewThemeIsWrittenLoggedAndAnnouncedLater)
{
    AppLogic state;
    int notified = 0;
    QObject context;
    state.subscribe(&context, [&] { ++notified; });
    const TouchTheme red = *ThemePreset::find(QStringLiteral("Red"));
    // The task finishes only after the delayed notification, so the count can be checked straight
    // afterwards.
    ASSERT_TRUE(test::runTask(state.applyTheme(red)));
    EXPECT_EQ(Theme::current().primaryColor().rgba(), red.color.primary);
    EXPECT_TRUE(findLogged(QStringLiteral("Changed the theme to `Red`."), LogLevel::info));
    EXPECT_EQ(notified, 1);

    // Without notify the theme changes and nobody hears of it.
    ASSERT_TRUE(test::runTask(state.applyTheme(std::nullopt, false)));
    EXPECT_EQ(Theme::current().primaryColor().rgba(), TouchDefaults::theme().color.primary);
    EXPECT_TRUE(findLogged(QStringLiteral("Changed the theme to `Green`."), LogLevel::info));
    EXPECT_EQ(notified, 1);
}

TEST_F(AppLogicThemeTest, TheThemeInUseLogsNothingAndNotifiesNobody)
{
    AppLogic state;
    int notified = 0;
    QObject context;
    state.subscribe(&context, [&] { ++notified; });
    const auto eventsBefore = LogFactory::memoryOutput()->events().size();
    // Both calls name the theme in use, once by leaving it out and once by its preset, and neither
    // may count as a change.
    ASSERT_TRUE(test::runTask(state.applyTheme(std::nullopt)));
    ASSERT_TRUE(test::runTask(state.applyTheme(ThemePreset::green())));
    EXPECT_EQ(LogFactory::memoryOutput()->events().size(), eventsBefore);
    EXPECT_EQ(notified, 0);
}

TEST_F(AppLogicThemeTest, AStateGoneDuringTheWaitIsNotNotified)
{
    // On the heap so that it can be destroyed while its own task is still pending.
    auto state = std::make_unique<AppLogic>();
    auto task = state->applyTheme(*ThemePreset::find(QStringLiteral("Blue")));
    // Falls between the start of the task and its delayed notification. The task must still
    // complete with true without touching the destroyed state.
    state.reset();
    EXPECT_TRUE(test::runTask(std::move(task)));
}

// Takes the message by value: the coroutine's frame needs its own copy, as the caller's temporary
// is gone when it resumes. The sleep makes the exception surface from the event loop rather than
// from the call to `detach`.
QCoro::Task<> failLater(QString message)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    throw std::runtime_error(message.toStdString());
}

// Throws for the user event alone; other events get their normal handling.
class ThrowingReceiver : public QObject {
protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("handler failed");
        return QObject::event(event);
    }
};

TEST_F(AppLogicTest, GuardedErrorPathsReachReportError)
{
    LogFactory::init(tempPath());
    installErrorGuard();

    detach(failLater(QStringLiteral("detached failure")));
    ASSERT_TRUE(test::waitUntil([] { return findLogged(QStringLiteral("Uncaught Error!"), LogLevel::error).has_value(); }));
    // The trailing `#` requires a stack to follow the error text.
    EXPECT_TRUE(findLogged(QStringLiteral("Uncaught Error!"))->lines.first().contains(QStringLiteral("ERROR: detached failure\n#")));

    ThrowingReceiver receiver;
    QEvent event(QEvent::User);
    // The exception does not reach the caller; the event merely counts as not handled.
    EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &event));
    // Counted rather than looked up: `findLogged` would return the earlier detached failure, which
    // has the same heading. Exactly one also rules out a double report.
    int reports = 0;
    for (const OutputEvent& e : LogFactory::memoryOutput()->events())
        reports += e.lines.first().contains(QStringLiteral("Uncaught Error!\nERROR: handler failed\n#")) ? 1 : 0;
    EXPECT_EQ(reports, 1);
}

// The process dies in these: the report is checked on the console (stdout,
// sent to stderr where the death test reads it).
class AppLogicDeathTest : public AppLogicTest {
protected:
    void SetUp() override
    {
        // Runs the child as a fresh process that starts this test anew, instead of forking one
        // that may already have threads.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        AppLogicTest::SetUp();
    }
};

TEST_F(AppLogicDeathTest, TerminateLogsFlushesAndAborts)
{
    // The block runs in the child only; the parent sees nothing but the signal and the text on
    // stderr, hence the redirection of stdout. With the log started, the report has the two-line
    // form.
    EXPECT_EXIT(
        {
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            LogFactory::init(tempPath());
            installErrorGuard();
            try {
                // Terminating from inside the handler keeps the exception current, so a terminate
                // handler can still read its message.
                throw std::runtime_error("nobody caught this");
            } catch (...) {
                std::terminate();
            }
        },
        testing::KilledBySignal(SIGABRT), "Uncaught Error!\nERROR: nobody caught this");
}

TEST_F(AppLogicDeathTest, FatalMessagesReachTheGuardBeforeTheAbort)
{
    // No log is started here, so the report takes the one-line console form.
    EXPECT_EXIT(
        {
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            PrintSink::install();
            installErrorGuard();
            qFatal("fatal text");
        },
        testing::KilledBySignal(SIGABRT), "Uncaught Error! fatal text");
}

} // namespace
} // namespace panel
