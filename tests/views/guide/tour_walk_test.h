/*
 * Gives the tour tests a designer whose guide runs on waits of a few milliseconds, and a way to
 * wait for a card. SetUp() shortens the waits once the screens are up, and TearDown() ends both
 * guides before the screens go.
 */
#pragma once

#include "views/home/main_screens_test.h"

#include "panel_app/platform/ui/guide_controller.h"
#include "panel_app/platform/ui/guide_step.h"
#include "panel_app/views/guide/guide.h"

namespace panel::test {

// The designer with the tour on short waits: the fade and the clean-up
// delay short too, the clean-up still after the fade.
class TourTest : public MainScreensTest {
protected:
    void SetUp() override
    {
        MainScreensTest::SetUp();
        Timings timings = Timings::current();
        timings.guideAnimation = std::chrono::milliseconds(20);
        timings.guideCleanupDelay = std::chrono::milliseconds(40);
        timings.tourCreateDialogWait = std::chrono::milliseconds(15);
        timings.tourOpenWait = std::chrono::milliseconds(10);
        timings.tourCreatedWait = std::chrono::milliseconds(30);
        timings.tourAddPanelWait = std::chrono::milliseconds(18);
        timings.tourReopenWait = std::chrono::milliseconds(20);
        Timings::set(timings);
    }

    // A guide still moving would go on working on widgets that the base class is about to remove,
    // so each is closed and waited for first. The tour must also no longer be held.
    void TearDown() override
    {
        GuideController& tour = Guide::appCtrl();
        if (tour.isRunning())
            tour.close();
        waitUntil([&tour] { return !tour.isRunning() && !tour.isMoving() && !tour.isHeld(); });
        GuideController& help = Guide::editCtrl();
        if (help.isRunning())
            help.close();
        waitUntil([&help] { return !help.isRunning() && !help.isMoving(); });
        MainScreensTest::TearDown();
    }

    static GuideController& tour() { return Guide::appCtrl(); }

    // Waits until the tour shows the card of `order`.
    static bool shows(GuideController& controller, int order)
    {
        return waitUntil([&controller, order] {
            // The order alone changes too early: the step shown must carry the same order and the
            // move must be over.
            return controller.order() == order && !controller.isMoving() && controller.shownStep() && controller.shownStep()->order() == order;
        });
    }
};

} // namespace panel::test
