#include "panel_app/modules/transmission/telnet_client.h"

#include "panel_app/modules/transmission/byte_link.h"
#include "panel_app/modules/transmission/client_exception.h"
#include "panel_app/modules/transmission/duration_text.h"
#include "panel_app/modules/transmission/link_wakeup.h"
#include "panel_app/modules/transmission/telnet_connection.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/utils/extensions/string_extension.h"
#include "panel_app/utils/logger/logger.h"

#include <QStringDecoder>
#include <QTimer>

namespace panel {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;

const QStringList& promptWords()
{
    static const QStringList words{QStringLiteral("/ # "), QStringLiteral("~ # "), QStringLiteral("/ $ "), QStringLiteral("~ $"),
        QStringLiteral("# "), QStringLiteral("$ ")};
    return words;
}

const QStringList& failureWords()
{
    static const QStringList words{QStringLiteral("Incorrect"), QStringLiteral("incorrect"), QStringLiteral("Invalid"), QStringLiteral("invalid"),
        QStringLiteral("Permission denied"), QStringLiteral("permission denied")};
    return words;
}

const QStringList& successWords()
{
    static const QStringList words{QStringLiteral("Welcome"), QStringLiteral("welcome"), QStringLiteral("Logged in")};
    return words;
}

const QStringList& userNamePrompts()
{
    static const QStringList words{QStringLiteral("login:"), QStringLiteral("username:"), QStringLiteral("Login:"), QStringLiteral("Username")};
    return words;
}

const QStringList& passwordPrompts()
{
    static const QStringList words{QStringLiteral("Password:"), QStringLiteral("password:")};
    return words;
}

// The first word of the list that occurs anywhere in the text.
std::optional<QString> firstContained(const QStringList& words, const QString& text)
{
    for (const QString& word : words) {
        if (text.contains(word))
            return word;
    }
    return std::nullopt;
}

// What follows the last line break of a console's output: the line it
// waits on once the output pauses. A line that a line break follows is
// banner or answer, whatever words it holds.
QString telnetLastLine(const QString& output)
{
    const qsizetype lineStart = std::max(output.lastIndexOf(QLatin1Char('\n')), output.lastIndexOf(QLatin1Char('\r'))) + 1;
    return output.mid(lineStart);
}

// Routers, switches and DSPs name their prompts ("DSP# ", "core-sw1# "): the
// prompt is the whole last line of the output when it ends with a prompt
// word, so that a reply is cut where the prompt line begins and keeps no
// name. A last line longer than this is output, not a prompt.
constexpr qsizetype maxPromptLine = 256;

// The prompt that a console's output ends with; none when its last line
// ends with no prompt word.
std::optional<QString> promptIn(const QString& output)
{
    const QString lastLine = telnetLastLine(output);
    if (lastLine.size() > maxPromptLine)
        return std::nullopt;
    for (const QString& word : promptWords()) {
        if (lastLine.endsWith(word))
            return lastLine;
    }
    return std::nullopt;
}

const QString lineEnd = QStringLiteral("\r\n");
const QString hidden = QStringLiteral("******");

} // namespace

namespace detail {

using TextExchange = Exchange<QString>;

// The state of a Telnet client, shared with its waiting coroutines.
class TelnetLink : public std::enable_shared_from_this<TelnetLink> {
public:
    TelnetLink(Endpoint linkEndpoint, QString linkPassword, QString linkUserName, TelnetLoginOptions loginOptions)
        : endpoint(std::move(linkEndpoint))
        , password(std::move(linkPassword))
        , userName(std::move(linkUserName))
        , options(std::move(loginOptions))
    {
        outputPause.setSingleShot(true);
        QObject::connect(&outputPause, &QTimer::timeout, [this] { outputPaused(); });
    }

    const Endpoint endpoint;
    const QString password;
    const QString userName;
    const TelnetLoginOptions options;

