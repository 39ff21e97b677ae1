/*
 * Drives a telnet client through whole sessions: connect, login dialogue, commands and their
 * replies, disconnect. The devices are a telnet server with a fake shell, a scripted gear console,
 * and a bare TCP peer for exact bytes. The fixture builds clients that report to one shared
 * callback log, and tests compare that log with what the client returns and with what the device
 * received. Reply timing comes from shared Timings, which a test copies, alters and sets again
 * before it opens the link. Tests that loop over cases build a new device and client per case, and
 * clear the log first where they count its entries.
 */
#include "panel_app/modules/transmission/telnet_client.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/utils/logger/log_factory.h"

#include "modules/transmission/link_test_support.h"
#include "support/gear_console.h"
#include "support/local_peers.h"
#include "support/slow_peer_timings.h"
#include "support/telnet_server.h"
#include "support/wait.h"

#include <QFile>
#include <QTimer>

#include <gmock/gmock.h>

namespace panel {
namespace {

using namespace std::chrono_literals;
using test::CallbackLog;
using test::FakeShellOptions;
using test::LocalTcpPeer;
using test::runTask;
using test::slowMachineLimit;
using test::TelnetServer;
using test::waitUntil;
using testing::HasSubstr;
using testing::StartsWith;

class TelnetClientTest : public test::AppTest {
protected:
    // The base set-up runs first. The timings are copied after giveSlowPeersTime(), so setting
    // them again keeps what that call changed and replaces the quiet time alone.
    void SetUp() override
    {
        AppTest::SetUp();
        // telnetd and its shell answer late on a loaded machine.
        test::giveSlowPeersTime();
        // The fake shell's replies end with its prompt; a long quiet time
        // keeps a slow machine from ending them early at the echo.
        Timings timings = Timings::current();
        timings.replyQuietTelnet = 10s;
        Timings::set(timings);
    }

    // A literal address needs no name lookup, and the error texts checked further down contain
    // this same 127.0.0.1.
    static Endpoint endpointOf(quint16 port) { return Endpoint(QStringLiteral("127.0.0.1"), port); }

    // The default name and password are the ones the fake shell and the gear console accept, so a
    // test passes its own only to be refused or to leave them out. The log is attached before the
    // client is handed out, hence before connect(), so it sees the login from its first byte. The
    // log belongs to the fixture and outlives clients that are local to a test body.
    std::unique_ptr<TelnetClient> makeClient(quint16 port, QString password = QStringLiteral("secret"), QString user = QStringLiteral("admin"),
        TelnetLoginOptions options = {})
    {
        auto client = std::make_unique<TelnetClient>(endpointOf(port), std::move(password), std::move(user), std::move(options));
        log.attachTo(*client);
        return client;
    }

    // Connects and waits for the login; false when either fails.
    static bool logIn(TelnetClient& client, std::chrono::milliseconds limit = slowMachineLimit)
    {
        // runTask() gives an empty optional when the task has not finished, so an unfinished
        // connect counts as a failed one.
        const auto connected = runTask(client.connect());
        if (!connected || !connected->isOk())
            return false;
        // A wait that does not finish counts as not logged in. Tests that expect a refusal use
        // value_or(true) instead, so that an unfinished wait fails them too.
        return runTask(client.waitLogin(limit)).value_or(false);
    }

    // The hex flag comes last here but second in TelnetClient::send(), because few tests need it.
    // A send that does not finish becomes an error result, so callers can compare fields without
    // testing an optional.
    static TransportResult send(TelnetClient& client, const QString& command, SendOptions options = {}, bool hex = false)
    {
        const auto result = runTask(client.send(command, hex, options));
        return result.value_or(TransportResult::error(QStringLiteral("send did not finish"), {}));
    }

