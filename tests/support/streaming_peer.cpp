/*
 * Pushes one block of bytes at a receiver from a background thread until the object is destroyed.
 * The factory functions open the socket on the caller's thread and start the background thread
 * only when that worked. Block, descriptor and port are set before the thread starts and stay
 * unchanged while it runs; the stop flag and the counters, which both sides touch meanwhile, are
 * atomic.
 */
#include "support/streaming_peer.h"

#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace panel::test {

std::unique_ptr<StreamingPeer> StreamingPeer::tcp(QByteArray chunk)
{
    std::unique_ptr<StreamingPeer> peer(new StreamingPeer);
    peer->m_chunk = std::move(chunk);
    peer->m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The zeroed address asks for port 0, so the system picks a free one and getsockname reads it
    // back. After a failure the peer has port 0 and no thread, and its destructor closes the
    // socket if there is one.
    if (peer->m_fd < 0 || ::bind(peer->m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(peer->m_fd, 4) != 0
        || ::getsockname(peer->m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return peer;
    peer->m_port = ntohs(address.sin_port);
    peer->m_thread = std::thread([raw = peer.get()] { raw->streamTcp(); });
    return peer;
}

std::unique_ptr<StreamingPeer> StreamingPeer::udp(QByteArray chunk, quint16 targetPort)
{
    std::unique_ptr<StreamingPeer> peer(new StreamingPeer);
    peer->m_chunk = std::move(chunk);
    peer->m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (peer->m_fd >= 0)
        peer->m_thread = std::thread([raw = peer.get(), targetPort] { raw->streamUdp(targetPort); });
    return peer;
}

StreamingPeer::~StreamingPeer()
{
    // The thread uses the descriptor until it ends, so the order is stop, join, close.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

void StreamingPeer::streamTcp()
{
    while (!m_stop) {
        pollfd waiting{m_fd, POLLIN, 0};
        // Waiting at most 50 ms at a time lets the loop notice the stop flag when nobody connects.
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int connection = ::accept(m_fd, nullptr, nullptr);
        if (connection < 0)
            continue;
        ++m_connections;
        // Sends give up now and then, so that the stop flag is seen.
        const timeval limit{0, 50 * 1000};
        ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
        while (!m_stop) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE
            // could end the test process.
            const ssize_t sent = ::send(connection, m_chunk.constData(), static_cast<size_t>(m_chunk.size()), MSG_NOSIGNAL);
            if (sent > 0)
                m_written += sent;
            else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                break;
        }
        ::close(connection);
    }
}

void StreamingPeer::streamUdp(quint16 targetPort)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    target.sin_port = htons(targetPort);
    while (!m_stop) {
        const ssize_t sent
            = ::sendto(m_fd, m_chunk.constData(), static_cast<size_t>(m_chunk.size()), 0, reinterpret_cast<sockaddr*>(&target), sizeof(target));
        // A failed send is not counted, and the loop just tries again.
        if (sent > 0)
            m_written += sent;
    }
}

} // namespace panel::test
