/*
 * Runs one Telnet link over a TCP socket, with libtelnet parsing the protocol between the two.
 * Incoming bytes pass a read budget, go through libtelnet in pieces, and come back through its
 * event callback, which only records them; the read step then hands them to the data handler, or
 * queues them until there is one. Outgoing text takes the reverse way: libtelnet encodes it and
 * its send event writes to the socket. Ending the link from this side drops the handlers before
 * the socket is touched, so the socket's own signals report nothing back.
 */
#include "panel_app/modules/transmission/telnet_connection.h"

#include "panel_app/utils/logger/logger.h"

#include <QNetworkProxy>
#include <QTimer>

#include <cstddef>
#include <libtelnet.h>

namespace panel::detail {

namespace {

// Each row gives the option, this side's stance and the device's: the panel won't echo or suppress
// go-ahead itself, but agrees to the device doing so. The -1 row ends the table for libtelnet.
const telnet_telopt_t supportedOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WONT, TELNET_DO},
    {-1, 0, 0},
};

// The most the socket holds read but not yet handled.
constexpr qint64 maxReadChunk = 64 * 1024;

} // namespace

TelnetConnection::TelnetConnection()
    : m_telnet(telnet_init(supportedOptions, &TelnetConnection::handleEvent, 0, this))
{
    // Straight to the device: a proxy of the system's settings would stand
    // between them, and asking for one costs half a millisecond a connect.
    m_socket.setProxy(QNetworkProxy::NoProxy);
    // A paused connection leaves the rest of a stream with the system.
    m_socket.setReadBufferSize(maxReadChunk);
    connect(&m_socket, &QIODevice::readyRead, this, &TelnetConnection::readAvailable);
    connect(&m_socket, &QAbstractSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::ConnectedState)
            m_wasOpen = true;
        if (onStateChanged)
            onStateChanged();
    });
    connect(&m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A hang-up by the device is no error here: the disconnected signal follows and reports it
        // through onClosed.
        if (error == QAbstractSocket::RemoteHostClosedError)
            return;
        // Kept even when nobody is told: before the link has opened, connectTelnet polls
        // lastError() instead of getting onError.
        m_lastError = SocketException::fromSocket(m_socket, m_host, m_port);
        if (m_wasOpen && onError)
            onError(*m_lastError);
    });
    connect(&m_socket, &QAbstractSocket::disconnected, this, [this] {
        // A copy: the handler may end the connection, and drop itself.
        if (const auto handler = onClosed)
            handler();
    });
}

TelnetConnection::~TelnetConnection()
{
    // The handlers go first, as abort() emits signals that would otherwise run them during
    // destruction.
    dropHandlers();
    m_socket.abort();
    telnet_free(m_telnet);
}

void TelnetConnection::dropHandlers()
{
    // This also cuts readyRead, so a connection whose handlers were dropped reads nothing more.
    m_socket.disconnect(this);
    onError = nullptr;
    onClosed = nullptr;
    onStateChanged = nullptr;
    m_dataHandler = nullptr;
}

void TelnetConnection::open(const QString& host, quint16 port)
{
    m_host = host;
    m_port = port;
    m_socket.connectToHost(host, port);
}

void TelnetConnection::setDataHandler(std::function<void(const QByteArray&)> handler)
{
    m_dataHandler = std::move(handler);
    // Queued rather than called directly, because connectTelnet sets its connected and loggedIn
    // flags only after this call, and the receiver depends on them.
    if (!m_queued.isEmpty())
        QMetaObject::invokeMethod(this, &TelnetConnection::deliverQueued, Qt::QueuedConnection);
}

void TelnetConnection::deliverQueued()
{
    // The handler is looked up again for each chunk, since a chunk may make the client end the
    // link and clear it. The local copy keeps the running function alive meanwhile.
    while (!m_queued.isEmpty() && m_dataHandler) {
        const auto handler = m_dataHandler;
        handler(m_queued.takeFirst());
    }
}

