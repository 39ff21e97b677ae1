#include "panel_app/app/root/window_set_up.h"

#include "panel_app/platform/platform.h"
#include "panel_app/platform/ui/frameless_window.h"

#include "support/app_test.h"

namespace panel::test {
namespace {

class WindowSetUpTest : public AppTest {};

// The screen facts of the window set-up name the system the program runs on.
TEST_F(WindowSetUpTest, ReadsTheInjectedSystemAndMacOSNeverCountsAScale)
{
    FramelessWindow window;
    const QRect available(0, 0, 1920, 1080);
    struct Case {
        OperatingSystem os;
        QPoint topLeft;
        bool warn;
    };
    for (const Case& c : {Case{OperatingSystem::linux, QPoint(275, 95), true}, Case{OperatingSystem::macos, QPoint(0, 0), false}}) {
        Platform::setOs(c.os);
        WindowFitInput facts = WindowSetUp::screenFacts(&window);
        EXPECT_EQ(facts.os, c.os);
        // A display scaled to twice its size.
        facts.available = available;
        facts.devicePixelRatio = 2;
        facts.logicalDpi = 192;
        const WindowFitResult result = WindowSetUp::run(&window, QStringLiteral("Velmora Touch"), facts);
        EXPECT_EQ(result.topLeft, c.topLeft);
        EXPECT_EQ(window.pos(), c.topLeft);
        EXPECT_EQ(result.warn, c.warn);
        window.hide();
    }
}

} // namespace
} // namespace panel::test
