#include "panel_app/modules/transmission/byte_link.h"

#include "panel_app/modules/transmission/link_bytes.h"
#include "panel_app/modules/transmission/socket_exception.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/utils/extensions/list_extension.h"
#include "panel_app/utils/extensions/string_extension.h"
#include "panel_app/utils/logger/logger.h"

#include <QTimer>
#include <QUdpSocket>

#include <algorithm>

namespace panel::detail {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// The largest UDP payload (65,535 bytes less the IPv4 and UDP headers) fits.
constexpr qsizetype maxDatagramSize = 65536;
// The most a TCP link holds read but not yet handled.
constexpr qint64 maxReadChunk = 64 * 1024;

microseconds since(Clock::time_point start)
{
    return duration_cast<microseconds>(Clock::now() - start);
}

} // namespace

ByteLink::ByteLink(Kind linkKind, Endpoint linkEndpoint)
    : kind(linkKind)
    , endpoint(std::move(linkEndpoint))
    , address(endpoint.address())
{
}

void ByteLink::attach(LaterPtr<QAbstractSocket> connectedSocket)
{
    socket = std::move(connectedSocket);
    readBudget = LinkReadBudget();
    otherSendersBudget = LinkReadBudget();
    readResumeDue = false;
    QAbstractSocket* raw = socket.get();
    // A paused link leaves the rest of a stream with the system, which
    // holds it back from the device, not in the socket's own buffer.
    if (kind == Kind::tcp)
        raw->setReadBufferSize(maxReadChunk);
    const std::weak_ptr<ByteLink> weak = weak_from_this();
    QObject::connect(raw, &QIODevice::readyRead, raw, [weak, raw] {
        if (const auto link = weak.lock())
            link->readAvailable(raw);
    });
    QObject::connect(raw, &QAbstractSocket::errorOccurred, raw, [weak, raw](QAbstractSocket::SocketError error) {
        const auto link = weak.lock();
        // The peer's close is the end of the link, not an error of it; a
        // datagram that was not there after all is none either.
        if (!link || error == QAbstractSocket::RemoteHostClosedError || (link->kind == Kind::udp && error == QAbstractSocket::TemporaryError))
            return;
        link->reportError(SocketException::fromSocket(*raw, link->endpoint.address(), link->endpoint.port()));
    });
    QObject::connect(raw, &QAbstractSocket::disconnected, raw, [weak] {
        if (const auto link = weak.lock())
            link->endOfLink(true);
    });
}

void ByteLink::readAvailable(QAbstractSocket* raw)
{
    if (socket.get() != raw)
        return;
    const auto keep = shared_from_this();
    if (kind == Kind::tcp) {
        if (pauseWhileSpent(raw))
            return;
        const QByteArray chunk = raw->readAll();
        if (chunk.isEmpty())
            return;
        const qint64 taken = replyAwaited() ? chunk.size() : readBudget.take(chunk.size());
        receive(taken == chunk.size() ? chunk : chunk.left(taken));
        if (socket.get() == raw)
            endIfOverBudget();
        return;
    }
    auto* udp = static_cast<QUdpSocket*>(raw);
    // Every datagram is read into the one buffer of the thread and copied
    // out by the exchange: no datagram object and no buffer are made per
    // datagram. The size fits any datagram, so no peek for the next one's
    // size either.
    thread_local QByteArray datagramBuffer(maxDatagramSize, Qt::Uninitialized);
    QHostAddress sender;
    quint16 senderPort = 0;
    // A datagram is there when the socket says so, nearly always: the first
    // is read without asking (a question is a system call of its own); when
    // there was none, the socket's temporary error is ignored.
    do {
        if (pauseWhileSpent(raw))
            return;
        const qint64 size = udp->readDatagram(datagramBuffer.data(), datagramBuffer.size(), &sender, &senderPort);
        if (size < 0)
            break;
        if (!acceptSender || acceptSender(sender)) {
            if (replyAwaited() || readBudget.take(size, true) == size)
                receive(QByteArray::fromRawData(datagramBuffer.constData(), static_cast<qsizetype>(size)));
        } else {
            // Dropped before they cost the device's budget: others' noise
            // must not close the link of a trigger that waits for its device.
            dropOtherSender(sender, senderPort, size);
        }
        if (socket.get() != raw || endIfOverBudget())
            return;
    } while (udp->hasPendingDatagrams());
}