std::optional<Endpoint> TelnetConnection::localEndpoint() const
{
    if (m_socket.state() != QAbstractSocket::ConnectedState)
        return std::nullopt;
    return Endpoint(m_socket.localAddress().toString(), m_socket.localPort());
}

// Returns true while the budget of the current window is used up, and sees to it that reading
// resumes. The timer is needed because a full read buffer brings no further readyRead.
bool TelnetConnection::pauseWhileSpent()
{
    const LinkReadBudget::Clock::time_point now = LinkReadBudget::Clock::now();
    if (!m_readBudget.spent(now))
        return false;
    // One timer is enough, however many readyRead signals arrive during the pause.
    if (!m_readResumeDue) {
        m_readResumeDue = true;
        // Rounded up and one more, so that the timer fires past the window's end: 3.2 ms left
        // gives 4 + 1 = 5 ms.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(m_readBudget.windowEnd() - now) + std::chrono::milliseconds(1);
        QTimer::singleShot(wait, this, [this] {
            m_readResumeDue = false;
            readAvailable();
        });
    }
    return true;
}

void TelnetConnection::readAvailable()
{
    if (pauseWhileSpent())
        return;
    const QByteArray bytes = m_socket.readAll();
    if (bytes.isEmpty())
        return;
    // The budget may grant less than was read; the bytes past its grant are dropped, having
    // already left the socket.
    const qint64 taken = m_readBudget.take(bytes.size());
    receiveProtocol(QByteArrayView(bytes).first(taken));
    // Handed over only now that libtelnet is out of its callback: the
    // handlers may end the connection.
    const QByteArray data = std::exchange(m_received, {});
    const std::optional<SocketException> protocolError = std::exchange(m_protocolError, std::nullopt);
    if (!data.isEmpty()) {
        // While older chunks still wait in the queue a new one joins them, or it would overtake
        // them.
        if (m_dataHandler && m_queued.isEmpty()) {
            const auto handler = m_dataHandler;
            handler(data);
        } else {
            m_queued << data;
        }
    }
    if (protocolError && onError) {
        const auto handler = onError;
        handler(*protocolError);
    }
    // A handler may have ended the link just now, and then there is nothing left to judge or
    // close.
    if (m_socket.state() != QAbstractSocket::ConnectedState)
        return;
    const QString where = m_host + QLatin1Char(':') + QString::number(m_port);
    // Checked after the hand-over, so text that came ahead of the compression still reaches the
    // client.
    if (m_compressionStarted) {
        Log::warning(QStringLiteral("The Telnet device at %1 sent compressed data, which the panel never asked for: the link is closed; "
                                    "it connects again when it is next used.")
                         .arg(where));
        closeForReading();
        return;
    }
    if (!m_readBudget.exhausted()) {
        if (const std::optional<qint64> dropped = m_readBudget.takeEndedRun())
            Log::warning(QStringLiteral("The link to %1 read more than %2 bytes a second: %3 bytes were dropped.")
                             .arg(where)
                             .arg(LinkReadBudget::bytesPerWindow)
                             .arg(*dropped));
        return;
    }
    Log::warning(QStringLiteral("The link to %1 read more than %2 bytes a second for %3 s running: %4 bytes were dropped and the link is closed; "
                                "it connects again when it is next used.")
                     .arg(where)
                     .arg(LinkReadBudget::bytesPerWindow)
                     .arg(LinkReadBudget::windowsOverBeforeClose)
                     .arg(m_readBudget.droppedInRun()));
    m_readBudget = LinkReadBudget();
    closeForReading();
}

