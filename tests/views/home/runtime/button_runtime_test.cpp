/*
 * Presses panel buttons through a runtime and checks what reaches local peers, along with the
 * button state, notices, lights and log lines that follow. Tests build buttons, wrap them in
 * cells, open a configuration that names the devices, then press a cell and wait for the effect.
 * Where showing a page queries its buttons, a test first waits for that refresh to be answered and
 * clears the recorded lines, so that later checks see the press alone. A check that something is
 * not sent lets events run for a while, then compares the whole list of lines.
 */
#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"

#include "modules/transmission/link_test_support.h"
#include "support/local_peers.h"
#include "support/slow_peer_timings.h"
#include "support/telnet_server.h"
#include "views/home/runtime/runtime_test.h"

#include <QMap>

namespace panel {
namespace {

using test::LocalTcpPeer;
using test::runTask;
using test::waitUntil;
using namespace std::chrono_literals;

// A device stand-in that answers each line by a table (other lines: "ok"
// and a line break, which ends the reply at once) and keeps the lines in order.
class ScriptedPeer {
public:
    // Bytes arrive in chunks that need not match lines, so they collect in the buffer and are
    // taken out one CR LF line at a time. A chunk "ONE\r\nTW" records ONE and leaves TW waiting
    // for the rest; a chunk with two whole lines records and answers both.
    explicit ScriptedPeer(QMap<QByteArray, QByteArray> table = {})
        : replies(std::move(table))
        , peer([this](QTcpSocket& client, const QByteArray& chunk) {
            buffer += chunk;
            qsizetype end = 0;
            while ((end = buffer.indexOf("\r\n")) >= 0) {
                const QByteArray line = buffer.left(end);
                // The 2 is the length of CR LF; left in place, it would be found again at position
                // 0 and read as an empty line.
                buffer.remove(0, end + 2);
                lines << QString::fromUtf8(line);
                // The table is looked up for each line, so a test can change an answer while the
                // link is open. Table values go out as written, without an added line break.
                client.write(this->replies.value(line, "ok\r\n"));
            }
        })
    {
    }

    quint16 port() const { return peer.port(); }

    QMap<QByteArray, QByteArray> replies;
    // Whole lines without their CR LF, in order of arrival and across connections. Tests clear the
    // list to drop what an earlier step sent.
    QStringList lines;

private:
    QByteArray buffer;
    // Keep this member last. Its callback uses the table, the lines and the buffer through this,
    // and members are destroyed in reverse order, so the peer goes before the data it writes to.
    LocalTcpPeer peer;
};

class HomeButtonRuntimeTest : public test::RuntimeTest {};

TEST_F(HomeButtonRuntimeTest, SetOnlySendsEachCommandAfterItsDelayAndStopsAtAFailure)
{
    ScriptedPeer first;
    const quint16 closed = test::closedTcpPort();
    // Devices, commands and delays pair up by index: ONE goes to a with delay 0, then TWO to the
    // same device with delay 2.
    auto good = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{
        .name = QStringLiteral("Scene"),
        .devices = {QStringLiteral("a"), QStringLiteral("a")},
        .commands = {QStringLiteral("ONE"), QStringLiteral("TWO")},
        .delayTimes = {0, 2},
    });
    // X2 goes to the device whose port refuses connections. X1 has been sent by then and stays
    // sent; X3 must not follow, although its own device is reachable.
    auto broken = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{
        .name = QStringLiteral("Broken"),
        .devices = {QStringLiteral("a"), QStringLiteral("gone"), QStringLiteral("a")},
        .commands = {QStringLiteral("X1"), QStringLiteral("X2"), QStringLiteral("X3")},
    });
    const auto goodCell = element(good);
    const auto brokenCell = element(broken);
    open({device(QStringLiteral("a"), Protocol::tcp, first.port()), device(QStringLiteral("gone"), Protocol::tcp, closed)},
        {page({goodCell, brokenCell})});

    press(goodCell);
    ASSERT_TRUE(waitUntil([&] { return first.lines.size() == 2; }));
    EXPECT_EQ(first.lines, (QStringList{QStringLiteral("ONE"), QStringLiteral("TWO")}));