    bool connecting = false;
    bool connected = false;
    bool loggedIn = false;
    bool destroyed = false;
    quint64 generation = 0;

    LaterPtr<TelnetConnection> pending;
    LaterPtr<TelnetConnection> connection;
    std::optional<Endpoint> localEndpoint;
    QStringDecoder decoder{QStringDecoder::Utf8};
    QString buffer; // output read during the login and while learning the prompt
    QString prompt;
    // An answer of the login dialogue has been written on this link: what
    // the console shows after it answers it, banner lines included.
    bool answered = false;
    // The buffer is looked at once the console's output has paused.
    QTimer outputPause;
    std::shared_ptr<TextExchange> exchange;
    TurnQueue turns; // the sends waiting behind it
    LinkWakeup wakeup;

    // The client's events; null once the client is going away.
    LinkEvents* events = nullptr;

    // The secrets of the login, never to be shown: replaced in log lines and
    // in what the login dialogue reports.
    QString redacted(QString text) const
    {
        if (!password.isEmpty())
            text.replace(password, hidden);
        for (const auto& [question, answer] : options.telnetPasswordMap) {
            if (!answer.isEmpty())
                text.replace(answer, hidden);
        }
        return text;
    }

    // The prompt ends the text, also when learned without its trailing blank
    // ("~ $" of a shell that prints "~ $ "); the length of the ending, or none.
    std::optional<qsizetype> promptEnding(const QString& text) const
    {
        if (prompt.isEmpty())
            return std::nullopt;
        if (text.endsWith(prompt))
            return prompt.size();
        if (!prompt.endsWith(QLatin1Char(' ')) && text.endsWith(prompt + QLatin1Char(' ')))
            return prompt.size() + 1;
        return std::nullopt;
    }

    void reportError(const LinkError& error)
    {
        const auto keep = shared_from_this();
        tell(events, &LinkEvents::socketError, error);
    }

    void receive(const QByteArray& bytes)
    {
        const QString text = decoder.decode(bytes);
        if (text.isEmpty())
            return;
        const auto keep = shared_from_this();
        Log::info(QStringLiteral("_prompt pre:") + prompt);
        if (loggedIn) {
            if (exchange) {
                tell(events, &LinkEvents::received, text);
                if (exchange)
                    exchange->append(text);
                wakeup.notify();
            } else if (prompt.isEmpty()) {
                tell(events, &LinkEvents::received, text);
                hold(text);
            } else {
                tell(events, &LinkEvents::received, text);
            }
            return;
        }
        tell(events, &LinkEvents::received, redacted(text));
        if (destroyed || !connection)
            return;
        hold(text);
        Log::info(QStringLiteral("unLogined receive:") + redacted(buffer));
    }

    // Output is read as a console shows it: what it waits on is its last
    // line once it has paused; a chunk may end anywhere in a line, and a
    // banner arrives in pieces.
    void hold(const QString& text)
    {
        buffer += text;
        // A dialogue that never ends keeps only its latest output.
        if (buffer.size() > maxReplySize)
            buffer = buffer.right(maxReplySize);
        outputPause.start(Timings::current().telnetPromptPause);
    }

    void outputPaused()
    {
        if (destroyed || !connected || !connection)
            return;
        const auto keep = shared_from_this();
        if (!loggedIn) {
            login();
            return;
        }
        // A send under way reads its reply, and the prompt with it.
        if (!prompt.isEmpty() || exchange)
            return;
        if (const std::optional<QString> shown = promptIn(buffer)) {
            prompt = *shown;
            buffer.clear();
        }
    }

