/*
 * Times how soon the panel takes a file that was announced to it over UDP. A datagram goes to the
 * panel's port, and the wait ends when the accept timer's log line appears, which must be at least
 * the configured second later.
 */
#include "modules/transmission/transfer_test.h"

#include "panel_app/modules/transmission/udp_search_server.h"
#include "panel_app/platform/core/timings.h"
#include "support/wait.h"

#include <QElapsedTimer>

namespace panel::test {
namespace {

class TransferAcceptTimerTest : public TransferTest {
protected:
    int timerLines() const
    {
        return static_cast<int>(std::count_if(logLines.cbegin(), logLines.cend(),
            [](const QString& line) { return line.contains(QStringLiteral("UdpSearchServer Timer")); }));
    }
};

TEST_F(TransferAcceptTimerTest, AnAnnouncedFileIsNeverTakenBeforeItsTime)
{
    Timings timings = Timings::current();
    timings.acceptTimeout = 1000ms;
    Timings::set(timings);
    ASSERT_TRUE(UdpSearchServer::getInstance().openBroadcastSocketServer());
    DatagramCatcher designerEnd(designerPort);
    // A coarse timer lands on a rounded moment, early about every other
    // time: a few rounds show it.
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        QElapsedTimer clock;
        // Started before the send, so the measured time covers the timer's whole wait and delivery
        // can only lengthen it.
        clock.start();
        designerEnd.sendTo(panelPort, "Tavela:file_name_a.orvane_10");
        // The log is not cleared between rounds, so round 3 waits for a total of three lines.
        ASSERT_TRUE(waitUntil([&] { return timerLines() == round; }, 3000ms));
        EXPECT_GE(clock.elapsed(), 1000);
    }
}

} // namespace
} // namespace panel::test