void TelnetConnection::receiveProtocol(QByteArrayView bytes)
{
    // libtelnet inflates what follows a subnegotiation that starts
    // compression (COMPRESS2) within the same call, before it reports it:
    // each call ends at the end of a subnegotiation (IAC SE, or a byte
    // pair that looks like one), so that nothing after it is inflated.
    constexpr char iac = static_cast<char>(TELNET_IAC);
    constexpr char se = static_cast<char>(TELNET_SE);
    while (!bytes.isEmpty() && !m_compressionStarted) {
        qsizetype end = bytes.size();
        // The pair was split between two calls: FF ended the last one and F0 begins this one, so
        // F0 is fed alone. Otherwise "ab FF F0 cd" goes in as four bytes, then two.
        if (m_lastWasIac && bytes.front() == se) {
            end = 1;
        } else if (const qsizetype pair = bytes.indexOf(QByteArrayView("\xff\xf0", 2)); pair >= 0) {
            end = pair + 2;
        }
        const QByteArrayView part = bytes.first(end);
        telnet_recv(m_telnet, part.data(), static_cast<size_t>(part.size()));
        m_lastWasIac = part.back() == iac;
        bytes = bytes.sliced(end);
    }
}

void TelnetConnection::closeForReading()
{
    // Taken before dropHandlers clears it. Called by hand after the abort, it runs once, and the
    // client sees the link end as if the device had hung up.
    const auto closed = onClosed;
    dropHandlers();
    m_socket.abort();
    if (closed)
        closed();
}

void TelnetConnection::sendRaw(const char* bytes, qint64 size)
{
    // A piece that would pass the limit is dropped whole, and the caller isn't told; the log has a
    // line for the first drop.
    if (m_socket.bytesToWrite() + size > maxUnsent) {
        if (m_unsentDropped == 0)
            Log::warning(QStringLiteral("The Telnet device at %1:%2 reads nothing the panel writes: %3 bytes wait unsent, more are dropped.")
                             .arg(m_host)
                             .arg(m_port)
                             .arg(m_socket.bytesToWrite()));
        m_unsentDropped += size;
        return;
    }
    m_socket.write(bytes, size);
}

// Runs inside telnet_recv, telnet_send and telnet_negotiate, so it calls no client handler: it
// records what came, and readAvailable acts on it afterwards.
void TelnetConnection::handleEvent(telnet_t*, telnet_event_t* event, void* self)
{
    auto* connection = static_cast<TelnetConnection*>(self);
    switch (event->type) {
    case TELNET_EV_DATA:
        // CR NUL stands for a bare CR.
        for (size_t i = 0; i < event->data.size; ++i) {
            // "a CR NUL b" becomes "a CR b". The flag outlives the call, so a NUL that opens the
            // next chunk is still recognised.
            const char byte = event->data.buffer[i];
            if (!(byte == '\0' && connection->m_afterCr))
                connection->m_received += byte;
            connection->m_afterCr = byte == '\r';
        }
        break;
    case TELNET_EV_SEND:
        connection->sendRaw(event->data.buffer, static_cast<qint64>(event->data.size));
        break;
    case TELNET_EV_COMPRESS:
        // Refused in the negotiation, and sent anyway: the stream that
        // follows is not read (see receiveProtocol).
        connection->m_compressionStarted = true;
        break;
    case TELNET_EV_ERROR:
        connection->m_protocolError = SocketException(QStringLiteral("Telnet protocol error: ") + QString::fromUtf8(event->error.msg),
            {.address = connection->m_host, .port = connection->m_port});
        break;
    default:
        // Option negotiation is answered by libtelnet from the table above.
        break;
    }
}

// Line ends are sent as given: telnet_send adds and translates none, so the caller supplies CR LF.
void TelnetConnection::write(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    telnet_send(m_telnet, bytes.constData(), static_cast<size_t>(bytes.size()));
}

void TelnetConnection::terminate()
{
    dropHandlers();
    if (m_socket.state() == QAbstractSocket::ConnectedState) {
        // The logout request passes through handleEvent into the socket's buffer; flush then
        // pushes out what the system accepts without blocking.
        telnet_negotiate(m_telnet, TELNET_DO, TELNET_TELOPT_LOGOUT);
        m_socket.flush();
        m_socket.disconnectFromHost();
    }
    // Covers a socket still connecting or still closing with unsent bytes, so that it is
    // unconnected on return.
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.abort();
}

// Ends the link at once, without the logout request of terminate(). After terminate() it finds
// nothing left to do.
void TelnetConnection::abort()
{
    dropHandlers();
    m_socket.abort();
}

} // namespace panel::detail
