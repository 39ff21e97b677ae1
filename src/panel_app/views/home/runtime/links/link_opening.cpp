/*
 * Runs the two steps of opening a link, connect and then login, and on failure carries out what
 * the LinkOpening asks for. Client and opening are taken by value, so they last through the waits;
 * the failures and pauses behind the raw pointers must be kept alive by the caller.
 */
#include "panel_app/views/home/runtime/links/link_opening.h"

#include "panel_app/utils/logger/logger.h"

namespace panel {

QCoro::Task<bool> LinkOpen::connect(std::shared_ptr<IClient> client, LinkOpening how)
{
    Log::info(QStringLiteral("%1 Connecting to %2...").arg(how.tag, Log::quoted(how.endpoint)));
    QCoro::Task<ConnectionResult> connecting = client->connect();
    const ConnectionResult connection = co_await std::move(connecting);
    if (!connection.isOk()) {
        // Asked after the wait, as the pool may have changed meanwhile, and before the drop: a
        // trigger's drop starts its reopening timer, which would bring back a link that was closed
        // on purpose.
        if (how.letGo && how.letGo())
            co_return false;
        how.drop();
        const QString line = QStringLiteral("%1 Failed to connect to %2.").arg(how.tag, Log::quoted(how.endpoint));
        const QString reason = connection.message.value_or(connection.toString());
        if (how.failures)
            how.failures->error(how.endpoint, line, reason, connection.stackTrace);
        else
            Log::error(line, {.error = reason, .stackTrace = connection.stackTrace});
        if (how.pauses)
            how.pauses->refused(how.pauseKey, how.endpoint, how.tag, QStringLiteral("connect"));
        how.notify(QStringLiteral("Failed to connect to ") + how.endpoint);
        co_return false;
    }
    Log::info(QStringLiteral("%1 Connected to %2.").arg(how.tag, Log::quoted(how.endpoint)));
    if (how.failures)
        how.failures->succeeded(how.endpoint);
    co_return true;
}

QCoro::Task<bool> LinkOpen::login(std::shared_ptr<IClient> client, LinkOpening how, QString prefix)
{
    QCoro::Task<bool> waiting = client->waitLogin();
    if (co_await std::move(waiting))
        co_return true;
    // Dropped before the disconnect is awaited, so that a command arriving during the close does
    // not pick up this client from the pool.
    how.drop();
    Log::error(QStringLiteral("%1%2 Failed to %3 to %4.").arg(prefix, how.tag, how.loginVerb, Log::quoted(how.endpoint)));
    if (how.pauses)
        how.pauses->refused(how.pauseKey, how.endpoint, how.tag, QStringLiteral("login"));
    how.notify(QStringLiteral("Failed to log in to ") + how.endpoint);
    QCoro::Task<> disconnecting = client->disconnect();
    co_await std::move(disconnecting);
    co_return false;
}

} // namespace panel
