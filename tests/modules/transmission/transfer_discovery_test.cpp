/*
 * Runs the designer's search client and the panel's search server against each other in one
 * process, over real UDP sockets. The client side is checked for listing panels, marking them
 * offline, recovering from a taken port and settling typed addresses; the server side for the
 * notice that precedes receiving a file. Since answers, verdicts and timers arrive through the
 * event loop, the tests wait for a state with waitUntil, and let time pass with processEventsFor
 * where something must not happen.
 */
#include "modules/transmission/transfer_test.h"

#include "panel_app/modules/transmission/tcp_up_load_client.h"
#include "panel_app/modules/transmission/udp_search_client.h"
#include "panel_app/modules/transmission/udp_search_server.h"
#include "panel_app/platform/settings.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/views/components/dialog/transfer_management_dialog_logic.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "support/wait.h"

#include <QLabel>

namespace panel::test {
namespace {

class TransferDiscoveryTest : public TransferTest {
protected:
    UdpSearchClient& client() { return UdpSearchClient::getInstance(); }
    UdpSearchServer& server() { return UdpSearchServer::getInstance(); }

    // The message of the dialog on top, or empty.
    QString topMessage() const
    {
        const QList<OverlayHandle> entries = host->entries();
        if (entries.isEmpty() || !entries.last().widget())
            return {};
        auto* label = entries.last().widget()->findChild<QLabel*>(QStringLiteral("dialog-message"));
        return label ? label->text() : QString();
    }
    int acceptStatuses(const DatagramCatcher& designerEnd) const
    {
        return static_cast<int>(designerEnd.texts().count(QStringLiteral("Tavela:accept_status_true")));
    }
};

TEST_F(TransferDiscoveryTest, APanelIsListedOnceTurnsOfflineWhenSilentAndOnlineWhenItAnswersAgain)
{
    ASSERT_TRUE(server().openBroadcastSocketServer());
    client().sendSearchMsg();
    ASSERT_TRUE(waitUntil([&] { return client().deviceList().size() == 1; }));
    // The record is held by pointer: status and lastTime read through it below follow the client's
    // later updates without another lookup.
    const UdpSearchClient::Record panel = client().deviceList().first();
    EXPECT_EQ(panel->status, DeviceTransferStatus::online);
    // Repeated answers update the one row in place.
    const qint64 first = panel->lastTime;
    // sendSearchMsg was called once, so a later lastTime means that the client repeats the search
    // by itself.
    ASSERT_TRUE(waitUntil([&] { return panel->lastTime > first; }));
    EXPECT_EQ(client().deviceList().size(), 1);

    server().closeBroadcastSocket();
    // Closing the server silences the panel. The row changes to offline but stays in the list, so
    // the same record can turn online again.
    ASSERT_TRUE(waitUntil([&] { return panel->status == DeviceTransferStatus::offline; }));
    EXPECT_EQ(client().deviceList().size(), 1);
    ASSERT_TRUE(server().openBroadcastSocketServer());
    ASSERT_TRUE(waitUntil([&] { return panel->status == DeviceTransferStatus::online; }));
}

TEST_F(TransferDiscoveryTest, DiscoverySurvivesAFailedBindAndOpensAtALaterTick)
{
    // Held without address reuse, the designer's port can't be bound.
    auto blocker = std::make_unique<QUdpSocket>();
    ASSERT_TRUE(blocker->bind(QHostAddress::AnyIPv4, designerPort, QAbstractSocket::DontShareAddress));
    client().sendSearchMsg();
    ASSERT_TRUE(waitUntil([&] { return logged(QStringLiteral("UdpSearchClient:Unable to open connection:%1. ").arg(designerPort)); }));
    // While the blocker holds the port the client stays searching though not open; that state is
    // what lets a later tick try again.
    processEventsFor(250ms);
    EXPECT_FALSE(client().isOpen());
    EXPECT_TRUE(client().isSearching());
    blocker.reset();
    ASSERT_TRUE(server().openBroadcastSocketServer());
    ASSERT_TRUE(waitUntil([&] { return client().deviceList().size() == 1; }));
}

TEST_F(TransferDiscoveryTest, ATypedAddressNobodyAnswersIsGivenUpWithAnAlert)
{
    // False means the address isn't settled yet: it is kept in addedAddresses, and the verdict
    // comes later as an alert.
    EXPECT_FALSE(client().addDevice(QStringLiteral("127.0.0.9")));
    EXPECT_TRUE(client().addedAddresses().contains(QStringLiteral("127.0.0.9")));
    ASSERT_TRUE(waitUntil([&] { return topMessage() == QStringLiteral("Device address 127.0.0.9 cannot be searched."); }));
    EXPECT_TRUE(client().addedAddresses().isEmpty());
}

TEST_F(TransferDiscoveryTest, ClosingBeforeTheVerdictShowsNoAlertAndSendsNothingMore)
{
    EXPECT_FALSE(client().addDevice(QStringLiteral("127.0.0.9")));
    client().sendSearchMsg();
    client().closeBroadcastSocket();
    // Bound after the close: a search sent earlier found no socket here, so anything caught would
    // come from a closed client.
    DatagramCatcher panelEnd(panelPort);
    processEventsFor(450ms);
    EXPECT_TRUE(host->entries().isEmpty());
    EXPECT_FALSE(client().isOpen());
    EXPECT_FALSE(client().isSearching());
    EXPECT_TRUE(panelEnd.received().isEmpty());
}

struct TypedAddress {
    const char* address;
    const char* alert;
};

void PrintTo(const TypedAddress& c, std::ostream* os)
{
    *os << testing::PrintToString(std::string(c.address));
}

// WithParamInterface adds the parameter without a second testing::Test base, which TestWithParam
// would bring in beside the one from TransferDiscoveryTest.
class TransferTypedAddressTest : public TransferDiscoveryTest, public testing::WithParamInterface<TypedAddress> {};

TEST_P(TransferTypedAddressTest, EndsAtOnceWithItsAlert)
{
    ASSERT_TRUE(server().openBroadcastSocketServer());
    client().handleResponseData(QStringLiteral("Tavela:Info_{\"ip\":\"127.0.0.1\"}"), QStringLiteral("127.0.0.1"));
    // True means settled at once: the alert is already on top when the call returns, and no
    // address is left waiting.
    EXPECT_TRUE(client().addDevice(QString::fromUtf8(GetParam().address)));
    EXPECT_EQ(topMessage(), QString::fromUtf8(GetParam().alert));
    EXPECT_TRUE(client().addedAddresses().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Addresses, TransferTypedAddressTest,
    testing::Values(TypedAddress{"192.168.1.300", "Invalid address format."}, TypedAddress{"1.2.3", "Invalid address format."},
        TypedAddress{"127.0.0.1", "The current network address already exists\xef\xbc\x81"},
        TypedAddress{"127.0.0.01", "The current network address already exists\xef\xbc\x81"}));

TEST_F(TransferDiscoveryTest, AReplacedNoticeIsNotAcceptedAndTheLatestAcceptsOnceByItself)
{
    ASSERT_TRUE(server().openBroadcastSocketServer());
    DatagramCatcher designerEnd(designerPort);
    designerEnd.sendTo(panelPort, "Tavela:file_name_first.orvane_10");
    ASSERT_TRUE(waitUntil([&] { return server().noticeShowing(); }));
    ASSERT_EQ(host->entries().size(), 1);
    const OverlayHandle first = host->entries().first();
    designerEnd.sendTo(panelPort, "Tavela:file_name_<b>second<b>.orvane_20");
    // noticeShowing alone was true before the second text arrived; the closed first handle proves
    // that the notice was replaced.
    ASSERT_TRUE(waitUntil([&] { return server().noticeShowing() && !first.isOpen(); }));
    EXPECT_EQ(host->entries().size(), 1);
    // The name is shown as plain text.
    EXPECT_EQ(topMessage(), QStringLiteral("Do you want to receive <b>second<b>.orvane from 127.0.0.1 as the default configuration file\uFF1F"));

    // Nobody presses a button here, so the status comes from the notice's timer.
    ASSERT_TRUE(waitUntil([&] { return acceptStatuses(designerEnd) == 1; }));
    // Leaves time for a second status, such as one from the replaced notice's timer, before the
    // count is taken again.
    processEventsFor(500ms);
    EXPECT_EQ(acceptStatuses(designerEnd), 1);
    EXPECT_FALSE(server().noticeShowing());
    // Accepting has prepared a reception for the second file, under its name as announced, markup
    // characters included.
    EXPECT_EQ(TcpUpLoadClient::getInstance().reception()->request().target, storage->internal() + QStringLiteral("/<b>second<b>.orvane"));
}

TEST_F(TransferDiscoveryTest, TheNoticesButtonAcceptsOnceAndTheTimerThenDoesNothing)
{
    ASSERT_TRUE(server().openBroadcastSocketServer());
    DatagramCatcher designerEnd(designerPort);
    designerEnd.sendTo(panelPort, "Tavela:file_name_a.orvane_10");
    ASSERT_TRUE(waitUntil([&] { return server().noticeShowing(); }));
    ASSERT_EQ(host->entries().size(), 1);
    auto* confirm = host->entries().first().widget()->findChild<ButtonBase*>(QStringLiteral("dialog-close"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->text(), QStringLiteral("Confirm"));
    confirm->click();
    ASSERT_TRUE(waitUntil([&] { return acceptStatuses(designerEnd) == 1; }));
    EXPECT_TRUE(logged(QStringLiteral("UdpSearchServer noticeAcceptFile")));
    // Time for the notice's timer to act: neither a second status nor its log line may appear.
    processEventsFor(500ms);
    EXPECT_EQ(acceptStatuses(designerEnd), 1);
    EXPECT_FALSE(logged(QStringLiteral("UdpSearchServer Timer")));
}

TEST_F(TransferDiscoveryTest, TheTimerClosesOnlyItsNoticeAndLeavesWhatLiesAbove)
{
    ASSERT_TRUE(server().openBroadcastSocketServer());
    DatagramCatcher designerEnd(designerPort);
    designerEnd.sendTo(panelPort, "Tavela:file_name_a.orvane_10");
    ASSERT_TRUE(waitUntil([&] { return server().noticeShowing(); }));
    int otherClosed = 0;
    // Opened above the notice. If the timer closed whatever is on top rather than its own notice,
    // this alert would go and otherClosed would become 1.
    const OverlayHandle other = UiDialog::alert(QStringLiteral("Install the network helper?"), {.onClose = [&] { ++otherClosed; }});
    ASSERT_TRUE(waitUntil([&] { return acceptStatuses(designerEnd) == 1; }));
    EXPECT_TRUE(other.isOpen());
    EXPECT_EQ(otherClosed, 0);
    EXPECT_FALSE(server().noticeShowing());
}

// Broadcast needs the harness's private network namespace.
class TransferNetnsTest : public TransferTest {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariable("VELMORA_TEST_NETNS") != QLatin1String("1"))
            GTEST_SKIP() << "broadcast runs only inside the private network namespace (run_in_netns.sh)";
        TransferTest::SetUp();
        // The product's broadcast address, which the namespace routes to its loopback.
        qunsetenv("VELMORA_BROADCAST");
        // The order matters: the variable goes first, the settings are read again without it, and
        // the client instance is reset after that.
        Settings::reload();
        UdpSearchClient::resetInstance();
    }
};

TEST_F(TransferNetnsTest, ABroadcastSearchFindsThePanel)
{
    ASSERT_TRUE(UdpSearchServer::getInstance().openBroadcastSocketServer());
    // No address is given, so the panel can be found by broadcast alone.
    UdpSearchClient::getInstance().sendSearchMsg();
    ASSERT_TRUE(waitUntil([&] { return UdpSearchClient::getInstance().deviceList().size() == 1; }));
    EXPECT_EQ(UdpSearchClient::getInstance().deviceList().first()->ip, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(logged(QStringLiteral("-onData:Tavela:Info_")));
}

} // namespace
} // namespace panel::test
