/*
 * Runs a command test widget against peers on the loopback address and checks what the user sees
 * and what the log keeps. A test usually goes through show(), which builds the view on a shared
 * text controller, then test(), which clicks the button, then waitForEnd(), which waits until the
 * status leaves testing. After that it reads the status, the result line and the log events held
 * in memory. The log is opened before the view exists and destroyed after the view is gone. Tests
 * that wait for a time-out shorten the link timings before they show the view.
 */
#include "views/components/form/form_test.h"

#include "panel_app/platform/ui/button_base.h"
#include "panel_app/utils/extensions/string_extension.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/views/components/form/command_test_input.h"
#include "panel_app/views/components/form/dropdown.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/form/ui_input.h"

#include "modules/transmission/link_test_support.h"
#include "support/local_peers.h"
#include "support/slow_peer_timings.h"
#include "support/telnet_server.h"

#include <QLabel>

#include <gmock/gmock.h>

namespace panel::test {
namespace {

using panel::detail::CommandTestInput;
using Status = CommandTestInput::Status;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body:
// inside a helper it would leave only the helper. The caller's semicolon ends the statement, and
// more text can be streamed after it.
#define REQUIRE_SERVER(server)                                                                                                                       \
    if (!(server).isRunning())                                                                                                                       \
    GTEST_SKIP() << "telnet server: " << (server).errorText().toStdString()

// Name, port and protocol overwrite whatever the caller put in the options, while the address is
// filled in only when it is empty. Everything else passes through, so a case can give a login,
// presets, a hex format or a bad address such as 127.0.1 and keep it.
TouchDevice device(Protocol protocol, quint16 port, TouchDeviceOptions options = {})
{
    options.name = QStringLiteral("dev");
    if (options.ip.isEmpty())
        options.ip = QStringLiteral("127.0.0.1");
    options.port = port;
    options.protocol = protocol;
    return TouchDevice(std::move(options));
}

// Holds one view at a time, with the controller that feeds it and the validation messages it
// reported. The controller belongs to the fixture's set-up, not to the view, so its text carries
// over when a test deletes the view and shows another.
class CommandTestInputTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        // A loaded machine can keep a peer, telnetd's login most of all, for seconds.
        giveSlowPeersTime();
        LogFactory::init(tempPath(QStringLiteral("support")));
        controller = new TextController(content);
    }
    void TearDown() override
    {
        // The view goes before the log does, so no widget is left to log once the log is
        // destroyed. Tests that delete the view themselves leave the QPointer null, and deleting
        // null does nothing.
        delete view;
        runTask(LogFactory::destroy());
        FormTest::TearDown();
    }

    // An absent device is a legal input: it yields a view that can't test. The validation callback
    // writes into this fixture, and it also records a report without a message, as an empty
    // optional.
    panel::detail::CommandTestInputOptions options(std::optional<TouchDevice> target)
    {
        return {.device = std::move(target),
            .controller = controller,
            .label = QStringLiteral("Command:"),
            .required = true,
            .onValidate = [this](TextController*, const std::optional<QString>& message) { reports << message; }};
    }

    // The text is set before the view is built, so the new view starts with it instead of seeing
    // it as an edit. The previous view is not deleted here: a test that shows several must delete
    // the old one first, or it stays on screen with nothing pointing to it.
    CommandTestInput* show(std::optional<TouchDevice> target, const QString& text = QStringLiteral("PING"))
    {
        controller->setText(text);
        view = place(new CommandTestInput(options(std::move(target))));
        return view;
    }

    // The same button starts and stops a run, so this must be called only while none is going on.
    // A failed assertion here leaves just this helper, and the calling test goes on without a
    // click.
    void test()
    {
        ASSERT_TRUE(view->testButton()->isButtonEnabled());
        click(view->testButton());
    }

    // A stopped run, whose status is none, counts as finished too. Tests therefore check the exact
    // status after waiting.
    bool finished() const { return view->status() != Status::testing; }
    // The run's connect, login and send each within a slow machine's limit.
    void waitForEnd(std::chrono::milliseconds deadline = 2 * slowMachineLimit)
    {
        ASSERT_TRUE(waitUntil([this] { return finished(); }, deadline));
    }

    // The logged lines that begin with `tag`, without what comes before it.
    static QStringList logged(const QString& tag)
    {
        QStringList lines;
        for (const OutputEvent& event : LogFactory::memoryOutput()->events()) {
            const QString text = event.lines.join(QLatin1Char('\n'));
            const qsizetype at = text.indexOf(tag);
            if (at >= 0)
                lines << text.mid(at + tag.size());
        }
        return lines;
    }
    // Looks through whole events, whatever their tag. This suits texts whose end varies, and
    // proofs that a password is in no event at all.
    static bool loggedAnywhere(const QString& part)
    {
        for (const OutputEvent& event : LogFactory::memoryOutput()->events()) {
            if (event.lines.join(QLatin1Char('\n')).contains(part))
                return true;
        }
        return false;
    }