    void login()
    {
        const QString waitedOn = telnetLastLine(buffer);
        if (const std::optional<QString> shown = promptIn(waitedOn)) {
            loggedIn = true;
            prompt = *shown;
            buffer.clear();
            Log::info(QStringLiteral("init _prompt:") + prompt);
            wakeup.notify();
            return;
        }
        const bool custom = options.deviceTelnetMode != DeviceTelnetMode::normal;
        // A verdict answers an answer: before the first one, a notice
        // ("invalid logins are recorded", "Welcome to ...") is banner.
        const QString& verdict = answered ? buffer : waitedOn;
        const bool refused = custom ? buffer.contains(options.unSuccessfulEcho) : firstContained(failureWords(), verdict).has_value();
        if (refused) {
            reportError(ClientException(QStringLiteral("Login Incorrect")));
            close(false);
            return;
        }
        const bool accepted = custom ? buffer.contains(options.successfulEcho) : firstContained(successWords(), verdict).has_value();
        if (accepted) {
            // The prompt is still to come: a line begun stays to be learned.
            loggedIn = true;
            buffer = waitedOn;
            wakeup.notify();
            return;
        }
        std::optional<QString> answer;
        if (custom) {
            for (const OrderedMap<QString>* map : {&options.telnetUserNameMap, &options.telnetPasswordMap}) {
                for (const auto& [key, value] : *map) {
                    if (buffer.contains(key)) {
                        answer = value;
                        break;
                    }
                }
                if (answer)
                    break;
            }
        } else if (firstContained(userNamePrompts(), waitedOn)) {
            answer = userName;
        } else if (firstContained(passwordPrompts(), waitedOn)) {
            answer = password;
        }
        if (!answer)
            return;
        buffer.clear();
        answered = true;
        if (connection)
            connection->write(*answer + lineEnd);
    }

    // Ends the link: asks the device to log out when it is open, cancels a
    // pending attempt, then runs the end of the link.
    void close(bool byPeer)
    {
        if (!connected && !connecting) {
            loggedIn = false;
            return;
        }
        if (pending)
            pending->abort();
        if (connection)
            connection->terminate();
        endOfLink(byPeer);
    }

    // A console that hangs up has paused for good: its last words (a
    // verdict) are read first.
    void peerClosed()
    {
        if (outputPause.isActive()) {
            outputPause.stop();
            outputPaused();
        }
        endOfLink(true);
    }

    void endOfLink(bool byPeer)
    {
        if (!connected && !connecting)
            return;
        Log::info(QStringLiteral("onDone address: ") + endpoint.address() + QLatin1Char(':') + QString::number(endpoint.port()) + QLatin1Char('.'));
        connecting = false;
        connected = false;
        loggedIn = false;
        ++generation;
        if (exchange) {
            exchange->ended = true;
            exchange->endedByPeer = byPeer;
            exchange.reset();
        }
        localEndpoint.reset();
        for (LaterPtr<TelnetConnection>* held : {&pending, &connection}) {
            if (*held)
                (*held)->abort();
            held->reset();
        }
        prompt.clear();
        buffer.clear();
        answered = false;
        outputPause.stop();
        wakeup.notify();
        turns.wakeAll();
        const auto keep = shared_from_this();
        tell(events, &LinkEvents::disconnected);
    }

    void destroy()
    {
        destroyed = true;
        events = nullptr;
        close(false);
    }

    bool echoesOnly() const
    {
        return options.deviceTelnetMode == DeviceTelnetMode::echo || options.deviceTelnetEchoMode == DeviceTelnetEchoMode::ignore;
    }
};

} // namespace detail

