#include "panel_app/modules/transmission/link_read_budget.h"
#include "panel_app/modules/transmission/tcp_client.h"
#include "panel_app/modules/transmission/telnet_client.h"
#include "panel_app/modules/transmission/udp_client.h"
#include "panel_app/utils/logger/log_factory.h"

#include "modules/transmission/link_test_support.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace panel {
namespace {

using namespace std::chrono_literals;
using detail::LinkReadBudget;
using test::CallbackLog;
using test::runTask;
using test::StreamingPeer;
using test::waitUntil;

enum class Kind { tcp, udp, telnet };

struct Flood {
    const char* name;
    Kind kind;
    QByteArray chunk; // what the device sends, over and over
};

void PrintTo(const Flood& c, std::ostream* os)
{
    *os << c.name;
}

int loggedLinesHolding(const QString& part)
{
    int lines = 0;
    for (const OutputEvent& event : LogFactory::memoryOutput()->events()) {
        if (event.lines.join(QLatin1Char('\n')).contains(part))
            ++lines;
    }
    return lines;
}

class LinkFloodTest : public test::AppTest, public testing::WithParamInterface<Flood> {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        LogFactory::init(tempPath());
    }
    void TearDown() override
    {
        client.reset();
        peer.reset();
        runTask(LogFactory::destroy());
        AppTest::TearDown();
    }

    // The client to the flooding device, connected; the device streams from then on.
    void connectToFlood()
    {
        const Flood& c = GetParam();
        if (c.kind == Kind::udp) {
            auto udp = std::make_unique<UdpClient>(Endpoint(QStringLiteral("127.0.0.1"), test::freeUdpPort()));
            log.attachTo(*udp);
            ASSERT_TRUE(runTask(udp->connect()).value_or(ConnectionResult::timeout({})).isOk());
            peer = StreamingPeer::udp(c.chunk, udp->boundPort().value_or(0));
            client = std::move(udp);
            return;
        }
        peer = StreamingPeer::tcp(c.chunk);
        ASSERT_NE(peer->port(), 0);
        const Endpoint endpoint(QStringLiteral("127.0.0.1"), peer->port());
        if (c.kind == Kind::tcp)
            client = std::make_unique<TcpClient>(endpoint);
        else
            client = std::make_unique<TelnetClient>(endpoint, QString(), QString());
        log.attachTo(*client);
        ASSERT_TRUE(runTask(client->connect()).value_or(ConnectionResult::timeout({})).isOk());
    }

    qint64 receivedBytes() const { return log.receivedText().toUtf8().size(); }

    std::unique_ptr<StreamingPeer> peer;
    std::unique_ptr<IClient> client;
    CallbackLog log;
};

TEST_P(LinkFloodTest, ALinkThatKeepsReadingPastItsBudgetIsClosedAndConnectsAgain)
{
    ASSERT_NO_FATAL_FAILURE(connectToFlood());
    // Over its budget three seconds running, then closed by the panel.
    ASSERT_TRUE(waitUntil([&] { return !client->isConnected(); })) << receivedBytes() << " read, " << peer->written() << " written";
    EXPECT_EQ(log.disconnects, 1);
    // What reached the panel's handlers is the budget of those seconds, not
    // what the device sent.
    EXPECT_LE(receivedBytes(), LinkReadBudget::bytesPerWindow * LinkReadBudget::windowsOverBeforeClose);
    EXPECT_GT(peer->written(), LinkReadBudget::bytesPerWindow * LinkReadBudget::windowsOverBeforeClose);
    EXPECT_EQ(loggedLinesHolding(QStringLiteral("read more than %1 bytes a second for %2 s running")
                                     .arg(LinkReadBudget::bytesPerWindow)
                                     .arg(LinkReadBudget::windowsOverBeforeClose)),
        1);

    // The next command's connect opens the link again.
    ASSERT_TRUE(runTask(client->connect()).value_or(ConnectionResult::timeout({})).isOk());
    EXPECT_TRUE(client->isConnected());
}

INSTANTIATE_TEST_SUITE_P(Devices, LinkFloodTest,
    testing::Values(Flood{"TcpStream", Kind::tcp, QByteArray(16 * 1024, 'x')},
        // A datagram a tenth of a budget: ten of them a second are the device's whole share.
        Flood{"UdpStream", Kind::udp, QByteArray(LinkReadBudget::bytesPerWindow / 10, 'x')},
        // Negotiation alone, never read back: IAC WILL and IAC DO of options the panel refuses.
        Flood{"TelnetNegotiation", Kind::telnet, QByteArray("\xff\xfb\x18\xff\xfd\x18\xff\xfb\x20\xff\xfd\x20").repeated(1024)},
        Flood{"TelnetText", Kind::telnet, QByteArray(16 * 1024, 'x')}),
    [](const testing::TestParamInfo<Flood>& param) { return param.param.name; });

} // namespace
} // namespace panel
