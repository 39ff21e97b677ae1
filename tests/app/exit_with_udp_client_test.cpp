// A process that ends while a panel's UDP device client is still open: the
// exit handlers close it, and nothing they reach may already be gone (the
// sanitizer tree reports any read of freed memory as a failed exit).
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/views/home/runtime/links/device_client_pool.h"
#include "panel_app/views/home/runtime/links/device_links.h"

#include "support/local_peers.h"
#include "views/home/home_test.h"

#include <cstdlib>

namespace panel {
namespace {

using UdpClientAtExitTest = test::HomeTest;

TEST_F(UdpClientAtExitTest, TheProcessEndsCleanlyWithTheClientAlive)
{
    // A fresh process of this test alone, not a fork of this one with its threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test::LocalUdpPeer peer(test::LocalUdpPeer::answer("OK"));
            open({device(QStringLiteral("amp"), Protocol::udp, peer.port())});
            DeviceLinks& links = home->links();
            const auto outcome
                = test::runTask(links.send(QStringLiteral("amp"), {.tag = QStringLiteral("[#probe]"), .command = QStringLiteral("PING")}));
            // Ended as a program ends: exit handlers and static destructors run,
            // the state container still holding the controller and its client.
            std::exit(outcome && !outcome->failed && home->links().deviceClients()->size() == 1 ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace panel