bool ByteLink::replyAwaited() const
{
    // A waiting send's reply has a bound of its own, and the panel's sends
    // bound how many there are: only what comes unasked is the budget's.
    return exchange && !exchange->overflow;
}

void ByteLink::dropOtherSender(const QHostAddress& sender, quint16 senderPort, qint64 size)
{
    otherSendersBudget.take(size, true);
    if (const std::optional<QString> line = refusedSenders.refuse(endpoint, sender, senderPort, size))
        Log::warning(*line);
}

bool ByteLink::pauseWhileSpent(QAbstractSocket* raw)
{
    const LinkReadBudget::Clock::time_point now = LinkReadBudget::Clock::now();
    const bool ownSpent = readBudget.spent(now);
    if (!ownSpent && !otherSendersBudget.spent(now))
        return false;
    if (!readResumeDue) {
        readResumeDue = true;
        const LinkReadBudget::Clock::time_point resume = ownSpent && otherSendersBudget.spent(now)
            ? std::max(readBudget.windowEnd(), otherSendersBudget.windowEnd())
            : ownSpent ? readBudget.windowEnd()
                       : otherSendersBudget.windowEnd();
        const auto wait = std::chrono::ceil<milliseconds>(resume - now) + milliseconds(1);
        const std::weak_ptr<ByteLink> weak = weak_from_this();
        QTimer::singleShot(wait, raw, [weak, raw] {
            if (const auto link = weak.lock()) {
                link->readResumeDue = false;
                link->readAvailable(raw);
            }
        });
    }
    return true;
}

bool ByteLink::endIfOverBudget()
{
    if (!readBudget.exhausted()) {
        logEndedRun();
        return false;
    }
    Log::warning(QStringLiteral("The link to %1 read more than %2 bytes a second for %3 s running: %4 bytes were dropped and the link is closed; "
                                "it connects again when it is next used.")
                     .arg(endpoint.toString())
                     .arg(LinkReadBudget::bytesPerWindow)
                     .arg(LinkReadBudget::windowsOverBeforeClose)
                     .arg(readBudget.droppedInRun()));
    readBudget = LinkReadBudget();
    endOfLink(false);
    return true;
}

void ByteLink::logEndedRun()
{
    if (const std::optional<qint64> dropped = readBudget.takeEndedRun()) {
        Log::warning(QStringLiteral("The link to %1 read more than %2 bytes a second: %3 bytes were dropped.")
                         .arg(endpoint.toString())
                         .arg(LinkReadBudget::bytesPerWindow)
                         .arg(*dropped));
    }
}

void ByteLink::receive(const QByteArray& chunk)
{
    if (chunk.isEmpty())
        return;
    if (exchange) {
        exchange->append(chunk);
        wakeup.notify();
    } else {
        unaskedBytes += chunk.size();
    }
    if (!events || !events->receivedHeard())
        return;
    const auto keep = shared_from_this();
    tell(events, &LinkEvents::received, textOf(chunk, hexExchange));
}

void ByteLink::reportError(const LinkError& error)
{
    const auto keep = shared_from_this();
    tell(events, &LinkEvents::socketError, error);
}

void ByteLink::closeSockets()
{
    for (LaterPtr<QAbstractSocket>* held : {&socket, &pendingSocket}) {
        if (QAbstractSocket* raw = held->get()) {
            // Cancel the subscription first: the close below reports nothing.
            raw->disconnect();
            if (raw->state() == QAbstractSocket::ConnectedState) {
                raw->flush();
                raw->disconnectFromHost();
            }
            if (raw->state() != QAbstractSocket::UnconnectedState)
                raw->abort();
        }
        held->reset();
    }
    if (releaseOnClose) {
        const std::function<void()> release = std::move(releaseOnClose);
        releaseOnClose = nullptr;
        release();
    }
}

