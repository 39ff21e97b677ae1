#include "panel_app/app/root/main_window.h"

#include "views/home/main_screens_test.h"

namespace panel::test {
namespace {

// The designer's window as the runner makes it, before anything shows it.
class MainWindowTest : public MainScreensTest {};

TEST_F(MainWindowTest, IsFramelessAndHiddenUntilItsSetUp)
{
    main = MainWindow::create();
    ASSERT_NE(main.window, nullptr);
    EXPECT_TRUE(main.window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(main.window->isVisible());
    processEventsFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(main.window->isVisible()) << "nothing but the set-up shows the window";
    main.show();
    EXPECT_TRUE(main.window->isVisible());
    EXPECT_TRUE(main.window->windowFlags() & Qt::FramelessWindowHint) << "showing keeps the frame off";
}

} // namespace
} // namespace panel::test
