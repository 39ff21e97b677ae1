#include "panel_app/views/home/runtime/links/device_command_path.h"

#include "panel_app/domain/value/enum_labels.h"
#include "panel_app/modules/transmission/endpoint.h"
#include "panel_app/modules/transmission/link_error.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/precise_sleep.h"
#include "panel_app/utils/extensions/string_extension.h"
#include "panel_app/utils/helper/ipv4_address.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/utils/logger/outside_text.h"
#include "panel_app/views/home/runtime/links/link_clients.h"
#include "panel_app/views/home/runtime/links/opening_turns.h"

#include <QCoroTimer>
#include <QStringBuilder>

namespace panel {

MatrixResponseEmptyError::MatrixResponseEmptyError(const QString& tag)
    : std::runtime_error((tag + QStringLiteral(" Matrix Get response is empty.")).toStdString())
{
}

namespace {

// A device's answer as its [Read] line and the command's response line show
// it: capped and escaped.
QString shownReply(const QString& reply)
{
    return StringExtension::escape(OutsideText::capped(reply));
}

QString sendingLine(const QString& tag, const QString& command, const QString& endpoint)
{
    return tag % u" Sending message `" % StringExtension::escape(command) % u"` to `" % endpoint % u"`...";
}

QString responseLine(const QString& tag, const QString& reply, const QString& endpoint)
{
    return tag % u" Get response `" % reply % u"` from `" % endpoint % u"`.";
}

// "device:<name> [Write] <command>" and "device:<name> [Read] <answer>".
QString deviceLine(const QString& deviceName, bool write, const QString& shown)
{
    const QStringView kind = write ? u" [Write] " : u" [Read] ";
    return u"device:" % deviceName % kind % shown;
}

// The log hears the client for its life; the connections end with it.
void logLinkEvents(IClient& client, const QString& deviceName)
{
    LinkEvents* events = &client.events();
    QObject::connect(events, &LinkEvents::socketError, events,
        [deviceName](const LinkError& error) { Log::warning(QStringLiteral("device:%1 [home Socket Error] %2").arg(deviceName, error.toString())); });
    QObject::connect(events, &LinkEvents::disconnected, events,
        [deviceName] { Log::info(QStringLiteral("device:%1 [home Disconnected]").arg(deviceName)); });
    QObject::connect(events, &LinkEvents::sent, events, [deviceName](const QString& text) {
        Log::infoLater([deviceName, text] { return deviceLine(deviceName, true, StringExtension::escape(text)); });
    });
    QObject::connect(events, &LinkEvents::received, events,
        [deviceName](const QString& text) { Log::info(deviceLine(deviceName, false, shownReply(text))); });
}

// Opens the command's link when it is closed, or has an open Telnet link
// log in again as a press's command does; false when that failed (logged
// and shown). `backgroundLettings`: the program's own work, with the pool's
// lettings when it began. Apart from the send: a press on an open TCP or UDP
// link never waits here, and its own frame stays small.
QCoro::Task<bool> readyLink(std::shared_ptr<IClient> client, LinkOpening how, bool telnet, std::shared_ptr<DeviceClientPool> pool,
    std::optional<quint64> backgroundLettings)
{
    if (client->isConnected()) {
        QCoro::Task<bool> login = LinkOpen::login(client, how, QStringLiteral("Connected:"));
        co_return co_await std::move(login);
    }
    QCoro::Task<bool> connecting = LinkOpen::connect(client, how);
    if (!co_await std::move(connecting))
        co_return false;
    // The link's first exchange comes in a turn with time for it, not
    // in the turn that heard every link of a site connect.
    if (backgroundLettings) {
        co_await OpeningTurns::instance().turn();
        if (pool->lettings() != *backgroundLettings || how.letGo())
            co_return false;
    }
    if (!telnet)
        co_return true;
    QCoro::Task<bool> login = LinkOpen::login(client, how);
    co_return co_await std::move(login);
}

} // namespace

QCoro::Task<CommandOutcome> DeviceCommandPath::send(std::shared_ptr<DeviceClientPool> pool, DeviceCommandRequest request, ExceptionNotifier notify)
{
    const QString& tag = request.tag;
    if (!request.device) {
        notify(QStringLiteral("Can't send message to an unknown device."));
        co_return CommandOutcome{.failed = true};
    }
    // Counted from now: a repeat waits for its link, its login and its turn as for its reply.
    const SendScope::UnderWay underWay(request.scope);
    // The request lives in this coroutine's frame until it ends.
    const TouchDevice& device = *request.device;
    const bool background = request.priority == SendPriority::background;
    std::shared_ptr<IClient> client = pool->find(device);
    // A link to open for the program's own work waits for a turn that has
    // time for it; work that ended meanwhile (edit mode, a release) opens
    // nothing.
    const quint64 lettings = pool->lettings();
    if (background && !(client && client->isConnected())) {
        co_await OpeningTurns::instance().turn();
        if (pool->lettings() != lettings)
            co_return CommandOutcome{.failed = true};
        client = pool->find(device);
    }
    // A pooled client's address was checked, and its text made, when it joined.
    const QString* pooledEndpoint = client ? pool->endpointOf(device) : nullptr;
    QString endpoint;
    if (pooledEndpoint) {
        endpoint = *pooledEndpoint;
    } else {
        const std::optional<QString> plainAddress = Ipv4Address::plainForm(device.ip);
        if (device.port < 0 || device.port > 65535 || !plainAddress) {
            Log::error(QStringLiteral("%1 Invalid address: %2:%3.").arg(tag, device.ip).arg(device.port));
            notify(QStringLiteral("Can't send message to target device, the address is empty or invalid."));
            co_return CommandOutcome{.failed = true};
        }
        endpoint = Endpoint(*plainAddress, device.port).toString();
    }
    // The link's key among the pauses, made only where a pause is asked
    // about or may begin: a press on an open link, with no link paused,
    // makes none.
    const auto pauseKey = [&] { return LinkPauses::keyOf(device.uuid, endpoint); };
    // Left out, and counted, while the device's link pauses: a refused
    // device is asked every second by the keep-alive and the refresh.
    if (background && !pool->pauses().isEmpty() && pool->pauses().leavesAlone(pauseKey()))
        co_return CommandOutcome{.failed = true};
    if (!client) {
        Log::info(QStringLiteral("%1 client is null %2").arg(tag, Log::quoted(endpoint)));
        client = LinkClients::forDevice(device);
        pool->put(device, client, endpoint);
    }
    // The log hears a client once for its life (its device, and so the
    // name, is its key in the pool): from its first command.
    if (!request.triggerStep && pool->firstLogTurn(device, client.get()))
        logLinkEvents(*client, device.name);
    // Only a Telnet device logs in: the other sends skip the wait.
    const bool telnet = device.protocol == Protocol::telnet;

    // The pool let go of the client while the command waited (the release
    // before a reload, or at the end): the command was ended, the device did
    // not fail, and nobody is to be told.
    const auto letGo = [&] {
        if (pool->find(device) == client)
            return false;
        Log::debug(QStringLiteral("%1 The command %2 to %3 ended with its released link.")
                       .arg(tag, Log::quoted(StringExtension::escape(request.command)), Log::quoted(endpoint)));
        return true;
    };
    // The button's repeating hold ended while the command waited: nothing of
    // the hold goes out after its end, and nothing failed.
    const auto withdrawn = [&] {
        if (!request.scope || !request.scope->withdrawn())
            return false;
        Log::info(QStringLiteral("%1 The command %2 to %3 ended with its button's hold.")
                      .arg(tag, Log::quoted(StringExtension::escape(request.command)), Log::quoted(endpoint)));
        return true;
    };
    // Made only for a link that is to be opened or logged in: a press on an
    // open TCP or UDP link goes straight to its send.
    const auto opening = [&] {
        return LinkOpening{
            .tag = tag,
            .endpoint = endpoint,
            .loginVerb = request.triggerStep ? QStringLiteral("log in") : QStringLiteral("login in"),
            .notify = notify,
            .drop = [&] { pool->removeIfSame(device, client.get()); },
            .letGo = letGo,
            .failures = &pool->failures(),
            .pauses = &pool->pauses(),
            .pauseKey = pauseKey(),
        };
    };

    // A command still waiting for its turn when its link ended (the device
    // dropped the link on the exchange before it) was never written: it
    // goes on the link opened anew, once, and fails with the opening's own
    // toast when that link cannot be opened. A press must never be dropped
    // without a word.
    TransportResult result;
    for (bool again = false;; again = true) {
        if (!client->isConnected() || (telnet && !request.triggerStep)) {
            QCoro::Task<bool> readying = readyLink(client, opening(), telnet, pool, background ? std::optional(lettings) : std::nullopt);
            if (!co_await std::move(readying))
                co_return CommandOutcome{.failed = true};
        }

        // Ready for commands: a pause of the link is over.
        if (!pool->pauses().isEmpty())
            pool->pauses().opened(pauseKey());

        if (!again && request.delayBeforeSend.count() > 0)
            co_await preciseSleep(request.delayBeforeSend);
        if (request.triggerStep)
            Log::info(sendingLine(tag, request.command, endpoint));
        if (telnet)
            co_await preciseSleep(Timings::current().telnetSendPause);
        if (withdrawn())
            co_return CommandOutcome{.failed = true, .withdrawn = true};
        // Made and logged after the turn, as the press's other lines are: the bytes go out first.
        if (!request.triggerStep)
            Log::infoLater([tag, command = request.command, endpoint] { return sendingLine(tag, command, endpoint); });

        QCoro::Task<TransportResult> sending = client->send(request.command, device.commandFormat == CommandFormat::hex,
            SendOptions{
                .timeout = Timings::current().replyLimit,
                .trimResponse = device.protocol == Protocol::telnet,
                .waitResponse = request.waitResponse,
                .priority = request.priority,
                .scope = request.scope,
                .answers = request.answers,
            });
        result = co_await std::move(sending);
        if (!result.unwritten || again)
            break;
        if (letGo())
            co_return CommandOutcome{.failed = true};
        if (withdrawn())
            co_return CommandOutcome{.failed = true, .withdrawn = true};
        Log::info(QStringLiteral("%1 The link to %2 ended before the command %3 went out: it goes on the link opened anew.")
                      .arg(tag, Log::quoted(endpoint), Log::quoted(StringExtension::escape(request.command))));
    }
    if (withdrawn())
        co_return CommandOutcome{.failed = true, .withdrawn = true};
    if (!result.isOk()) {
        if (letGo())
            co_return CommandOutcome{.failed = true};
        pool->failures().error(endpoint,
            QStringLiteral("%1 Failed to send message %2 to %3.")
                .arg(tag, Log::quoted(StringExtension::escape(request.command)), Log::quoted(endpoint)),
            result.message.value_or(result.toString()), result.stackTrace);
        notify(QStringLiteral("Failed to send message to ") + endpoint);
        co_return CommandOutcome{.failed = true};
    }
    pool->failures().succeeded(endpoint);
    Log::info(QStringLiteral("deviceCategoryNames[device.category]=") + enumLabel(device.category));
    // Only an answer that was waited for can be missing: an unbind is sent
    // without waiting and must not fail for it.
    if (device.category == DeviceCategory::matrix && request.waitResponse && (!result.data || StringExtension::strip(*result.data).isEmpty()))
        throw MatrixResponseEmptyError(tag);
    const QString reply = result.data ? shownReply(*result.data) : QStringLiteral("null");
    Log::info(responseLine(tag, reply, endpoint));
    co_return CommandOutcome{.reply = result.data};
}

} // namespace panel