namespace {

using detail::tell;
using detail::TelnetLink;

// `elapsed`: since the attempt started; zero while it waited for another's.
ConnectionResult interrupted(const TelnetLink& link, std::chrono::microseconds elapsed = {})
{
    return ConnectionResult::error(ClientException(QStringLiteral("The connection task was interrupted"), {.to = link.endpoint}).toString(),
        currentStackTrace(), elapsed);
}

QCoro::Task<ConnectionResult> connectTelnet(std::shared_ptr<TelnetLink> link)
{
    while (link->connecting) {
        co_await link->wakeup.sleep(Timings::current().connectPollStep);
        if (link->destroyed)
            co_return interrupted(*link);
    }
    if (link->connected)
        co_return ConnectionResult::ok();
    link->connecting = true;
    const quint64 attempt = ++link->generation;
    const Clock::time_point start = Clock::now();
    const auto elapsed = [start] { return duration_cast<microseconds>(Clock::now() - start); };
    const milliseconds limit = Timings::current().linkConnectAttempt;

    link->decoder = QStringDecoder(QStringDecoder::Utf8);
    auto* connection = new detail::TelnetConnection;
    link->pending.reset(connection);
    detail::LinkWakeup* wakeup = &link->wakeup;
    connection->onStateChanged = [wakeup] { wakeup->notify(); };
    connection->open(link->endpoint.address(), static_cast<quint16>(link->endpoint.port()));

    // Ends the attempt without a link: the client is idle again.
    const auto giveUp = [&link, connection] {
        link->connecting = false;
        ++link->generation;
        if (link->pending.get() == connection) {
            connection->abort();
            link->pending.reset();
        }
    };
    const auto failed = [&](const QString& message, std::optional<OsError> osError) {
        const ClientException error(message, {.to = link->endpoint, .osError = std::move(osError)});
        giveUp();
        return ConnectionResult::error(error.toString(), currentStackTrace(), elapsed());
    };

    for (;;) {
        if (!link->connecting || link->generation != attempt || link->pending.get() != connection)
            co_return interrupted(*link, elapsed());
        const QAbstractSocket::SocketState state = connection->state();
        if (state == QAbstractSocket::ConnectedState)
            break;
        if (state == QAbstractSocket::UnconnectedState) {
            if (const std::optional<SocketException> error = connection->lastError())
                co_return failed(error->message(), error->osError());
            co_return failed(QStringLiteral("Connection Fail"), std::nullopt);
        }
        const microseconds spent = elapsed();
        if (spent >= limit)
            co_return failed(QStringLiteral("TimeoutException after ") + durationText(duration_cast<microseconds>(limit))
                    + QStringLiteral(": The connection attempt did not complete"),
                std::nullopt);
        co_await link->wakeup.sleep(duration_cast<milliseconds>(limit - spent) + milliseconds(1));
    }

    link->connection = std::move(link->pending);
    link->localEndpoint = connection->localEndpoint();
    const std::weak_ptr<TelnetLink> weak = link;
    connection->onStateChanged = nullptr;
    connection->onError = [weak](const SocketException& error) {
        if (const auto l = weak.lock())
            l->reportError(error);
    };
    connection->onClosed = [weak] {
        if (const auto l = weak.lock())
            l->peerClosed();
    };
    // Chunks that came before this are handed over on the next turn of the loop.
    connection->setDataHandler([weak](const QByteArray& bytes) {
        if (const auto l = weak.lock())
            l->receive(bytes);
    });
    const TelnetLoginOptions& options = link->options;
    if (options.deviceTelnetMode == DeviceTelnetMode::echo
        || (options.deviceTelnetMode == DeviceTelnetMode::normal && link->userName.isEmpty() && link->password.isEmpty()))
        link->loggedIn = true;
    link->connecting = false;
    link->connected = true;
    co_return ConnectionResult::ok(elapsed());
}

QCoro::Task<TransportResult> sendTelnet(std::shared_ptr<TelnetLink> link, QString command, SendOptions options)
{
    if (!link->connected)
        co_return TransportResult::linkGone(QStringLiteral("The target is not connected"), currentStackTrace());
    if (!link->loggedIn)
        co_return TransportResult::error(QStringLiteral("The target is not logged in"), currentStackTrace());
    const milliseconds timeout = options.timeout.value_or(Timings::current().linkSendDefault);
    if (options.scope && options.scope->withdrawn())
        co_return TransportResult::error(SendScope::withdrawnMessage(), currentStackTrace());
    QCoro::Task<detail::Turn> turn = detail::awaitTurn(link, options, timeout);
    const detail::Turn taken = co_await std::move(turn);
    if (taken == detail::Turn::linkEnded)
        co_return TransportResult::linkGone(QStringLiteral("Socket has been closed"), currentStackTrace());
    if (taken == detail::Turn::withdrawn)
        co_return TransportResult::error(SendScope::withdrawnMessage(), currentStackTrace());
    // No co_await from here until the exchange is set below.
    const Clock::time_point start = Clock::now();
    const auto elapsed = [start] { return duration_cast<microseconds>(Clock::now() - start); };
    if (!command.endsWith(lineEnd))
        command += lineEnd;

    const bool echoesOnly = link->echoesOnly();
    std::shared_ptr<detail::TextExchange> exchange;
    if (options.waitResponse && !echoesOnly) {
        exchange = std::make_shared<detail::TextExchange>();
        link->exchange = exchange;
        // What the console has shown before the command ends with its
        // prompt, if any: the reply holds what comes from now on.
        if (link->prompt.isEmpty())
            link->prompt = promptIn(link->buffer).value_or(QString());
        link->buffer.clear();
    }
    link->connection->write(command);
    tell(link->events, &LinkEvents::sent, command);

    if (echoesOnly) {
        co_await link->wakeup.sleep(Timings::current().telnetEchoWait);
        co_return TransportResult::ok(std::nullopt, elapsed());
    }
    if (!options.waitResponse)
        co_return TransportResult::ok(std::nullopt, elapsed());

    const auto finishExchange = [&link, &exchange] {
        if (link->exchange == exchange) {
            link->exchange.reset();
            link->turns.wakeFirst();
        }
    };
    const auto dataOf = [](const QString& text) -> std::optional<QString> {
        if (text.isEmpty())
            return std::nullopt;
        return text;
    };
    const auto complete = [&] {
        QString reply = exchange->buffer;
        // A console changes its prompt with its mode ("SW(config)# "): the
        // line that ends the output is the prompt from now on.
        if (link->exchange == exchange && !link->promptEnding(reply)) {
            if (const std::optional<QString> shown = promptIn(reply)) {
                Log::info(QStringLiteral("The prompt of %1 is now %2.").arg(link->endpoint.toString(), Log::quoted(*shown)));
                link->prompt = *shown;
            }
        }
        if (options.trimResponse) {
            if (reply.startsWith(command))
                reply = reply.mid(command.size());
            if (const std::optional<qsizetype> ending = link->promptEnding(reply))
                reply.chop(*ending);
            reply = StringExtension::strip(reply);
        }
        finishExchange();
        return TransportResult::ok(reply, elapsed());
    };

    // The output ends at the prompt; a line end does while none is known.
    const auto endsOutput
        = [&link](const QString& buffer) { return link->prompt.isEmpty() ? buffer.endsWith(lineEnd) : link->promptEnding(buffer).has_value(); };
    // A console echoes a command at once and answers once it has done the
    // work (a camera, a DSP): with the prompt known, output that is only the
    // echo so far waits for the prompt or the limit, or the answer would be
    // taken by the next command and every reply on the link be one behind.
    const auto onlyEcho = [&link, echo = StringExtension::strip(command)](const QString& buffer) {
        if (link->prompt.isEmpty())
            return false;
        const QString held = StringExtension::strip(buffer);
        return !held.isEmpty() && echo.startsWith(held);
    };
    // Another prompt than the known one (a changed mode, or the first one
    // seen) ends the output once the console has paused on it.
    const auto pauseEnding = [&onlyEcho, promptPause = Timings::current().telnetPromptPause, quiet = Timings::current().replyQuietTelnet](
                                 const QString& buffer) -> std::optional<milliseconds> {
        if (promptIn(buffer))
            return promptPause;
        if (onlyEcho(buffer))
            return std::nullopt;
        return quiet;
    };
    QCoro::Task<detail::ReplyEnd> reply = detail::awaitReply(link->wakeup, exchange, start, timeout, endsOutput, pauseEnding, options.scope);
    const detail::ReplyEnd end = co_await std::move(reply);
    switch (end) {
    case detail::ReplyEnd::complete:
        co_return complete();
    case detail::ReplyEnd::released:
        // Sent, and no longer waited for: what came so far is all there is.
        finishExchange();
        co_return TransportResult::ok(dataOf(exchange->buffer), elapsed());
    case detail::ReplyEnd::closed:
        co_return TransportResult::error(QStringLiteral("Socket has been closed"), currentStackTrace(), dataOf(exchange->buffer), elapsed());
    case detail::ReplyEnd::overflow:
        finishExchange();
        Log::warning(QStringLiteral("The reply of %1 passed %2 characters: it ends there and %3 characters past it were dropped.")
                         .arg(link->endpoint.toString())
                         .arg(detail::maxReplySize)
                         .arg(exchange->dropped));
        co_return TransportResult::error(QStringLiteral("The response exceeds %1 characters").arg(detail::maxReplySize), currentStackTrace(),
            std::nullopt, elapsed());
    case detail::ReplyEnd::timedOut:
        break;
    }
    // The console took the command and had nothing to say: its echo is an
    // empty reply, not a failure.
    if (onlyEcho(exchange->buffer)) {
        Log::info(QStringLiteral("%1 echoed %2 and answered nothing within %3 ms: sent, with an empty reply.")
                      .arg(link->endpoint.toString(), Log::quoted(StringExtension::escape(command)))
                      .arg(timeout.count()));
        co_return complete();
    }
    finishExchange();
    co_return TransportResult::timeout(QStringLiteral("Response timed out"), dataOf(exchange->buffer), elapsed());
}

QCoro::Task<bool> waitTelnetLogin(std::shared_ptr<TelnetLink> link, milliseconds timeout)
{
    if (!link->connected)
        co_return false;
    const Clock::time_point start = Clock::now();
    while (!link->loggedIn && link->connected) {
        const auto spent = Clock::now() - start;
        if (spent >= timeout)
            break;
        // The login and the link's end wake it.
        co_await link->wakeup.sleep(duration_cast<milliseconds>(timeout - spent) + milliseconds(1));
    }
    co_return link->connected && link->loggedIn;
}

QCoro::Task<> disconnectTelnet(std::shared_ptr<TelnetLink> link)
{
    link->close(false);
    co_return;
}

} // namespace

