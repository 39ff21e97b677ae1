#include "modules/transmission/transfer_test.h"

#include "panel_app/modules/transmission/tcp_up_load_client.h"
#include "panel_app/platform/core/timings.h"
#include "support/wait.h"

#include <QCoroTask>

#include <malloc.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace panel::test {
namespace {

// A panel's transfer port that takes every connection into the system's
// queue and never reads: each upload stays open, waiting for room, for as
// long as the test wants. Nothing of it is in this process's heap.
class ListenerThatNeverReads {
public:
    explicit ListenerThatNeverReads(quint16 port)
    {
        m_descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt(m_descriptor, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // Small windows: the system holds little of each upload.
        const int room = 4096;
        ::setsockopt(m_descriptor, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(port);
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_listening = ::bind(m_descriptor, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0 && ::listen(m_descriptor, 1024) == 0;
    }
    ~ListenerThatNeverReads() { close(); }

    bool isListening() const { return m_listening; }
    // The connections still queued are reset.
    void close()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = -1;
    }

private:
    int m_descriptor = -1;
    bool m_listening = false;
};

QCoro::Task<> countWhenEnded(QCoro::Task<bool> upload, int* ended, int* failed = nullptr)
{
    const bool sent = co_await std::move(upload);
    ++*ended;
    if (failed && !sent)
        ++*failed;
}

using TransferUploadConnectionTest = TransferTest;

// A site's upgrade keeps hundreds of uploads open at once, each waiting for
// its panel to take more: what each of them holds meanwhile is the
// designer's memory per panel.
TEST_F(TransferUploadConnectionTest, AnUploadWaitingForItsPanelHoldsUnderThreeKiB)
{
    constexpr int uploads = 128;
    ListenerThatNeverReads panels(transferPort);
    ASSERT_TRUE(panels.isListening());
    auto record = std::make_shared<UdpSearchResponseEntity>();
    record->ip = QStringLiteral("127.0.0.1");
    // One shared copy of the file for every upload, as an announcement has.
    const QByteArray bytes(4 * 1024 * 1024, 'x');
    TcpUpLoadClient& client = TcpUpLoadClient::getInstance();
    processEventsFor(std::chrono::milliseconds(0));

    malloc_trim(0);
    const std::size_t before = mallinfo2().uordblks;
    std::vector<QCoro::Task<>> running;
    int ended = 0;
    int failed = 0;
    for (int i = 0; i < uploads; ++i)
        running.push_back(countWhenEnded(client.uploadTouchFile(QStringLiteral("site.orvane"), bytes, record), &ended, &failed));
    // Every connection is open once its upload names the file.
    ASSERT_TRUE(waitUntil([&] { return logLines.filter(QStringLiteral("filebytes:")).size() == uploads; }));
    const std::size_t during = mallinfo2().uordblks;
    EXPECT_EQ(ended, 0);
    // With the log lines it writes meanwhile.
    EXPECT_LT((during - before) / uploads, 3072U);

    // Their panels gone, every upload ends as failed.
    panels.close();
    ASSERT_TRUE(waitUntil([&] { return ended == uploads; }));
    EXPECT_EQ(failed, uploads);
    EXPECT_TRUE(logged(QStringLiteral("File uploaded failed")));
}

TEST_F(TransferUploadConnectionTest, AnUploadWhosePanelStopsTakingFailsAfterTheAttemptLimit)
{
    Timings timings = Timings::current();
    timings.linkConnectAttempt = std::chrono::milliseconds(300);
    Timings::set(timings);
    ListenerThatNeverReads panel(transferPort);
    ASSERT_TRUE(panel.isListening());
    auto record = std::make_shared<UdpSearchResponseEntity>();
    record->ip = QStringLiteral("127.0.0.1");
    int ended = 0;
    QCoro::Task<> upload
        = countWhenEnded(TcpUpLoadClient::getInstance().uploadTouchFile(QStringLiteral("site.orvane"), QByteArray(4 * 1024 * 1024, 'x'), record),
            &ended);
    ASSERT_TRUE(waitUntil([&] { return ended == 1; }));
    EXPECT_TRUE(logged(QStringLiteral("File uploaded failed")));
    EXPECT_TRUE(logged(QStringLiteral("Connection timed out")));
    EXPECT_FALSE(logged(QStringLiteral("File uploaded with size")));
}

} // namespace
} // namespace panel::test