    press(brokenCell);
    ASSERT_TRUE(waitUntil([&] { return noticeCount() == 1; }));
    EXPECT_EQ(noticeTexts(), QStringList{QStringLiteral("Failed to connect to 127.0.0.1:%1").arg(closed)});
    EXPECT_TRUE(
        waitUntil([] { return test::findLogged(QStringLiteral("(TouchButtonType.setOnly | Broken) button."), LogLevel::warning).has_value(); }));
    // The position in the message counts from one: X2, at index 1 of three commands, is 2/3.
    EXPECT_TRUE(loggedContaining(QStringLiteral("Aborted: an error occurred while sending command 2/3 for #")));
    // Gives a wrongly sent X3 time to arrive before the exact list is compared.
    test::processEventsFor(200ms);
    EXPECT_EQ(first.lines, (QStringList{QStringLiteral("ONE"), QStringLiteral("TWO"), QStringLiteral("X1")}));
}

TEST_F(HomeButtonRuntimeTest, PressAndReleaseSendTheirOwnCommandsAndTheReleaseWaitsForTheLogin)
{
    test::TelnetServer server;
    if (!server.isRunning())
        GTEST_SKIP() << server.errorText().toStdString();
    TouchDevice telnet = device(QStringLiteral("t"), Protocol::telnet, server.port());
    telnet.username = QStringLiteral("admin");
    telnet.password = QStringLiteral("secret");
    // No release devices are given, yet zoom-stop is expected to be answered by t, the device of
    // the press.
    auto button = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{
        .name = QStringLiteral("Zoom"),
        .mode = SetOnlyTouchButtonMode::pressAndRelease,
        .pressDevices = {QStringLiteral("t")},
        .pressCommands = {QStringLiteral("zoom-in")},
        .releaseCommands = {QStringLiteral("zoom-stop")},
    });
    const auto cell = element(button);
    open({telnet}, {page({cell})});
    // A telnetd login on a busy machine can take longer than the fixture's short limit,
    // and its answer to the press longer than the moment a release grants it.
    test::giveSlowPeersTime();
    // Taken after the call above, so that writing the whole set back keeps the values in force at
    // that point and changes just these two limits.
    Timings timings = Timings::current();
    timings.replyLimit = test::slowMachineLimit;
    timings.releaseReplyGrace = test::slowMachineLimit;
    Timings::set(timings);

    // The release comes while the press is still connecting: it waits and is sent.
    press(cell);
    release(cell);
    // Waiting for the later reply first means that the reply to zoom-in must already be in the log
    // at the next check, with no wait of its own.
    EXPECT_TRUE(waitUntil([&] { return loggedContaining(QStringLiteral("Get response `reply:zoom-stop`")); }, 3 * test::slowMachineLimit));
    EXPECT_TRUE(loggedContaining(QStringLiteral("Get response `reply:zoom-in`")));
    EXPECT_EQ(noticeCount(), 0);
}

TEST_F(HomeButtonRuntimeTest, GetOnlyFillsItsMessageFromTheReplies)
{
    ScriptedPeer peer({{"VOL?", "42"}});
    // Placeholders count from one and follow the commands: $GO1 stands for the empty command,
    // which sends nothing and yields empty text, and $GO2 for the reply to VOL?. The message thus
    // becomes "[] volume 42".
    auto button = std::make_shared<GetOnlyTouchButton>(GetOnlyTouchButton::Options{
        .device = QStringLiteral("a"),
        .name = QStringLiteral("Volume"),
        .message = QStringLiteral("[$GO1] volume $GO2"),
        .commands = {QString(), QStringLiteral("VOL?")},
    });
    auto failing = std::make_shared<GetOnlyTouchButton>(
        GetOnlyTouchButton::Options{.device = QStringLiteral("missing"), .message = QStringLiteral("$GO1"), .commands = {QStringLiteral("Q")}});
    // Without an earlier reply the wait below would hold at once; with it, the wait shows that the
    // failed press clears the old text.
    failing->reply.set(QStringLiteral("old"));
    const auto cell = element(button);
    const auto failingCell = element(failing);
    open({device(QStringLiteral("a"), Protocol::tcp, peer.port())}, {page({cell, failingCell})});

    press(cell);
    ASSERT_TRUE(waitUntil([&] { return button->reply.value().has_value(); }));
    EXPECT_EQ(button->reply.value(), QStringLiteral("[] volume 42"));
    EXPECT_EQ(peer.lines, QStringList{QStringLiteral("VOL?")});

    press(failingCell);
    EXPECT_TRUE(waitUntil([&] { return !failing->reply.value().has_value(); }));
    EXPECT_EQ(noticeTexts(), QStringList{QStringLiteral("Can't send message to an unknown device.")});
}