TelnetClient::TelnetClient(Endpoint endpoint, QString password, QString userName, TelnetLoginOptions options)
    : m_link(std::make_shared<TelnetLink>(std::move(endpoint), std::move(password), std::move(userName), std::move(options)))
{
    m_link->events = &events();
}

TelnetClient::~TelnetClient()
{
    m_link->destroy();
}

const Endpoint& TelnetClient::endpoint() const
{
    return m_link->endpoint;
}

QCoro::Task<ConnectionResult> TelnetClient::connect()
{
    return connectTelnet(m_link);
}

QCoro::Task<TransportResult> TelnetClient::send(const QString& command, bool, SendOptions options)
{
    return sendTelnet(m_link, command, options);
}

QCoro::Task<> TelnetClient::disconnect()
{
    return disconnectTelnet(m_link);
}

bool TelnetClient::isConnected() const
{
    return m_link->connected;
}

QCoro::Task<bool> TelnetClient::waitLogin(std::optional<std::chrono::milliseconds> timeout)
{
    return waitTelnetLogin(m_link, timeout.value_or(Timings::current().telnetLoginDefault));
}

bool TelnetClient::isLoggedIn() const
{
    return m_link->connected && m_link->loggedIn;
}

QString TelnetClient::prompt() const
{
    return m_link->prompt;
}

} // namespace panel