    static QString tagOf(const QString& protocol, quint16 port) { return QStringLiteral("[%1] [127.0.0.1:%2]").arg(protocol).arg(port); }

    void shortenLinks(std::chrono::milliseconds connect, std::chrono::milliseconds send)
    {
        // Starts from the timings in force and changes three of them, so the rest keep their
        // values. The telnet login gets the same limit as a send.
        Timings timings = Timings::current();
        timings.linkConnectAttempt = connect;
        timings.linkSendDefault = send;
        timings.telnetLoginDefault = send;
        Timings::set(timings);
    }

    TextController* controller = nullptr;
    // Becomes null by itself when the widget is deleted, which lets both the tests and TearDown
    // delete it.
    QPointer<CommandTestInput> view;
    // One entry for each validation callback, oldest first.
    QList<std::optional<QString>> reports;
};

TEST_F(CommandTestInputTest, TestIsEnabledByATextAndAValidAddress)
{
    LocalTcpPeer peer;
    struct Case {
        const char* name;
        std::optional<TouchDevice> device;
        QString text;
        bool enabled;
    };
    // Enabling takes a text that isn't empty and a well-formed address. Blanks count as text, and
    // port 0 doesn't block the button, but 127.0.1 does because it has only three parts. No case
    // clicks, so the peer only lends its port.
    const Case cases[] = {
        {"valid", device(Protocol::tcp, peer.port()), QStringLiteral("PING"), true},
        {"blank text counts", device(Protocol::tcp, peer.port()), QStringLiteral("  "), true},
        {"empty text", device(Protocol::tcp, peer.port()), QString(), false},
        {"no device", std::nullopt, QStringLiteral("PING"), false},
        {"bad address", device(Protocol::tcp, peer.port(), {.ip = QStringLiteral("127.0.1")}), QStringLiteral("PING"), false},
        {"port zero", device(Protocol::udp, 0), QStringLiteral("PING"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delete view;
        show(c.device, c.text);
        EXPECT_EQ(view->isTestEnabled(), c.enabled);
        EXPECT_EQ(view->testButton()->isButtonEnabled(), c.enabled);
        EXPECT_EQ(view->testButton()->text(), QStringLiteral("Test"));
        EXPECT_EQ(view->status(), Status::none);
    }

    delete view;
    // Starts without text and then types one letter: the button must follow the controller on its
    // own, without new options or a rebuild.
    show(device(Protocol::tcp, peer.port()), QString());
    EXPECT_FALSE(view->testButton()->isButtonEnabled());
    controller->setText(QStringLiteral("P"));
    EXPECT_TRUE(view->testButton()->isButtonEnabled());
    EXPECT_EQ(view->input()->options().hint, QStringLiteral("Input the command"));
    EXPECT_EQ(view->input()->field()->size(), QSize(360, 64));
}

TEST_F(CommandTestInputTest, AnsweredCommandShowsGreenAndLogsEveryStepInOrder)
{
    LocalTcpPeer peer(LocalTcpPeer::answer("OK\r\n"));
    show(device(Protocol::tcp, peer.port()), QStringLiteral("POWER ON"));
    test();
    // Checked before waiting for the end: the click itself must put the view into testing. The
    // field is locked for the length of the run, while the button stays enabled because it now
    // stops the run.
    EXPECT_EQ(view->status(), Status::testing);
    EXPECT_EQ(view->testButton()->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(view->testButton()->isButtonEnabled());
    EXPECT_FALSE(view->input()->field()->isEnabled());
    EXPECT_EQ(view->statusBar()->status(), Status::testing);

    waitForEnd();
    EXPECT_EQ(view->status(), Status::success);
    EXPECT_EQ(view->statusBar()->status(), Status::success);
    EXPECT_TRUE(view->resultText().isEmpty());
    EXPECT_EQ(view->testButton()->text(), QStringLiteral("Test"));
    EXPECT_TRUE(view->input()->field()->isEnabled());
    // The client adds its line end.
    EXPECT_EQ(peer.received(), QByteArray("POWER ON\r\n"));

    const QString tag = tagOf(QStringLiteral("TCP"), peer.port());
    // The status can turn to success before the connection's end is logged. Without this wait the
    // last line read below could still be the reply.
    ASSERT_TRUE(waitUntil([&] { return logged(tag).contains(QStringLiteral(" [Disconnected]")); }));
    const QStringList lines = logged(tag);
    // Keeps the indexes below in range. It asks for at least four lines, so further ones may stand
    // between the reply and the disconnect.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral(" [Connected]"));
    // Line ends are logged in escaped form, so the expected text goes through the same escaping.
    EXPECT_EQ(lines[1], QStringLiteral(" [Write] ") + StringExtension::escape(QStringLiteral("POWER ON\r\n")));
    EXPECT_EQ(lines[2], QStringLiteral(" [Read] ") + StringExtension::escape(QStringLiteral("OK\r\n")));
    EXPECT_EQ(lines.last(), QStringLiteral(" [Disconnected]"));
    // The reply is logged, never shown.
    EXPECT_FALSE(view->findChild<QLabel*>(QStringLiteral("command-test-result"))->isVisible());

    // Editing the command clears the finished test.
    controller->setText(QStringLiteral("POWER OFF"));
    EXPECT_EQ(view->status(), Status::none);
    EXPECT_EQ(view->statusBar()->status(), Status::none);
}

TEST_F(CommandTestInputTest, FailuresShowOneLineEndingWithAFullStop)
{
    // The silent TCP peer fails only when the send limit runs out, so a short limit keeps the test
    // quick.
    shortenLinks(300ms, 300ms);
    LocalTcpPeer silentTcp(LocalTcpPeer::silent());
    LocalUdpPeer silentUdp(LocalUdpPeer::silent());
    const quint16 closed = closedTcpPort();
    struct Case {
        const char* name;
        TouchDevice device;
        Status status;
        std::function<void(const QString& shown)> check;
        // Searched for as a part of an event. The refused case stops after "[Connect Failed] "
        // because the reason that follows isn't pinned down.
        QString logLine;
    };
    // A refused connection is checked by its parts, a time-out by its exact text. The log has
    // "Response timed out" without the full stop, which is added only for the view. Over UDP a
    // missing reply is no failure: the run succeeds and shows no text.
    const Case cases[] = {
        {"refused", device(Protocol::tcp, closed), Status::failure,
            [](const QString& shown) {
                EXPECT_THAT(shown.toStdString(), HasSubstr("Connection refused"));
                EXPECT_THAT(shown.toStdString(), EndsWith("."));
                EXPECT_FALSE(shown.endsWith(QStringLiteral("..")));
                EXPECT_FALSE(shown.contains(QLatin1Char('\n')));
            },
            tagOf(QStringLiteral("TCP"), closed) + QStringLiteral(" [Connect Failed] ")},
        {"no reply over TCP", device(Protocol::tcp, silentTcp.port()), Status::failure,
            [](const QString& shown) { EXPECT_EQ(shown, QStringLiteral("Response timed out.")); },
            tagOf(QStringLiteral("TCP"), silentTcp.port()) + QStringLiteral(" [Send Failed] Response timed out")},
        {"no reply over UDP", device(Protocol::udp, silentUdp.port()), Status::success, [](const QString& shown) { EXPECT_TRUE(shown.isEmpty()); },
            tagOf(QStringLiteral("UDP"), silentUdp.port()) + QStringLiteral(" [Connected]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delete view;
        show(c.device);
        test();
        waitForEnd();
        EXPECT_EQ(view->status(), c.status);
        EXPECT_EQ(view->statusBar()->status(), c.status);
        c.check(view->resultText());
        EXPECT_TRUE(loggedAnywhere(c.logLine)) << c.logLine.toStdString();
    }
}

// Needs no widget or fixture, since failureText is called on the class itself.
TEST(CommandTestFailureText, OneLineWithOneFullStop)
{
    struct Case {
        std::optional<QString> message;
        QString shown;
    };
    // The carriage return and the line feed each become a blank, so "\r\n" leaves two. A full stop
    // is added only where none ends the text, a time-out exception is replaced as a whole, and an
    // empty or absent message stays empty without gaining a full stop.
    const Case cases[] = {
        {QStringLiteral("first line\r\nsecond line"), QStringLiteral("first line  second line.")},
        {QStringLiteral("Response timed out"), QStringLiteral("Response timed out.")},
        {QStringLiteral("Already ends."), QStringLiteral("Already ends.")},
        {QStringLiteral("ClientException: TimeoutException after 0:00:15.000000: The connection attempt did not complete"),
            QStringLiteral("Connection or login timed out.")},
        {QString(), QString()},
        {std::nullopt, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandTestInput::failureText(c.message), c.shown) << c.message.value_or(QStringLiteral("(none)")).toStdString();
}

TEST_F(CommandTestInputTest, TelnetConnectTimeOutIsToldPlainly)
{
    // The connect limit is far below the login and send limit, so it is the connect step that runs
    // out here.
    shortenLinks(300ms, 2000ms);
    StalledListener listener;
    // Whether connection attempts hang depends on how the system treats a full accept queue, so
    // the test is skipped where they don't.
    if (!listener.isReady())
        GTEST_SKIP() << "the loopback accept queue did not stall";
    show(device(Protocol::telnet, listener.port()));
    test();
    waitForEnd();
    EXPECT_EQ(view->status(), Status::failure);
    EXPECT_EQ(view->resultText(), QStringLiteral("Connection or login timed out."));
    // The log keeps the client's own words.
    EXPECT_TRUE(loggedAnywhere(tagOf(QStringLiteral("Telnet"), listener.port()) + QStringLiteral(" [Connect Failed] ")));
    EXPECT_TRUE(loggedAnywhere(QStringLiteral("TimeoutException after ")));
}

TEST_F(CommandTestInputTest, TelnetLogsInAndNeverLogsThePassword)
{
    const QString password = QStringLiteral("s3cr3t-pw");
    // The server echoes the password, so it comes back in what the client reads. Leaving it out of
    // the written lines alone would not be enough to pass.
    TelnetServer server(FakeShellOptions{.password = password, .echoPassword = true});
    REQUIRE_SERVER(server);
    show(device(Protocol::telnet, server.port(), {.username = QStringLiteral("admin"), .password = password}), QStringLiteral("status"));
    test();
    waitForEnd();
    EXPECT_EQ(view->status(), Status::success) << view->resultText().toStdString();
    const QString tag = tagOf(QStringLiteral("Telnet"), server.port());
    // Two forms of the write are accepted: the whole command with its line end as one entry, or
    // any write that begins with the command.
    EXPECT_TRUE(logged(tag).contains(QStringLiteral(" [Write] ") + StringExtension::escape(QStringLiteral("status\r\n")))
        || loggedAnywhere(tag + QStringLiteral(" [Write] status")));
    EXPECT_TRUE(loggedAnywhere(QStringLiteral("reply:status")));
    EXPECT_FALSE(loggedAnywhere(password));
}

TEST_F(CommandTestInputTest, RefusedTelnetLoginSaysSo)
{
    TelnetServer server(FakeShellOptions{.password = QStringLiteral("right")});
    REQUIRE_SERVER(server);
    show(device(Protocol::telnet, server.port(), {.username = QStringLiteral("admin"), .password = QStringLiteral("wrong")}));
    test();
    waitForEnd();
    EXPECT_EQ(view->status(), Status::failure);
    EXPECT_EQ(view->resultText(), QStringLiteral("Login incorrect."));
    const QStringList lines = logged(tagOf(QStringLiteral("Telnet"), server.port()));
    // The login counts as part of connecting, so its refusal is logged as a failed connect and not
    // as a failed send. The view shows the same words with a full stop.
    EXPECT_TRUE(lines.contains(QStringLiteral(" [Connect Failed] Login incorrect")));
    // This word is the password that was tried, and even a refused one must stay out of the log.
    EXPECT_FALSE(loggedAnywhere(QStringLiteral("wrong")));
}

TEST_F(CommandTestInputTest, StopAbandonsTheRunAndItsLateOutcome)
{
    // The stalled connect gives up after 600 ms. The waits of 900 ms below are longer, so the
    // abandoned run's time-out falls inside them and would show if the view still listened to it.
    shortenLinks(600ms, 2000ms);
    StalledListener listener;
    if (!listener.isReady())
        GTEST_SKIP() << "the loopback accept queue did not stall";
    show(device(Protocol::telnet, listener.port()));
    test();
    ASSERT_EQ(view->testButton()->text(), QStringLiteral("Stop"));
    click(view->testButton());
    EXPECT_EQ(view->status(), Status::none);
    EXPECT_EQ(view->statusBar()->status(), Status::none);
    EXPECT_EQ(view->testButton()->text(), QStringLiteral("Test"));
    EXPECT_TRUE(view->input()->field()->isEnabled());
    processEventsFor(900ms);
    EXPECT_EQ(view->status(), Status::none);
    EXPECT_TRUE(view->resultText().isEmpty());

    // A new run right after a stop shows only its own outcome.
    LocalTcpPeer peer(LocalTcpPeer::answer("OK"));
    // Keeps the same view and only swaps its device, so the stopped telnet run and the TCP run
    // that follows share one widget.
    view->setOptions(options(device(Protocol::telnet, listener.port())));
    test();
    // The second click on the button stops the run that test() has just started.
    click(view->testButton());
    view->setOptions(options(device(Protocol::tcp, peer.port())));
    test();
    waitForEnd();
    EXPECT_EQ(view->status(), Status::success);
    // Outlasts the stopped telnet attempt: its late failure must not replace the success of the
    // newer run.
    processEventsFor(900ms);
    EXPECT_EQ(view->status(), Status::success);
}

TEST_F(CommandTestInputTest, PresetsAndRebuildsClearAFinishedTest)
{
    // A port without a listener makes the run fail by refusal, so no time-out has to be waited
    // for.
    const quint16 closed = closedTcpPort();
    OrderedMap<QString> presets;
    presets.insert(QStringLiteral("On"), QStringLiteral("PWR 1"));
    show(device(Protocol::tcp, closed, {.presetCommands = presets}));
    test();
    waitForEnd();
    ASSERT_EQ(view->status(), Status::failure);
    ASSERT_FALSE(view->resultText().isEmpty());
    EXPECT_TRUE(view->findChild<QLabel*>(QStringLiteral("command-test-result"))->isVisible());

    click(view->presetMenu()->child());
    ASSERT_TRUE(view->presetMenu()->isOpen());
    // The row's key is built from the preset's name, "On", while the text that reaches the
    // controller is its command, "PWR 1".
    click(byKey(view->presetMenu()->controller().popup(), QStringLiteral("dropdown-popup-item-On")));
    EXPECT_EQ(controller->text(), QStringLiteral("PWR 1"));
    // Picking a preset changes the command, so it clears the old outcome just as typing does.
    EXPECT_EQ(view->status(), Status::none);
    EXPECT_TRUE(view->resultText().isEmpty());

    test();
    waitForEnd();
    ASSERT_EQ(view->status(), Status::failure);
    // The new options hold the same device values as before. The outcome must still go: being
    // given options is enough, whether or not they differ.
    view->setOptions(options(device(Protocol::tcp, closed, {.presetCommands = presets})));
    EXPECT_EQ(view->status(), Status::none);
    EXPECT_EQ(view->statusBar()->status(), Status::none);
}

TEST_F(CommandTestInputTest, HexDeviceChecksTheTextButStillTests)
{
    LocalTcpPeer peer;
    show(device(Protocol::tcp, peer.port(), {.commandFormat = CommandFormat::hex}), QStringLiteral("01 02"));
    settle();
    controller->setText(QStringLiteral("zz"));
    settle();
    // The format check only informs: it marks the field and reports to the owner, but it doesn't
    // disable the button.
    EXPECT_EQ(view->input()->message(), QStringLiteral("Invalid hex string."));
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.last(), QStringLiteral("Invalid hex string."));
    EXPECT_TRUE(view->testButton()->isButtonEnabled());
}

// A command that can't be sent fails at once: the device sees no connection.
TEST_F(CommandTestInputTest, AnInvalidHexCommandFailsWithoutConnecting)
{
    LocalTcpPeer peer;
    show(device(Protocol::tcp, peer.port(), {.commandFormat = CommandFormat::hex}), QStringLiteral("01 zz"));
    test();
    waitForEnd();
    EXPECT_EQ(view->status(), Status::failure);
    // The exception's name stays in the text, since only time-outs are reworded.
    EXPECT_EQ(view->resultText(), QStringLiteral("SocketException: Invalid hex string."));
    const QString tag = tagOf(QStringLiteral("TCP"), peer.port());
    // Compares the complete list, so this must be the one event for the device: no connect, write
    // or disconnect may stand beside it.
    EXPECT_EQ(logged(tag), QStringList{QStringLiteral(" [Send Failed] SocketException: Invalid hex string.")});
    // Lets pending events run first, so that a connection already on its way would be counted.
    settle();
    EXPECT_EQ(peer.connectionCount(), 0);
}

TEST_F(CommandTestInputTest, RemovedViewEndsItsRunSilently)
{
    shortenLinks(300ms, 300ms);
    LocalTcpPeer silent(LocalTcpPeer::silent());
    show(device(Protocol::tcp, silent.port()));
    test();
    delete view;
    // Twice the 300 ms limit, so the time-out of the run falls due while its view no longer
    // exists.
    processEventsFor(600ms);
    // The connection must not outlive the view: the peer has to see its client leave.
    EXPECT_TRUE(waitUntil([&] { return silent.openClients().isEmpty(); }));
}

} // namespace
} // namespace panel::test
