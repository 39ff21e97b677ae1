/*
 * Checks the pool that keeps one client and its settings for each trigger uuid, in the order in
 * which the triggers came. The first test carries a local list along with the pool through
 * replacement, removal and return, comparing the two after each step. The second raises a client's
 * signal by hand to see which of the connected handlers still listens. The clients are never
 * opened, so no network traffic is involved.
 */
#include "panel_app/domain/trigger/trigger.h"
#include "panel_app/modules/transmission/link_events.h"
#include "panel_app/views/home/runtime/links/link_clients.h"
#include "panel_app/views/home/runtime/links/trigger_client_pool.h"

#include <gtest/gtest.h>

namespace panel {
namespace {

// A trigger's client as the links make it (a UDP link, not opened).
std::shared_ptr<IClient> clientOf(const QString& name)
{
    return LinkClients::forTrigger(Trigger({.uuid = name, .name = name, .ip = QStringLiteral("127.0.0.1"), .port = 0, .protocol = Protocol::udp}));
}

TEST(TriggerClientPoolTest, KeepsTheOrderOfArrivalThroughReplacementsAndRemovals)
{
    TriggerClientPool pool;
    const QStringList uuids{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    QList<std::shared_ptr<IClient>> clients;
    for (const QString& uuid : uuids) {
        clients << clientOf(uuid);
        pool.put(uuid, {.ip = QStringLiteral("127.0.0.1"), .protocol = Protocol::udp}, clients.back());
    }
    ASSERT_EQ(pool.size(), 4);
    // Shared pointers compare by address, so this checks both the order and that the pool holds
    // the very same clients.
    EXPECT_EQ(pool.snapshot(), clients);
    ASSERT_TRUE(pool.find(QStringLiteral("c")).has_value());
    EXPECT_EQ(pool.find(QStringLiteral("c"))->client, clients[2]);
    EXPECT_FALSE(pool.find(QStringLiteral("e")).has_value());

    // A new client of a trigger takes its old one's place, with its settings.
    clients[1] = clientOf(QStringLiteral("b2"));
    pool.put(QStringLiteral("b"), {.ip = QStringLiteral("127.0.0.2"), .protocol = Protocol::udp}, clients[1]);
    EXPECT_EQ(pool.snapshot(), clients);
    EXPECT_EQ(pool.find(QStringLiteral("b"))->settings.ip, QStringLiteral("127.0.0.2"));

    // Only the client still there is removed.
    EXPECT_FALSE(pool.removeIfSame(QStringLiteral("a"), clients[1].get()));
    EXPECT_FALSE(pool.removeIfSame(QStringLiteral("e"), clients[0].get()));
    EXPECT_TRUE(pool.removeIfSame(QStringLiteral("a"), clients[0].get()));
    EXPECT_FALSE(pool.find(QStringLiteral("a")).has_value());
    clients.removeFirst();
    EXPECT_EQ(pool.snapshot(), clients);

    // A trigger that comes again after its removal goes last.
    clients << clientOf(QStringLiteral("a"));
    pool.put(QStringLiteral("a"), {}, clients.back());
    EXPECT_EQ(pool.snapshot(), clients);

    // The triggers not kept leave in their order; the kept ones stay in theirs.
    const QList<std::shared_ptr<IClient>> dropped = pool.takeAllExcept({QStringLiteral("d"), QStringLiteral("b"), QStringLiteral("e")});
    // The pool now holds b, c, d, a. Keeping d, b and e drops c and a, at positions 1 and 3, and
    // leaves b before d: the order of the names passed in plays no part, and the unknown e is
    // ignored.
    EXPECT_EQ(dropped, (QList<std::shared_ptr<IClient>>{clients[1], clients[3]}));
    EXPECT_EQ(pool.snapshot(), (QList<std::shared_ptr<IClient>>{clients[0], clients[2]}));
    EXPECT_FALSE(pool.find(QStringLiteral("c")).has_value());
    EXPECT_TRUE(pool.find(QStringLiteral("d")).has_value());
    // With nothing left to drop, the same call returns an empty list.
    EXPECT_TRUE(pool.takeAllExcept({QStringLiteral("b"), QStringLiteral("d")}).isEmpty());
}

TEST(TriggerClientPoolTest, HearsThroughOneHandlerATriggerAndNoneForAnUnknownOne)
{
    TriggerClientPool pool;
    const std::shared_ptr<IClient> client = clientOf(QStringLiteral("a"));
    pool.put(QStringLiteral("a"), {}, client);
    LinkEvents* events = &client->events();
    int first = 0;
    int second = 0;
    int unknown = 0;
    // The connection is already live when it is handed over, so the pool has to cut it when a
    // second handler arrives for the trigger, or when it does not know the uuid. Otherwise a
    // single command would be heard more than once.
    pool.hear(QStringLiteral("a"), QObject::connect(events, &LinkEvents::received, events, [&first](const QString&) { ++first; }));
    pool.hear(QStringLiteral("a"), QObject::connect(events, &LinkEvents::received, events, [&second](const QString&) { ++second; }));
    pool.hear(QStringLiteral("e"), QObject::connect(events, &LinkEvents::received, events, [&unknown](const QString&) { ++unknown; }));
    // Sender and handlers live in one thread, so the handlers have run by the time this returns
    // and the counters can be read straight away.
    Q_EMIT events->received(QStringLiteral("GO"));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(unknown, 0);
}

} // namespace
} // namespace panel