TEST_F(HomeButtonRuntimeTest, SetAndGetUsesItsSetCommandsInTurnAndSelectsTheStatus)
{
    // The peer keeps no state: GET answers is-off whatever was set. A query of Power therefore
    // gives status 1 even after ON.
    ScriptedPeer peer({{"ON", "done"}, {"OFF", "done"}, {"GET", "is-off"}, {"OTHER?", "b"}});
    auto button = std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButton::Options{
        .device = QStringLiteral("a"),
        .name = QStringLiteral("Power"),
        .setCommands = {QStringLiteral("ON"), QStringLiteral("OFF")},
        .getCommand = QStringLiteral("GET"),
        .expResponses = {QStringLiteral("is-on"), QStringLiteral("is-off")},
    });
    auto other = std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButton::Options{.device = QStringLiteral("a"),
        .getCommand = QStringLiteral("OTHER?"),
        .expResponses = {QStringLiteral("a"), QStringLiteral("b")}});
    const auto cell = element(button);
    open({device(QStringLiteral("a"), Protocol::tcp, peer.port())}, {page({cell, element(other)})});
    // Selecting the page refreshed both buttons: status 1 each.
    ASSERT_TRUE(waitUntil([&] { return button->status.value() == 1 && other->status.value() == 1; }));
    peer.lines.clear();
    // A value that is no index of the expected responses, so a return to 1 proves that pressing
    // the other button had this one queried again.
    other->status.set(-1);

    // Status 1 is the last index: the first set command comes next.
    press(cell);
    ASSERT_TRUE(waitUntil([&] { return other->status.value() == 1; }));
    EXPECT_EQ(peer.lines.mid(0, 2), (QStringList{QStringLiteral("ON"), QStringLiteral("GET")}));
    EXPECT_TRUE(peer.lines.contains(QStringLiteral("OTHER?")));
    EXPECT_EQ(button->status.value(), 1);

    // From status 0 the next set command is the one at index 1, OFF. Status 1 above wrapped round
    // to index 0, ON.
    button->status.set(0);
    peer.lines.clear();
    press(cell);
    ASSERT_TRUE(waitUntil([&] { return peer.lines.size() >= 2; }));
    EXPECT_EQ(peer.lines.first(), QStringLiteral("OFF"));
}

TEST_F(HomeButtonRuntimeTest, ASettlingDeviceIsAskedFirstAndAgainAfterTheSet)
{
    for (const bool alreadySet : {true, false}) {
        SCOPED_TRACE(alreadySet);
        ScriptedPeer peer({{"SET", "ok"}, {"GET", alreadySet ? "on" : "off"}});
        TouchDevice display = device(QStringLiteral("p4"), Protocol::tcp, peer.port());
        // This category makes the press query before it sets; the Power button in the test above
        // sends its set command first.
        display.category = DeviceCategory::dorP4;
        // The answer "on" matches index 0, the state that SET leads to, so the press has nothing
        // to send. The answer "off" matches neither entry, so SET goes out and a second GET
        // follows.
        auto button = std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButton::Options{
            .device = QStringLiteral("p4"),
            .setCommands = {QStringLiteral("SET")},
            .getCommand = QStringLiteral("GET"),
            .expResponses = {QStringLiteral("on"), QStringLiteral(" ")},
        });
        const auto cell = element(button);
        open({display}, {});
        show(page({cell}));
        // The page's refresh has had its answer.
        ASSERT_TRUE(waitUntil([&] { return loggedContaining(QStringLiteral("Get response `%1`").arg(alreadySet ? "on" : "off")); }));
        peer.lines.clear();
        button->status.set(-1);

        press(cell);
        if (alreadySet) {
            ASSERT_TRUE(waitUntil([&] { return button->status.value() == 0; }));
            test::processEventsFor(300ms);
            EXPECT_EQ(peer.lines, QStringList{QStringLiteral("GET")});
        } else {
            ASSERT_TRUE(waitUntil([&] { return peer.lines.size() == 3; }));
            EXPECT_EQ(peer.lines, (QStringList{QStringLiteral("GET"), QStringLiteral("SET"), QStringLiteral("GET")}));
        }
        // Ends this pass's links while its peer still exists; the next pass opens the same device
        // name on a new peer.
        runTask(runtime->releaseAll());
    }
}