void ByteLink::endOfLink(bool byPeer)
{
    if (!connected && !connecting)
        return;
    connecting = false;
    connected = false;
    hexExchange = false;
    ++generation;
    if (exchange) {
        exchange->ended = true;
        exchange->endedByPeer = byPeer;
        exchange.reset();
    }
    closeSockets();
    readBudget.finish();
    logEndedRun();
    wakeup.notify();
    turns.wakeAll();
    const auto keep = shared_from_this();
    tell(events, &LinkEvents::disconnected);
}

void ByteLink::destroy()
{
    destroyed = true;
    events = nullptr;
    endOfLink(false);
    closeSockets();
}

QString ByteLink::textOf(const QByteArray& bytes, bool hex) const
{
    if (!hex)
        return QString::fromUtf8(bytes);
    // Built in place: a device streaming at loopback speed sends chunks of
    // many kilobytes, and a string per byte would hold up the UI.
    static constexpr char digits[] = "0123456789ABCDEF";
    QString text;
    text.reserve(bytes.size() * 3);
    for (const char byte : bytes) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        const auto value = static_cast<unsigned char>(byte);
        text += QLatin1Char(digits[value >> 4]);
        text += QLatin1Char(digits[value & 0x0F]);
    }
    return text;
}

QCoro::Task<TransportResult> ByteLink::send(std::shared_ptr<ByteLink> link, QString command, bool hex, SendOptions options)
{
    if (!link->connected)
        co_return TransportResult::linkGone(QStringLiteral("The target is not connected"), currentStackTrace());
    const milliseconds timeout = options.timeout.value_or(Timings::current().linkSendDefault);
    if (options.scope && options.scope->withdrawn())
        co_return TransportResult::error(SendScope::withdrawnMessage(), currentStackTrace());
    // Only a send that finds another under way, or others waiting, waits for its turn.
    if (link->exchange || !link->turns.empty()) {
        QCoro::Task<Turn> turn = awaitTurn(link, options, timeout);
        const Turn taken = co_await std::move(turn);
        if (taken == Turn::linkEnded)
            co_return TransportResult::linkGone(QStringLiteral("Socket has been closed"), currentStackTrace());
        if (taken == Turn::withdrawn)
            co_return TransportResult::error(SendScope::withdrawnMessage(), currentStackTrace());
    }
    // No co_await from here until the exchange is set below.
    const Clock::time_point start = Clock::now();

    QByteArray payload;
    if (hex) {
        const std::optional<QByteArray> bytes = StringExtension::toBytes(command);
        if (!bytes) {
            // A bad command is the caller's, not an error the socket reported:
            // it comes back in the result only.
            const SocketException error(QStringLiteral("Invalid hex string."));
            co_return TransportResult::error(error.toString(), currentStackTrace(), std::nullopt, since(start));
        }
        payload = *bytes;
    } else {
        payload = command.toUtf8();
    }
    if (link->kind == Kind::tcp && !ListExtension::endsWith(payload, LinkBytes::terminator())) {
        payload += LinkBytes::terminator();
        command += hex ? QStringLiteral("0D 0A") : QStringLiteral("\r\n");
    }

    // What came while no command waited for a reply answers none: it is
    // no part of this command's reply either.
    if (link->unaskedBytes > 0) {
        Log::debug(QStringLiteral("The link to %1 dropped %2 bytes that came while no command waited for a reply.")
                       .arg(link->endpoint.toString())
                       .arg(link->unaskedBytes));
        link->unaskedBytes = 0;
    }
    std::shared_ptr<ByteExchange> exchange;
    if (options.waitResponse) {
        exchange = std::make_shared<ByteExchange>();
        link->exchange = exchange;
        link->hexExchange = hex;
    }
    const auto finishExchange = [&link, &exchange] {
        if (exchange && link->exchange == exchange) {
            link->exchange.reset();
            // The first send in line takes its turn on the loop's next turn.
            link->turns.wakeFirst();
        }
    };

    std::optional<SocketException> writeError;
    if (link->kind == Kind::tcp) {
        // Flushed now: the bytes leave before the send's own log lines are written.
        if (link->socket->write(payload) < 0)
            writeError = SocketException::fromSocket(*link->socket, link->endpoint.address(), link->endpoint.port());
        else
            link->socket->flush();
    } else {
        if (link->address.isNull()) {
            writeError = SocketException(QStringLiteral("Invalid internet address"), {.address = link->endpoint.address()});
        } else if (static_cast<QUdpSocket*>(link->socket.get())->writeDatagram(payload, link->address, static_cast<quint16>(link->endpoint.port()))
            < 0) {
            writeError = SocketException::fromSocket(*link->socket, link->endpoint.address(), link->endpoint.port());
        }
    }
    if (writeError) {
        finishExchange();
        co_return TransportResult::error(writeError->toString(), currentStackTrace(), std::nullopt, since(start));
    }
    tell(link->events, &LinkEvents::sent, command);

    if (!options.waitResponse)
        co_return TransportResult::ok(std::nullopt, since(start));

    const auto replyText = [&link, hex](const QByteArray& bytes) -> std::optional<QString> {
        if (bytes.isEmpty())
            return std::nullopt;
        return link->textOf(bytes, hex);
    };
    const auto complete = [&]() {
        QByteArray reply = exchange->buffer;
        if (options.trimResponse) {
            if (ListExtension::startsWith(reply, payload))
                reply = reply.mid(payload.size());
            reply = ListExtension::strip(reply, LinkBytes::blanks());
        }
        finishExchange();
        return TransportResult::ok(replyText(reply), since(start));
    };

    // A line end ends the reply once the reply holds the command's answer.
    const auto endsLine = [&link, &options, hex](const QByteArray& buffer) {
        return buffer.size() > 2 && ListExtension::endsWith(buffer, LinkBytes::terminator())
            && (!options.answers || options.answers(link->textOf(buffer, hex)));
    };
    // The reply is awaited here, not in a coroutine of its own: a send is
    // most often one sleep, and a frame per send would cost more than it.
    const milliseconds quiet = Timings::current().replyQuietTcpUdp;
    const SendScope::Waiter scoped(options.scope.get(), link->wakeup);
    ReplyEnd end;
    for (;;) {
        milliseconds step{};
        if (const std::optional<ReplyEnd> found = replyEnd(*exchange, start, timeout, endsLine, QuietTime{quiet}, step)) {
            end = *found;
            break;
        }
        if (releasedWait(*exchange, start, options.scope.get(), step)) {
            end = ReplyEnd::released;
            break;
        }
        co_await link->wakeup.sleep(step);
    }
    switch (end) {
    case ReplyEnd::complete:
        co_return complete();
    case ReplyEnd::released:
        // Sent, and no longer waited for: what came so far is all there is.
        finishExchange();
        co_return TransportResult::ok(replyText(exchange->buffer), since(start));
    case ReplyEnd::closed:
        co_return TransportResult::error(QStringLiteral("Socket has been closed"), currentStackTrace(), replyText(exchange->buffer), since(start));
    case ReplyEnd::overflow:
        finishExchange();
        Log::warning(QStringLiteral("The reply of %1 passed %2 bytes: it ends there and %3 bytes past it were dropped.")
                         .arg(link->endpoint.toString())
                         .arg(maxReplySize)
                         .arg(exchange->dropped));
        co_return TransportResult::error(QStringLiteral("The response exceeds %1 bytes").arg(maxReplySize), currentStackTrace(), std::nullopt,
            since(start));
    case ReplyEnd::timedOut:
        break;
    }
    finishExchange();
    if (link->kind == Kind::udp)
        co_return TransportResult::ok(QStringLiteral("success udp"), since(start));
    co_return TransportResult::timeout(QStringLiteral("Response timed out"), replyText(exchange->buffer), since(start));
}

QCoro::Task<> ByteLink::disconnect(std::shared_ptr<ByteLink> link)
{
    if (!link->connecting && !link->connected)
        co_return;
    link->endOfLink(false);
}

} // namespace panel::detail
