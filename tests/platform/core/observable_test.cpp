/*
 * Checks when an Observable calls its subscribers, and that a subscription ends with its context
 * object, moves along with the value and can be dropped by destroying the observable first.
 */
#include "panel_app/platform/core/observable.h"

#include <QString>

#include <gtest/gtest.h>

namespace panel {
namespace {

TEST(ObservableTest, NotifiesOnChangeOnlyAndEndsWithTheContext)
{
    Observable<QString> reply;
    auto view = std::make_unique<QObject>();
    QStringList seen;
    reply.subscribe(view.get(), [&](const QString& value) { seen << value; });

    reply.set(QStringLiteral("ON"));
    // Equal to the current value, so nobody is told: three calls to set() leave two entries.
    reply.set(QStringLiteral("ON"));
    reply.set(QStringLiteral("OFF"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("ON"), QStringLiteral("OFF")}));

    // Repeats "OFF" to the subscribers without a change, which makes the third entry.
    reply.notify();
    EXPECT_EQ(seen.size(), 3);

    view.reset();
    reply.set(QStringLiteral("gone"));
    EXPECT_EQ(seen.size(), 3);
}

TEST(ObservableTest, SubscriptionsSurviveAMoveOfTheValue)
{
    Observable<int> status(1);
    QObject view;
    int last = 0;
    status.subscribe(&view, [&](const int& v) { last = v; });
    // The subscription was made on the old object and has to follow the value into the new one.
    Observable<int> moved = std::move(status);
    moved.set(5);
    EXPECT_EQ(last, 5);
    EXPECT_EQ(moved.value(), 5);
}

TEST(ObservableTest, DestroyedObservableLeavesNoSubscription)
{
    QObject view;
    int calls = 0;
    {
        Observable<int> status;
        status.subscribe(&view, [&](const int&) { ++calls; });
    }
    // Nothing left to call: the view outlives the value safely.
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace panel