TEST_F(HomeButtonRuntimeTest, ASourceThenASinkRoutesTheSinkAndReleasesTheSource)
{
    // Nothing routed to the screen yet.
    ScriptedPeer matrix({{"ROUTE hdmi1", "ok"}, {"WHO", "none"}});
    TouchColor red{QStringLiteral("Red"), 0xffe13b00, 1};
    auto source = std::make_shared<SourceTouchButton>(
        SourceTouchButton::Options{.name = QStringLiteral("PC"), .value = QStringLiteral("hdmi1"), .color = red});
    // $SRC stands for the value of the source: with hdmi1 held, the set command goes out as "ROUTE
    // hdmi1".
    auto sink = std::make_shared<SinkTouchButton>(SinkTouchButton::Options{
        .name = QStringLiteral("Screen"),
        .device = QStringLiteral("mx"),
        .getCommand = QStringLiteral("WHO"),
        .expResponse = QStringLiteral("$SRC "),
        .setCommand = QStringLiteral("ROUTE $SRC"),
        .setNullCommand = QStringLiteral("CLEAR"),
    });
    const auto sourceCell = element(source);
    const auto sinkCell = element(sink);
    open({device(QStringLiteral("mx"), Protocol::tcp, matrix.port())}, {page({sourceCell, sinkCell})});
    ASSERT_TRUE(waitUntil([&] { return matrix.lines == QStringList{QStringLiteral("WHO")}; }));
    // The page's refresh has had its answer.
    ASSERT_TRUE(waitUntil([&] { return loggedContaining(QStringLiteral("Get response `none`")); }));
    matrix.lines.clear();
    // The peer does not act on ROUTE, so the answer that confirms the new route is put in by hand,
    // after the refresh has read "none".
    matrix.replies["WHO"] = "hdmi1";
    clearLights();

    press(sourceCell);
    EXPECT_EQ(runtime->heldSource().button(), source);
    EXPECT_EQ(lights(), QStringList{QStringLiteral("Red")});

    press(sinkCell);
    // Checked without a wait: the press on the sink lets go of the source and turns the light off
    // at once, before the matrix has answered.
    EXPECT_EQ(runtime->heldSource().button(), nullptr);
    EXPECT_EQ(lights().last(), QStringLiteral("off"));
    ASSERT_TRUE(waitUntil([&] { return matrix.lines.size() == 2; }));
    test::processEventsFor(100ms);
    EXPECT_EQ(matrix.lines, (QStringList{QStringLiteral("ROUTE hdmi1"), QStringLiteral("WHO")}));
    // The binding is kept on both sides, the sink's source and the source's set of sinks, so both
    // are checked here and again after the unbind.
    EXPECT_TRUE(sink->source.value().refersTo(source.get()));
    EXPECT_TRUE(source->sinks.value().contains(sink.get()));

    // No source held: the sink is unbound and its unbind command sent.
    matrix.lines.clear();
    press(sinkCell);
    ASSERT_TRUE(waitUntil([&] { return matrix.lines == QStringList{QStringLiteral("CLEAR")}; }));
    EXPECT_TRUE(sink->source.value().isEmpty());
    EXPECT_TRUE(source->sinks.value().isEmpty());
    EXPECT_EQ(noticeCount(), 0);
}

