/*
 * Follows coroutines that are started with detach() and never awaited: they must run to their end,
 * and what they throw must reach the handler given to setErrorHandler(). The helpers suspend for
 * 20 ms or throw at once, and the tests wait for the effect. The fixture resets the handler, since
 * the tests' handlers refer to their locals.
 */
#include "panel_app/platform/core/detach.h"

#include "support/app_test.h"
#include "support/wait.h"

#include <QCoroTimer>

#include <stdexcept>

namespace panel {
namespace {

class DetachTest : public test::AppTest {
protected:
    void TearDown() override
    {
        setErrorHandler({});
        AppTest::TearDown();
    }
};

QCoro::Task<int> finishLater(int* done)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    *done = 1;
    co_return 7;
}

QCoro::Task<> failLater()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    throw std::runtime_error("device exploded");
}

QCoro::Task<> failAtOnce()
{
    throw std::logic_error("failed before suspending");
    // Never reached, but it makes this function a coroutine. Without it the exception would leave
    // the call itself, before detach() had a task.
    co_return;
}

TEST_F(DetachTest, UnawaitedTaskRunsToItsEnd)
{
    int done = 0;
    detach(finishLater(&done));
    // Still 0, because detach() returns once the task suspends.
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(test::waitUntil([&] { return done == 1; }));
}

TEST_F(DetachTest, ExceptionsReachTheReplaceableHandlerWithAStack)
{
    QStringList errors;
    QString stack;
    setErrorHandler([&](const QString& error, const QString& trace) {
        errors << error;
        stack = trace;
    });
    detach(failLater());
    detach(failAtOnce());
    EXPECT_TRUE(test::waitUntil([&] { return errors.size() == 2; }));
    EXPECT_TRUE(errors.contains(QStringLiteral("device exploded")));
    EXPECT_TRUE(errors.contains(QStringLiteral("failed before suspending")));
    EXPECT_FALSE(stack.isEmpty());

    // A new handler replaces the old one.
    int second = 0;
    setErrorHandler([&](const QString&, const QString&) { ++second; });
    detach(failLater());
    EXPECT_TRUE(test::waitUntil([&] { return second == 1; }));
    EXPECT_EQ(errors.size(), 2);
}

} // namespace
} // namespace panel
