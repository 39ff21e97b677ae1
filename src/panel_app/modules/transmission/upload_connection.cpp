#include "panel_app/modules/transmission/upload_connection.h"

#include "panel_app/modules/transmission/link_wakeup.h"

#include <QEvent>

#include <cerrno>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace panel {

namespace {

// A non-blocking stream socket that no child process inherits and whose
// writes to a panel that went away are an error of the upload, not a
// signal that ends the designer. Linux says all this when the socket is
// made; other systems (macOS) need a call for each.
int openStreamSocket()
{
#if defined(SOCK_NONBLOCK) && defined(SOCK_CLOEXEC)
    return ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
#else
    const int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
    if (descriptor < 0)
        return descriptor;
    const int on = 1;
    if (::fcntl(descriptor, F_SETFD, FD_CLOEXEC) != 0 || ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK) != 0
        || ::setsockopt(descriptor, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on) != 0) {
        const int failure = errno;
        ::close(descriptor);
        errno = failure;
        return -1;
    }
    return descriptor;
#endif
}

#if defined(MSG_NOSIGNAL)
constexpr int sendFlags = MSG_NOSIGNAL;
#else
constexpr int sendFlags = 0; // SO_NOSIGPIPE, set when the socket is made
#endif

} // namespace

UploadConnection::WritableNotifier::WritableNotifier(int descriptor, detail::LinkWakeup& wakeup)
    : QSocketNotifier(descriptor, QSocketNotifier::Write)
    , m_wakeup(wakeup)
{
    setEnabled(false);
}

bool UploadConnection::WritableNotifier::event(QEvent* event)
{
    if (event->type() != QEvent::SockAct)
        return QSocketNotifier::event(event);
    // The system says "writable" for as long as it takes bytes: once is enough.
    setEnabled(false);
    m_wakeup.notify();
    return true;
}

UploadConnection::UploadConnection(detail::LinkWakeup& wakeup)
    : m_wakeup(wakeup)
{
}

UploadConnection::~UploadConnection()
{
    close();
}

void UploadConnection::close()
{
    // The notifier goes before its descriptor.
    m_writable.reset();
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

std::optional<OsError> UploadConnection::open(const QHostAddress& address, quint16 port)
{
    close();
    bool isIpv4 = false;
    const quint32 host = address.toIPv4Address(&isIpv4);
    if (!isIpv4)
        return OsError::fromCode(EAFNOSUPPORT);
    m_descriptor = openStreamSocket();
    if (m_descriptor < 0)
        return OsError::fromCode(errno);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(host);
    // Interrupted, the connection still goes on in the background.
    if (::connect(m_descriptor, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS && errno != EINTR) {
        const OsError failure = OsError::fromCode(errno);
        close();
        return failure;
    }
    m_writable.emplace(m_descriptor, m_wakeup);
    return std::nullopt;
}

std::optional<OsError> UploadConnection::error() const
{
    if (m_descriptor < 0)
        return OsError::fromCode(ENOTCONN);
    int code = 0;
    socklen_t length = sizeof code;
    if (::getsockopt(m_descriptor, SOL_SOCKET, SO_ERROR, &code, &length) != 0)
        code = errno;
    if (code != 0)
        return OsError::fromCode(code);
    return std::nullopt;
}

UploadConnection::Written UploadConnection::write(const char* data, qsizetype size)
{
    if (m_descriptor < 0)
        return {.error = OsError::fromCode(ENOTCONN)};
    Written written;
    while (written.taken < size) {
        const ssize_t taken = ::send(m_descriptor, data + written.taken, static_cast<size_t>(size - written.taken), sendFlags);
        if (taken > 0) {
            written.taken += taken;
            continue;
        }
        if (taken == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            written.error = OsError::fromCode(errno);
        break;
    }
    return written;
}

void UploadConnection::watchWritable()
{
    if (m_writable)
        m_writable->setEnabled(true);
    else
        m_wakeup.notify();
}

} // namespace panel