TEST_F(HomeButtonRuntimeTest, AllInOneRunsItsMembersInOrderAndSkipsNestedOnes)
{
    ScriptedPeer peer;
    auto first
        = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.devices = {QStringLiteral("a")}, .commands = {QStringLiteral("FIRST")}});
    auto second
        = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.devices = {QStringLiteral("a")}, .commands = {QStringLiteral("SECOND")}});
    auto nested = std::make_shared<AllInOneTouchButton>(AllInOneTouchButton::Options{.name = QStringLiteral("Inner")});
    auto third
        = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.devices = {QStringLiteral("a")}, .commands = {QStringLiteral("THIRD")}});
    const auto firstCell = element(first);
    const auto secondCell = element(second);
    const auto nestedCell = element(nested);
    const auto emptyCell = element(nullptr);
    // Elements and delays pair up by index. Three lines are expected from six elements: the nested
    // button, the empty cell and the second element for the first button add none.
    auto all = std::make_shared<AllInOneTouchButton>(AllInOneTouchButton::Options{
        .name = QStringLiteral("All"),
        .touchLayoutElements = {firstCell, secondCell, nestedCell, element(third), emptyCell, element(first)},
        .delayTimes = {5, 3, 0, 3, 0, 0},
    });
    const auto allCell = element(all);
    open({device(QStringLiteral("a"), Protocol::tcp, peer.port())}, {page({firstCell, secondCell, allCell})});

    press(allCell);
    ASSERT_TRUE(waitUntil([&] { return peer.lines.size() == 3; }));
    test::processEventsFor(300ms);
    EXPECT_EQ(peer.lines, (QStringList{QStringLiteral("FIRST"), QStringLiteral("SECOND"), QStringLiteral("THIRD")}));
    EXPECT_TRUE(loggedContaining(QStringLiteral("(TouchButtonType.allInOne | Inner): it holds an All in One button."), LogLevel::warning));
}

TEST_F(HomeButtonRuntimeTest, ReleasingTheLinksEndsTheSequencesThatRun)
{
    ScriptedPeer peer;
    // The second command 200 ms after the first; the mark 600 ms after its press.
    auto scene = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.devices = {QStringLiteral("a"), QStringLiteral("a")},
        .commands = {QStringLiteral("ONE"), QStringLiteral("TWO")},
        .delayTimes = {0, 4}});
    // A delay of 4 is 200 ms, so 12 is 600 ms. Pressed after ONE has arrived, this button sends
    // MARK well after TWO would have been due.
    auto mark = std::make_shared<SetOnlyTouchButton>(
        SetOnlyTouchButton::Options{.devices = {QStringLiteral("a")}, .commands = {QStringLiteral("MARK")}, .delayTimes = {12}});
    const auto sceneCell = element(scene);
    const auto markCell = element(mark);
    open({device(QStringLiteral("a"), Protocol::tcp, peer.port())}, {page({sceneCell, markCell})});

    press(sceneCell);
    // The release has to fall between the two commands: ONE has arrived and TWO is still waiting
    // out its delay.
    ASSERT_TRUE(waitUntil([&] { return peer.lines == QStringList{QStringLiteral("ONE")}; }));
    runTask(runtime->releaseAll());
    // A press after the release runs; by its mark the scene would have sent its second command.
    press(markCell);
    ASSERT_TRUE(waitUntil([&] { return peer.lines.contains(QStringLiteral("MARK")); }));
    EXPECT_EQ(peer.lines, (QStringList{QStringLiteral("ONE"), QStringLiteral("MARK")}));
}

TEST_F(HomeButtonRuntimeTest, EditModeRunsNothingButReleasesTheHeldSource)
{
    ScriptedPeer peer;
    auto source = std::make_shared<SourceTouchButton>(SourceTouchButton::Options{.value = QStringLiteral("1")});
    auto button
        = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.devices = {QStringLiteral("a")}, .commands = {QStringLiteral("GO")}});
    const auto sourceCell = element(source);
    const auto cell = element(button);
    open({device(QStringLiteral("a"), Protocol::tcp, peer.port())}, {page({sourceCell, cell})});
    press(sourceCell);
    ASSERT_EQ(runtime->heldSource().button(), source);

    runtime->setEditable(true);
    runtime->followEditMode();
    // Switching to edit mode does not itself drop the held source; the next press does, and that
    // press sends no command.
    EXPECT_EQ(runtime->heldSource().button(), source);
    press(cell);
    EXPECT_EQ(runtime->heldSource().button(), nullptr);
    test::processEventsFor(200ms);
    EXPECT_TRUE(peer.lines.isEmpty());
}

} // namespace
} // namespace panel
