#pragma once

#include <QByteArray>

#include <atomic>
#include <memory>
#include <thread>

namespace panel::test {

// A device stand-in that sends without end, on a thread of its own so that
// it streams as fast as the system takes it, whatever the test's loop does.
// TCP: it listens on a loopback port and writes `chunk` over and over to
// each connection, reading nothing, until that connection ends; then it
// takes the next. UDP: it sends `chunk` as one datagram after the other
// from a loopback socket to `targetPort`.
class StreamingPeer {
public:
    static std::unique_ptr<StreamingPeer> tcp(QByteArray chunk);
    static std::unique_ptr<StreamingPeer> udp(QByteArray chunk, quint16 targetPort);
    ~StreamingPeer();
    StreamingPeer(const StreamingPeer&) = delete;
    StreamingPeer& operator=(const StreamingPeer&) = delete;

    // TCP: the port it listens on (0 when it could not).
    quint16 port() const { return m_port; }
    qint64 written() const { return m_written; }
    int connections() const { return m_connections; }

private:
    StreamingPeer() = default;
    void streamTcp();
    void streamUdp(quint16 targetPort);

    QByteArray m_chunk;
    int m_fd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_written{0};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

} // namespace panel::test