    // Holds the texts sent and received, the errors and the number of disconnects. A test that
    // assigns an empty log does so once the previous client is gone and before the next one is
    // attached.
    CallbackLog log;
};

// A macro and not a function, because GTEST_SKIP returns from the function it stands in: it has to
// be the test body. Used inside a loop it ends the whole test, not just the current case.
#define REQUIRE_SERVER(server)                                                                                                                       \
    if (!(server).isRunning())                                                                                                                       \
    GTEST_SKIP() << "telnet server: " << (server).errorText().toStdString()

TEST_F(TelnetClientTest, NormalLoginLearnsThePromptAndAnswersCommands)
{
    TelnetServer server;
    REQUIRE_SERVER(server);
    auto client = makeClient(server.port());
    ASSERT_TRUE(logIn(*client));
    // The test does not count on the prompt being known at the moment the login succeeds. The
    // trimming checked next depends on it.
    ASSERT_TRUE(waitUntil([&] { return !client->prompt().isEmpty(); }));
    EXPECT_EQ(client->prompt(), QStringLiteral("~ $ "));

    // The device sends "status\r\nreply:status\r\n~ $ ". Trimming takes off the echoed command,
    // the line ends and the prompt, which leaves "reply:status".
    const TransportResult trimmed = send(*client, QStringLiteral("status"), {.trimResponse = true});
    EXPECT_EQ(trimmed.status, ResultStatus::ok) << trimmed.toString().toStdString();
    EXPECT_EQ(trimmed.data, QStringLiteral("reply:status"));
    // The client adds the line end itself. The single entry also shows that the name and password
    // typed during the login are not reported as sent commands.
    EXPECT_EQ(log.sent, QStringList{QStringLiteral("status\r\n")});

    // Untrimmed: the terminal's echo, the answer and the prompt.
    const TransportResult whole = send(*client, QStringLiteral("power\r\n"));
    EXPECT_EQ(whole.data, QStringLiteral("power\r\nreply:power\r\n~ $ "));
    // A command that already ends in "\r\n" goes out with that one line end, not with a second.
    EXPECT_EQ(log.sent.last(), QStringLiteral("power\r\n"));

    // The hex flag has no effect: the text is the command.
    EXPECT_EQ(send(*client, QStringLiteral("30 31"), {.trimResponse = true}, true).data, QStringLiteral("reply:30 31"));
}

TEST_F(TelnetClientTest, PromptsEndRepliesWithoutWaitingForQuiet)
{
    // A quiet time longer than the limit: only the prompt ends a reply in time.
    Timings timings = Timings::current();
    timings.replyQuietTelnet = 2 * slowMachineLimit;
    Timings::set(timings);
    struct Case {
        QString shellPrompt;
        QString learned;
        QString trimmed;
    };
    const Case cases[] = {
        {QStringLiteral("~ $ "), QStringLiteral("~ $ "), QStringLiteral("reply:go")},
        {QStringLiteral("/ # "), QStringLiteral("/ # "), QStringLiteral("reply:go")},
        // A named prompt is its whole line: the name never stays in a reply.
        {QStringLiteral("router# "), QStringLiteral("router# "), QStringLiteral("reply:go")},
        {QStringLiteral("DSP# "), QStringLiteral("DSP# "), QStringLiteral("reply:go")},
        {QStringLiteral("admin@cam:~ $ "), QStringLiteral("admin@cam:~ $ "), QStringLiteral("reply:go")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shellPrompt.toStdString());
        TelnetServer server(FakeShellOptions{.prompt = c.shellPrompt});
        REQUIRE_SERVER(server);
        auto client = makeClient(server.port());
        ASSERT_TRUE(logIn(*client));
        ASSERT_TRUE(waitUntil([&] { return !client->prompt().isEmpty(); }));
        EXPECT_EQ(client->prompt(), c.learned);
        const TransportResult result = send(*client, QStringLiteral("go"), {.timeout = slowMachineLimit, .trimResponse = true});
        EXPECT_EQ(result.status, ResultStatus::ok) << result.toString().toStdString();
        EXPECT_EQ(result.data, c.trimmed);
        // Ends the session while this case's server still exists. The client is declared after the
        // server, so it is also destroyed before it.
        EXPECT_TRUE(runTask(client->disconnect()));
    }
}

// A camera or a DSP echoes a command at once and answers once it has done
// the work: every command gets its own answer, however long the work takes.
TEST_F(TelnetClientTest, AnEchoAloneDoesNotEndAReplyOnceThePromptIsKnown)
{
    Timings timings = Timings::current();
    // The quiet time is shorter than the 600 ms the console takes to answer. If quiet could end a
    // reply here, the echo alone would be returned about 350 ms before the answer, and that answer
    // would then turn up in the reply to the next command.
    timings.replyQuietTelnet = 250ms;
    Timings::set(timings);
    test::GearConsole camera({.prompt = "# ", .answerDelay = 600ms});
    camera.setValue("ZOOM", "3");
    camera.setValue("FOCUS", "AUTO");
    auto client = makeClient(camera.port());
    ASSERT_TRUE(logIn(*client));
    // The whole test rests on this: with the prompt known before the first command, the client can
    // tell an echo from a finished reply.
    ASSERT_EQ(client->prompt(), QStringLiteral("# "));
    // Neighbouring answers differ, so a reply that lags by one command shows at once: "GET FOCUS"
    // would return "ZOOM=3". The last read gives 5 and not 3, which proves that the SET before it
    // was carried out.
    const struct {
        QString command;
        QString answer;
    } exchanges[] = {
        {QStringLiteral("GET ZOOM"), QStringLiteral("ZOOM=3")},
        {QStringLiteral("GET FOCUS"), QStringLiteral("FOCUS=AUTO")},
        {QStringLiteral("SET ZOOM 5"), QStringLiteral("OK")},
        {QStringLiteral("GET ZOOM"), QStringLiteral("ZOOM=5")},
    };
    for (const auto& exchange : exchanges) {
        const TransportResult result = send(*client, exchange.command, {.timeout = slowMachineLimit, .trimResponse = true});
        EXPECT_EQ(result.status, ResultStatus::ok) << result.toString().toStdString();
        EXPECT_EQ(result.data, exchange.answer) << exchange.command.toStdString();
    }
}

// Routers and switches show a notice before the login prompt and a banner
// after it, in pieces as a slow link brings them: only the line a console
// waits on is a prompt or a verdict, and every reply of the session is clean.
TEST_F(TelnetClientTest, NoticesAndBannersAroundTheLoginAreNeitherPromptsNorVerdicts)
{
    // Forty lines, one of them framed in "#".
    QByteArray banner;
    for (int line = 1; line <= 40; ++line)
        banner += line == 20 ? QByteArray("# Unauthorised access to this device is prohibited #\r\n")
                             : "Line " + QByteArray::number(line) + " of the site's terms of use.\r\n";
    // Three pieces, the first ending inside the framed line.
    const qsizetype firstEnd = banner.indexOf("# Unauthorised") + 9;
    // The first piece stops 9 characters into the framed line, so the text on screen ends in "#
    // Unautho" until the next piece arrives. What is left is cut in half.
    const qsizetype secondEnd = firstEnd + (banner.size() - firstEnd) / 2;
    const QList<QByteArray> pieces{banner.left(firstEnd), banner.mid(firstEnd, secondEnd - firstEnd), banner.mid(secondEnd)};
    struct Case {
        const char* name;
        QByteArray notice;
        QList<QByteArray> banner;
    };
    // Each notice holds something that a loose match would take for more than it is: the "#" of a
    // shell prompt, the "Welcome" of a successful login, the "invalid" of a refused one. In the
    // last case such a notice is followed by the split banner.
    const Case cases[] = {
        {"notice framed in #", "\r\n# Authorised access only #\r\n\r\n", {}},
        {"notice with a welcome", "Welcome to SW-CORE-01\r\n", {}},
        {"notice holding a failure word", "Notice: invalid logins are recorded.\r\n", {}},
        {"banner in one piece", {}, {banner}},
        {"banner in three pieces", {}, pieces},
        {"notice and banner", "Welcome to SW-CORE-01\r\n# Authorised access only #\r\n", pieces},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 400 ms gap lets the client see each banner piece as the end of the output for a
        // while, instead of getting them in one read.
        test::GearConsole console({.prompt = "SW-CORE-01# ", .userPrompt = "Username: ", .notice = c.notice, .banner = c.banner, .bannerGap = 400ms});
        console.setValue("PWR", "ON");
        auto client = makeClient(console.port());
        const bool loggedIn = logIn(*client);
        EXPECT_TRUE(loggedIn);
        // Goes on to the next case, where an ASSERT would leave the test and hide how the
        // remaining notices and banners fare.
        if (!loggedIn)
            continue;
        EXPECT_EQ(client->prompt(), QStringLiteral("SW-CORE-01# "));
        // Sent three times because leftover banner text would spoil the first reply, while a reply
        // ended too early would push its remainder into the second or third.
        for (int sent = 0; sent < 3; ++sent) {
            const TransportResult result = send(*client, QStringLiteral("GET PWR"), {.timeout = slowMachineLimit, .trimResponse = true});
            EXPECT_EQ(result.status, ResultStatus::ok) << result.toString().toStdString();
            EXPECT_EQ(result.data, QStringLiteral("PWR=ON"));
        }
        // The console got these three commands and no other line, so the client sent nothing of
        // its own, such as an empty line to provoke a prompt.
        EXPECT_EQ(console.lines(), QStringList(3, QStringLiteral("GET PWR")));
    }
}

// After "conf t" a switch prompts "SW-CORE-01(config)# ", after "end" as
// before: the line that ends the output is the prompt from then on.
TEST_F(TelnetClientTest, APromptThatChangesWithTheModeStaysOutOfReplies)
{
    const QString plain = QStringLiteral("SW-CORE-01# ");
    const QString config = QStringLiteral("SW-CORE-01(config)# ");
    // modePrompts maps a command to the prompt the console shows from that command on; other
    // commands leave the prompt as it is.
    test::GearConsole console({.prompt = plain.toUtf8(), .modePrompts = {{"conf t", config.toUtf8()}, {"end", plain.toUtf8()}}});
    console.setValue("PWR", "ON");
    auto client = makeClient(console.port());
    ASSERT_TRUE(logIn(*client));
    // "conf t" and "end" bring back nothing but a new prompt, which differs from the one known
    // when the command was sent. The client has to end the reply at it, learn it and keep it out
    // of the text. The commands after each switch show that the new prompt then ends replies as
    // the old one did.
    const struct {
        QString command;
        QString answer;
        QString prompt;
    } exchanges[] = {
        {QStringLiteral("GET PWR"), QStringLiteral("PWR=ON"), plain},
        {QStringLiteral("conf t"), QString(""), config},
        {QStringLiteral("GET PWR"), QStringLiteral("PWR=ON"), config},
        {QStringLiteral("SET PWR OFF"), QStringLiteral("OK"), config},
        {QStringLiteral("end"), QString(""), plain},
        {QStringLiteral("GET PWR"), QStringLiteral("PWR=OFF"), plain},
    };
    for (const auto& exchange : exchanges) {
        SCOPED_TRACE(exchange.command.toStdString());
        const TransportResult result = send(*client, exchange.command, {.timeout = slowMachineLimit, .trimResponse = true});
        EXPECT_EQ(result.status, ResultStatus::ok) << result.toString().toStdString();
        EXPECT_EQ(result.data, exchange.answer);
        // Compared without waiting: the new prompt must be known by the time send() returns, since
        // the next command relies on it.
        EXPECT_EQ(client->prompt(), exchange.prompt);
    }
}

// A console that carries a command out and only echoes it: the command
// went through, with an empty reply, once the limit has passed.
TEST_F(TelnetClientTest, ACommandAnsweredByItsEchoAloneIsSent)
{
    // With answers switched off the console shows neither an answer nor a new prompt after a
    // command, so nothing in its output marks the end of a reply.
    test::GearConsole console({.prompt = "PJ# ", .answers = false});
    auto client = makeClient(console.port());
    ASSERT_TRUE(logIn(*client));
    ASSERT_EQ(client->prompt(), QStringLiteral("PJ# "));
    // The 3 s limit is shorter than the 10 s quiet time from SetUp(), so the limit is what ends
    // the reply. The result is still ok and not a time-out, because the echo did arrive.
    const TransportResult trimmed = send(*client, QStringLiteral("SET PWR ON"), {.timeout = 3s, .trimResponse = true});
    EXPECT_EQ(trimmed.status, ResultStatus::ok) << trimmed.toString().toStdString();
    EXPECT_EQ(trimmed.data, QString(""));
    const TransportResult whole = send(*client, QStringLiteral("SET PWR OFF"), {.timeout = 3s});
    EXPECT_EQ(whole.status, ResultStatus::ok) << whole.toString().toStdString();
    // Untrimmed, the echo and its line end are all there is, with no prompt after them.
    EXPECT_EQ(whole.data, QStringLiteral("SET PWR OFF\r\n"));
    // Each command arrived once: running into the limit does not make the client send it again.
    EXPECT_EQ(console.lines(), (QStringList{QStringLiteral("SET PWR ON"), QStringLiteral("SET PWR OFF")}));
}

TEST_F(TelnetClientTest, RefusedLogins)
{
    struct Case {
        const char* name;
        FakeShellOptions shell;
        QString password;
        TelnetLoginOptions login;
    };
    // In the second case the verdict "ACCESS DENIED" contains the configured failure text
    // "DENIED", so part of the line is enough for a match. The third case gives the right password
    // and is refused all the same.
    const Case cases[] = {
        {"wrong password", {}, QStringLiteral("wrong"), {}},
        {"custom failure text", {.refusal = QStringLiteral("ACCESS DENIED")}, QStringLiteral("wrong"),
            {.deviceTelnetMode = DeviceTelnetMode::custom,
                .successfulEcho = QStringLiteral("GRANTED"),
                .unSuccessfulEcho = QStringLiteral("DENIED"),
                .telnetUserNameMap =
                    [] {
                        OrderedMap<QString> map;
                        map.insert(QStringLiteral("login:"), QStringLiteral("admin"));
                        return map;
                    }(),
                .telnetPasswordMap =
                    [] {
                        OrderedMap<QString> map;
                        map.insert(QStringLiteral("Password:"), QStringLiteral("wrong"));
                        return map;
                    }()}},
        // An empty failure text is in every output: the first chunk refuses.
        {"custom without failure text", {}, QStringLiteral("secret"), {.deviceTelnetMode = DeviceTelnetMode::custom}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log = {};
        TelnetServer server(c.shell);
        REQUIRE_SERVER(server);
        auto client = makeClient(server.port(), c.password, QStringLiteral("admin"), c.login);
        // connect() succeeds even with a wrong password, because it covers the TCP link alone; the
        // verdict on the login comes from waitLogin().
        ASSERT_TRUE(runTask(client->connect()).value_or(ConnectionResult::timeout({})).isOk());
        EXPECT_FALSE(runTask(client->waitLogin(slowMachineLimit)).value_or(true));
        EXPECT_EQ(log.errors, QStringList{QStringLiteral("ClientException: Login Incorrect.")});
        EXPECT_FALSE(client->isConnected());
        // The client closes the link itself after a refusal and reports that once. The send that
        // follows fails with a message instead of reaching the device.
        EXPECT_EQ(log.disconnects, 1);
        EXPECT_EQ(send(*client, QStringLiteral("status")).message, QStringLiteral("The target is not connected"));
    }
    // A console that hangs up right after its verdict.
    log = {};
    // Here both ends close the link at about the same time. There must still be one error and one
    // disconnect, and the refusal must not be replaced by a message about a lost connection.
    test::GearConsole console({});
    auto client = makeClient(console.port(), QStringLiteral("wrong"));
    ASSERT_TRUE(runTask(client->connect()).value_or(ConnectionResult::timeout({})).isOk());
    EXPECT_FALSE(runTask(client->waitLogin(slowMachineLimit)).value_or(true));
    EXPECT_EQ(log.errors, QStringList{QStringLiteral("ClientException: Login Incorrect.")});
    EXPECT_EQ(log.disconnects, 1);
}

TEST_F(TelnetClientTest, CustomLoginFollowsTheMapsInTheirOrder)
{
    // The prompts differ from "login:" and "Password:", so the dialogue can be followed only
    // through the keys in the maps.
    FakeShellOptions shell{.welcome = QStringLiteral("ACCESS GRANTED"),
        .userPrompt = QStringLiteral("User Name? "),
        .passwordPrompt = QStringLiteral("PIN? ")};
    struct Case {
        const char* name;
        // A list of pairs, so that the order of the entries is part of the case.
        QList<std::pair<QString, QString>> userEntries;
        bool loggedIn;
    };
    // "User Name? " holds both keys; the first key in the map's order answers.
    const Case cases[] = {
        {"User first", {{QStringLiteral("User"), QStringLiteral("admin")}, {QStringLiteral("Name"), QStringLiteral("nobody")}}, true},
        {"Name first", {{QStringLiteral("Name"), QStringLiteral("nobody")}, {QStringLiteral("User"), QStringLiteral("admin")}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TelnetServer server(shell);
        REQUIRE_SERVER(server);
        // The client gets no name or password of its own below; what it types comes from the two
        // maps. "GRANTED" is found inside the welcome "ACCESS GRANTED".
        TelnetLoginOptions login{.deviceTelnetMode = DeviceTelnetMode::custom,
            .successfulEcho = QStringLiteral("GRANTED"),
            .unSuccessfulEcho = QStringLiteral("incorrect")};
        // Inserted in the order of the list, which becomes the order in which the client tries the
        // keys. With "Name" first it answers "User Name? " with "nobody" and the login fails.
        for (const auto& [key, value] : c.userEntries)
            login.telnetUserNameMap.insert(key, value);
        login.telnetPasswordMap.insert(QStringLiteral("PIN?"), QStringLiteral("secret"));
        auto client = makeClient(server.port(), QString(), QString(), login);
        EXPECT_EQ(logIn(*client), c.loggedIn);
        if (c.loggedIn) {
            // The success text stands in the welcome, ahead of the first prompt, so the login can
            // succeed before the prompt has been learned.
            ASSERT_TRUE(waitUntil([&] { return !client->prompt().isEmpty(); }));
            EXPECT_EQ(send(*client, QStringLiteral("status"), {.trimResponse = true}).data, QStringLiteral("reply:status"));
        }
    }
}

TEST_F(TelnetClientTest, LinksWithoutALoginDialogue)
{
    const FakeShellOptions openShell{.askUser = false, .askPassword = false};
    {
        // Normal mode without credentials: logged in at connect, the prompt comes with the first output.
        TelnetServer server(openShell);
        REQUIRE_SERVER(server);
        auto client = makeClient(server.port(), QString(), QString());
        ASSERT_TRUE(runTask(client->connect()).value_or(ConnectionResult::timeout({})).isOk());
        // Checked straight after connect(), with no waitLogin(): without credentials there is no
        // dialogue to wait for.
        EXPECT_TRUE(client->isLoggedIn());
        ASSERT_TRUE(waitUntil([&] { return client->prompt() == QStringLiteral("~ $ "); }));
        EXPECT_EQ(send(*client, QStringLiteral("ping"), {.trimResponse = true}).data, QStringLiteral("reply:ping"));
    }
    struct Case {
        const char* name;
        TelnetLoginOptions login;
    };
    const Case cases[] = {
        {"echo mode", {.deviceTelnetMode = DeviceTelnetMode::echo}},
        {"echo ignored", {.deviceTelnetEchoMode = DeviceTelnetEchoMode::ignore}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log = {};
        // In echo mode the client takes no part in a login, so the shell must not ask for one.
        // Ignoring the echo leaves the login as it is, so that case runs against a shell that asks
        // for name and password.
        TelnetServer server(c.login.deviceTelnetMode == DeviceTelnetMode::echo ? openShell : FakeShellOptions{});
        REQUIRE_SERVER(server);
        auto client = makeClient(server.port(), QStringLiteral("secret"), QStringLiteral("admin"), c.login);
        ASSERT_TRUE(logIn(*client));
        // Answered at once with no data, whatever the device says.
        const TransportResult result = send(*client, QStringLiteral("ping"), {.waitResponse = true});
        EXPECT_EQ(result.status, ResultStatus::ok);
        // No value at all, which differs from an empty reply: nothing was waited for, even though
        // waitResponse is set.
        EXPECT_EQ(result.data, std::nullopt);
        EXPECT_EQ(log.sent, QStringList{QStringLiteral("ping\r\n")});
        // The device's answer is not lost. It reaches the receive callback later, apart from the
        // result of the send.
        EXPECT_TRUE(waitUntil([&] { return log.receivedText().contains(QStringLiteral("reply:ping")); }));
    }
}

TEST_F(TelnetClientTest, DialoguesThatNeverLogIn)
{
    struct Case {
        const char* name;
        FakeShellOptions shell;
        bool staysConnected;
    };
    const Case cases[] = {
        {"no prompt and no known word", {.prompt = QString(), .welcome = QString(), .askUser = false, .askPassword = false}, true},
        {"dropped during the login", {.dropAfterUser = true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log = {};
        // A copy, because the cases are const and the shell that asks nothing also needs another
        // reply prefix.
        FakeShellOptions shell = c.shell;
        if (!shell.askUser)
            shell.replyPrefix = QStringLiteral("Hello: "); // the shell answers lines but shows nothing known
        TelnetServer server(shell);
        REQUIRE_SERVER(server);
        auto client = makeClient(server.port());
        ASSERT_TRUE(runTask(client->connect()).value_or(ConnectionResult::timeout({})).isOk());
        // Only the link that stays up gives a predictable message here; the other one may already
        // have been dropped by the device.
        if (c.staysConnected) {
            EXPECT_EQ(send(*client, QStringLiteral("status")).message, QStringLiteral("The target is not logged in"));
        }
        // The short limit is there because neither dialogue can succeed. Giving up the wait does
        // not close the link, which is why the first case is still connected afterwards.
        EXPECT_FALSE(runTask(client->waitLogin(400ms)).value_or(true));
        // A slow shell drops the link after the wait has given up.
        if (!c.staysConnected) {
            EXPECT_TRUE(waitUntil([&] { return !client->isConnected(); }));
        }
        EXPECT_EQ(client->isConnected(), c.staysConnected);
        EXPECT_EQ(log.disconnects, c.staysConnected ? 0 : 1);
        // In the second case the link is already gone. disconnect() still returns true and adds no
        // second disconnect to the count, so both cases end at one.
        EXPECT_TRUE(runTask(client->disconnect()));
        EXPECT_EQ(log.disconnects, 1);
    }
}

TEST_F(TelnetClientTest, ThePasswordNeverReachesTheLog)
{
    const QString password = QStringLiteral("Tr0ub4dor&3");
    TelnetLoginOptions custom{.deviceTelnetMode = DeviceTelnetMode::custom,
        .successfulEcho = QStringLiteral("Welcome"),
        .unSuccessfulEcho = QStringLiteral("incorrect")};
    custom.telnetUserNameMap.insert(QStringLiteral("login:"), QStringLiteral("admin"));
    custom.telnetPasswordMap.insert(QStringLiteral("Password:"), password);
    struct Case {
        const char* name;
        QString clientPassword;
        TelnetLoginOptions login;
    };
    // In the second case the password exists only as a value in the password map, so the redaction
    // has to cover the maps as well as the client's own password.
    const Case cases[] = {
        {"normal login", password, {}},
        {"custom password map", QString(), custom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log = {};
        const QString logsRoot = tempPath(QString::fromLatin1(c.name));
        // Started before the client exists, so that the login dialogue lands in the file. Each
        // case logs below its own directory, so the text read back belongs to that case.
        LogFactory::init(logsRoot);
        // The device echoes the password as it is typed.
        TelnetServer server(FakeShellOptions{.password = password, .echoPassword = true});
        REQUIRE_SERVER(server);
        auto client = makeClient(server.port(), c.clientPassword, QStringLiteral("admin"), c.login);
        // Kept and asserted further down: a failing ASSERT at this point would leave the test with
        // the log still open.
        const bool loggedIn = logIn(*client);
        EXPECT_TRUE(runTask(client->disconnect()));
        // The path is asked for while the log is still running; the file is read after destroy()
        // has finished with it.
        const std::optional<QString> logFile = LogFactory::logFilePath();
        runTask(LogFactory::destroy());
        ASSERT_TRUE(loggedIn);
        ASSERT_TRUE(logFile);
        QFile file(*logFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // These two texts show that the log covers both the login dialogue and the closing of the
        // link. Without them a missing password could simply mean an empty file.
        EXPECT_THAT(text.toStdString(), HasSubstr("unLogined receive:"));
        EXPECT_THAT(text.toStdString(), HasSubstr("onDone address: 127.0.0.1:"));
        EXPECT_FALSE(text.contains(password)) << text.toStdString();
        // The receive callback is held to the same rule as the log file, since its text can be
        // shown or stored elsewhere.
        EXPECT_FALSE(log.receivedText().contains(password));
        // The device did echo it: the redaction is what kept it out.
        EXPECT_THAT(text.toStdString(), HasSubstr("******"));
    }
}

TEST_F(TelnetClientTest, ConnectFailures)
{
    // The clients here are made without the fixture's log, as the result of connect() is all that
    // is examined.
    TelnetClient refusedClient(endpointOf(test::closedTcpPort()), QString(), QString());
    const auto refused = runTask(refusedClient.connect());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, ResultStatus::error);
    EXPECT_THAT(refused->message.value_or(QString()).toStdString(), StartsWith("ClientException: Connection refused"));
    EXPECT_THAT(refused->message.value_or(QString()).toStdString(), HasSubstr(", to 127.0.0.1:"));

    Timings timings = Timings::current();
    // The stalled listener neither accepts nor refuses, so this limit is what ends the attempt. It
    // is set low to keep the test short, and before the second client connects.
    timings.linkConnectAttempt = 300ms;
    Timings::set(timings);
    test::StalledListener listener;
    if (!listener.isReady())
        GTEST_SKIP() << "the loopback accept queue did not stall";
    TelnetClient stalled(endpointOf(listener.port()), QString(), QString());
    const auto timedOut = runTask(stalled.connect());
    ASSERT_TRUE(timedOut);
    // An error, not a time-out: the command tester looks for the word.
    EXPECT_EQ(timedOut->status, ResultStatus::error);
    EXPECT_THAT(timedOut->message.value_or(QString()).toStdString(), HasSubstr("TimeoutException after "));
    EXPECT_FALSE(stalled.isConnected());
}

// A proxy of the system's settings never stands between a link and its
// device (one on this host's own network address: Qt asks no proxy for a
// loopback one).
TEST_F(TelnetClientTest, TheLinkGoesStraightToItsDeviceWhateverTheSystemProxy)
{
    const std::optional<QHostAddress> address = test::hostAddressBesidesLoopback();
    if (!address)
        GTEST_SKIP() << "no network address besides the loopback ones";
    LocalTcpPeer peer(LocalTcpPeer::silent(), *address);
    // Stays in force until the end of the test. The client is created after it, so the link is set
    // up with the proxy already in the system's settings.
    const test::RefusingSystemProxy proxy;
    TelnetClient client(Endpoint(address->toString(), peer.port()), QString(), QString());
    const auto connected = runTask(client.connect());
    ASSERT_TRUE(connected);
    ASSERT_TRUE(connected->isOk()) << connected->toString().toStdString();
    // The count on the peer proves that the connection reached the device itself; a successful
    // connect() alone would not show which host had answered.
    EXPECT_TRUE(waitUntil([&] { return peer.connectionCount() == 1; }));
}

TEST_F(TelnetClientTest, DisconnectInterruptsAPendingConnectAfterItsElapsedTime)
{
    test::StalledListener listener;
    if (!listener.isReady())
        GTEST_SKIP() << "the loopback accept queue did not stall";
    TelnetClient client(endpointOf(listener.port()), QString(), QString());
    // Shared with the coroutine, which may still write its result after a failed ASSERT has left
    // the test body.
    auto result = std::make_shared<std::optional<ConnectionResult>>();
    // The lambda captures nothing and takes both pointers as parameters, because parameters are
    // copied into the coroutine frame while captures would stay in the lambda object.
    const auto runConnect
        = [](TelnetClient* c, std::shared_ptr<std::optional<ConnectionResult>> out) -> QCoro::Task<> { *out = co_await c->connect(); };
    // The task is not awaited. A QCoro task starts running when it is called, so the connect is
    // under way and goes on while the test processes events.
    runConnect(&client, result);
    test::processEventsFor(50ms);
    EXPECT_TRUE(runTask(client.disconnect()));
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ((*result)->status, ResultStatus::error);
    EXPECT_EQ((*result)->message, QStringLiteral("ClientException: The connection task was interrupted, to 127.0.0.1:%1.").arg(listener.port()));
    // At least the 50 ms spent before the disconnect: an interrupted connect still reports its
    // time from the start of the attempt.
    EXPECT_GE((*result)->elapsed, 50ms);
    EXPECT_FALSE(client.isConnected());
}

// A plain TCP peer as the device: Telnet data is text until an IAC byte.
class TelnetOverRawPeerTest : public TelnetClientTest {
protected:
    // A device without login whose shell prompt is "$ ".
    std::unique_ptr<TelnetClient> openClient(LocalTcpPeer& peer)
    {
        // Without credentials the client is logged in as soon as it is connected, so the first
        // line the peer receives is a test's command and not a user name.
        auto client = makeClient(peer.port(), QString(), QString());
        // An EXPECT, because an ASSERT returns without a value and cannot be used in a function
        // that returns the client.
        EXPECT_TRUE(runTask(client->connect()).value_or(ConnectionResult::timeout({})).isOk());
        return client;
    }
};

TEST_F(TelnetOverRawPeerTest, NegotiatesOnlyEchoAndSuppressGoAhead)
{
    LocalTcpPeer peer(LocalTcpPeer::silent());
    // Made with credentials, unlike in the tests that use openClient(), so that the "login: "
    // after the negotiation is answered with a name.
    auto client = makeClient(peer.port());
    ASSERT_TRUE(runTask(client->connect()).value_or(ConnectionResult::timeout({})).isOk());
    // The client can be connected before the peer has taken the connection from its queue, and
    // first() needs an entry in the list.
    ASSERT_TRUE(waitUntil([&] { return peer.openClients().size() == 1; }));
    // WILL ECHO, WILL SGA, DO NAWS, WILL 42, then the user-name prompt.
    peer.openClients().first()->write(QByteArray("\xff\xfb\x01\xff\xfb\x03\xff\xfd\x1f\xff\xfb\x2a"
                                                 "login: "));
    // One answer per request, in the same order: DO ECHO, DO SGA, WONT NAWS, DONT 42, then the
    // user name. Comparing the whole stream also shows that the client offers no option of its
    // own. The literal is split before "admin" because a hex escape would take the "a" as another
    // digit.
    const QByteArray expected = QByteArray("\xff\xfd\x01\xff\xfd\x03\xff\xfc\x1f\xff\xfe\x2a"
                                           "admin\r\n");
    EXPECT_TRUE(waitUntil([&] { return peer.received() == expected; })) << peer.received().toHex(' ').toStdString();
    // Telnet commands never reach the text.
    EXPECT_EQ(log.receivedText(), QStringLiteral("login: "));
}

TEST_F(TelnetOverRawPeerTest, RepliesWithoutAPromptEndAtALineEnd)
{
    LocalTcpPeer peer([](QTcpSocket& socket, const QByteArray&) {
        // "ü" split between two writes arrives whole.
        socket.write("gr\xc3");
        QPointer<QTcpSocket> target(&socket);
        // The second write starts with the other byte of "ü" and goes on with "ße". The 40 ms make
        // it likely that the client reads the halves apart. With the socket as the timer's
        // context, the call is dropped if the socket goes first. The literal is split so that "e"
        // is not read as a hex digit.
        QTimer::singleShot(40ms, &socket, [target] {
            if (target)
                target->write("\xbc\xc3\x9f"
                              "e\r\n");
        });
    });
    // A quiet time longer than the limit: only the line end ends the reply in time.
    Timings timings = Timings::current();
    timings.replyQuietTelnet = 2 * slowMachineLimit;
    Timings::set(timings);
    auto client = openClient(peer);
    const TransportResult result = send(*client, QStringLiteral("hello"), {.timeout = slowMachineLimit});
    EXPECT_EQ(result.status, ResultStatus::ok) << result.toString().toStdString();
    // The peer sends c3 and bc in separate writes; decoding each read by itself would put
    // replacement characters in place of the "ü".
    EXPECT_EQ(result.data, QStringLiteral("grüße\r\n"));
    EXPECT_EQ(peer.received(), QByteArray("hello\r\n"));
}

TEST_F(TelnetOverRawPeerTest, RepliesEndAfterQuiet)
{
    Timings timings = Timings::current();
    // "partial" has neither a line end nor a prompt, so 100 ms of quiet is what ends the reply,
    // long before the limit.
    timings.replyQuietTelnet = 100ms;
    Timings::set(timings);
    LocalTcpPeer peer(LocalTcpPeer::answer("partial"));
    auto client = openClient(peer);
    const TransportResult result = send(*client, QStringLiteral("q"), {.timeout = slowMachineLimit});
    EXPECT_EQ(result.status, ResultStatus::ok);
    EXPECT_EQ(result.data, QStringLiteral("partial"));
    // Trimmed to nothing stays an empty text.
    peer.setHandler(LocalTcpPeer::answer(" \r\n\t"));
    EXPECT_EQ(send(*client, QStringLiteral("q"), {.timeout = slowMachineLimit, .trimResponse = true}).data, QString(""));
}

// Compression is refused in the negotiation: a device that starts a
// compressed stream all the same loses its link before any of it is inflated.
TEST_F(TelnetOverRawPeerTest, CompressionNobodyAskedForClosesTheLink)
{
    const QByteArray begin("\xff\xfa\x56\xff\xf0", 5); // IAC SB COMPRESS2 IAC SE
    // qCompress puts the length before the zlib stream.
    const QByteArray stream = qCompress(QByteArray("inflated text\r\n").repeated(4096)).mid(4);
    // An empty second part means that the device writes once.
    struct Case {
        const char* name;
        QByteArray first;
        QByteArray second;
    };
    // In the second case the first write stops after IAC SB COMPRESS2 IAC, and the closing SE
    // comes with the stream. The client must keep its place in the command between two reads and
    // still refuse the stream.
    const Case cases[] = {
        {"in one read", "hello\r\n" + begin + stream, {}},
        {"its end in the next read", "hello\r\n" + begin.left(4), begin.mid(4) + stream},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log = {};
        LocalTcpPeer peer(LocalTcpPeer::silent());
        auto client = openClient(peer);
        ASSERT_TRUE(waitUntil([&] { return peer.openClients().size() == 1; }));
        QTcpSocket* device = peer.openClients().first();
        device->write(c.first);
        // Waiting for the greeting makes sure that the first part has been read before the second
        // is written. Otherwise both could arrive in one read, and the second case would repeat
        // the first.
        ASSERT_TRUE(waitUntil([&] { return log.receivedText().startsWith(QStringLiteral("hello\r\n")); }));
        if (!c.second.isEmpty())
            device->write(c.second);
        EXPECT_TRUE(waitUntil([&] { return !client->isConnected(); }));
        EXPECT_EQ(log.disconnects, 1);
        // The text before the compressed stream is kept, and neither raw nor inflated bytes follow
        // it.
        EXPECT_EQ(log.receivedText(), QStringLiteral("hello\r\n"));
    }
}

TEST_F(TelnetOverRawPeerTest, DisconnectAsksToLogOutAndClosesAtOnce)
{
    LocalTcpPeer peer(LocalTcpPeer::silent());
    auto client = openClient(peer);
    ASSERT_TRUE(waitUntil([&] { return peer.openClients().size() == 1; }));
    // The silent peer does not answer the logout request, so finishing within 1 s shows that the
    // client does not wait for a reply to it.
    EXPECT_TRUE(runTask(client->disconnect(), 1s));
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(log.disconnects, 1);
    EXPECT_TRUE(waitUntil([&] { return peer.openClients().isEmpty(); }));
    // IAC DO LOGOUT is the last thing sent. It is checked after the peer has seen the link close,
    // when nothing more can arrive.
    EXPECT_TRUE(peer.received().endsWith(QByteArray("\xff\xfd\x12")));
}

TEST_F(TelnetOverRawPeerTest, APeerThatHangsUpEndsTheLink)
{
    LocalTcpPeer peer([](QTcpSocket& socket, const QByteArray&) {
        socket.write("bye\r\n");
        // disconnectFromHost() first writes out what is pending, so "bye" leaves ahead of the
        // close.
        socket.disconnectFromHost();
    });
    auto client = openClient(peer);
    const TransportResult result = send(*client, QStringLiteral("quit"), {.timeout = slowMachineLimit});
    // A device that hangs up right after its answer does not spoil the reply: the text counts as a
    // normal result, and the loss of the link is reported separately.
    EXPECT_EQ(result.status, ResultStatus::ok);
    EXPECT_EQ(result.data, QStringLiteral("bye\r\n"));
    // Waited for, because the disconnect may be reported after the reply has already been
    // returned.
    EXPECT_TRUE(waitUntil([&] { return log.disconnects == 1; }));
    EXPECT_FALSE(client->isConnected());
}

} // namespace
} // namespace panel
