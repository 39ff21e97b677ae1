/*
 * Checks the container that holds one controller per type, and the way a controller notifies its
 * subscribers. Putting a controller hands over its ownership and yields a reference that stays
 * good until the type is removed, replaced or reset. Closing happens at once, deletion only later
 * from the event loop, and several tests depend on that gap.
 */
#include "panel_app/platform/controller.h"
#include "panel_app/platform/state_container.h"

#include "support/app_test.h"
#include "support/wait.h"

#include <QPointer>

namespace panel {
namespace {

// Counts its closes in an integer owned by the test, so the count can still be read once the
// controller is gone. The integer must outlive the controller; null means nobody counts.
class CounterController : public Controller {
public:
    explicit CounterController(int* closed = nullptr)
        : m_closed(closed)
    {
    }
    void onClose() override
    {
        if (m_closed)
            ++*m_closed;
    }

private:
    int* m_closed;
};

class OtherController : public Controller {};

using StateContainerTest = test::AppTest;

TEST_F(StateContainerTest, PutFindRemoveByType)
{
    auto& container = StateContainer::instance();
    EXPECT_EQ(container.find<CounterController>(), nullptr);

    int closed = 0;
    auto& put = container.put(std::make_unique<CounterController>(&closed));
    EXPECT_EQ(container.find<CounterController>(), &put);
    EXPECT_EQ(container.find<OtherController>(), nullptr);

    // Watches the object without owning it, and turns null when the controller is really deleted.
    QPointer<CounterController> watch(&put);
    EXPECT_TRUE(container.remove<CounterController>());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(container.find<CounterController>(), nullptr);
    EXPECT_FALSE(container.remove<CounterController>());
    // Deleted once the event loop runs, not inside the caller's handler.
    EXPECT_TRUE(test::waitUntil([&] { return watch.isNull(); }));
}

TEST_F(StateContainerTest, PutReplacesEarlierInstanceAndResetRemovesAll)
{
    auto& container = StateContainer::instance();
    int closedFirst = 0;
    int closedSecond = 0;
    container.put(std::make_unique<CounterController>(&closedFirst));
    // Putting a second controller of the same type closes the first one before `put` returns.
    auto& second = container.put(std::make_unique<CounterController>(&closedSecond));
    EXPECT_EQ(closedFirst, 1);
    EXPECT_EQ(container.find<CounterController>(), &second);

    container.put(std::make_unique<OtherController>());
    container.reset();
    EXPECT_EQ(closedSecond, 1);
    EXPECT_EQ(container.find<CounterController>(), nullptr);
    EXPECT_EQ(container.find<OtherController>(), nullptr);
}

TEST_F(StateContainerTest, RemovingFromInsideOwnHandlerIsSafe)
{
    auto& container = StateContainer::instance();
    auto& controller = container.put(std::make_unique<CounterController>());
    QObject view;
    bool called = false;
    // The handler removes the controller whose `update` is still running. Deletion has to wait for
    // the event loop, or `update` would return into a destroyed object.
    controller.subscribe(&view, [&] {
        called = true;
        StateContainer::instance().remove<CounterController>();
    });
    controller.update();
    EXPECT_TRUE(called);
    EXPECT_EQ(container.find<CounterController>(), nullptr);
}

TEST_F(StateContainerTest, ControllerNotifiesAllOrByTag)
{
    CounterController controller;
    int all = 0;
    int ip = 0;
    // Held by pointer so that the subscribers' context can be destroyed halfway through the test.
    auto view = std::make_unique<QObject>();
    controller.subscribe(view.get(), [&] { ++all; });
    controller.subscribe(QStringLiteral("current_ip_tag"), view.get(), [&] { ++ip; });

    // A tagged update reaches only the subscribers of that tag, not the plain ones.
    controller.update(QStringLiteral("current_ip_tag"));
    EXPECT_EQ(all, 0);
    EXPECT_EQ(ip, 1);

    controller.update(QStringLiteral("other_tag"));
    EXPECT_EQ(ip, 1);

    // A plain update reaches tagged subscribers too.
    controller.update();
    EXPECT_EQ(all, 1);
    EXPECT_EQ(ip, 2);

    // Subscriptions end with their context.
    view.reset();
    controller.update();
    controller.update(QStringLiteral("current_ip_tag"));
    EXPECT_EQ(all, 1);
    EXPECT_EQ(ip, 2);
}

} // namespace
} // namespace panel
