// One offscreen QApplication for the whole test process.
#include "panel_app/app/application_theme.h"
#include "panel_app/app/root/guarded_application.h"
#include "panel_app/app/root/toolkit_wiring.h"
#include "panel_app/domain/theme_data.h"
#include "panel_app/domain/touch_defaults.h"
#include "support/fake_pinger.h"
#include "support/source_folders.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The screenshot gallery runs the screen audit on an X display of its own
    // (scripts/screenshots.sh); everything else runs offscreen.
    if (qEnvironmentVariable("VELMORA_GALLERY_DIR").isEmpty() || qEnvironmentVariable("QT_QPA_PLATFORM") != QStringLiteral("xcb"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + panel::test::testSupportDir().toLocal8Bit() + "/offscreen.json");
    // Qt's test mode keeps the program's folders apart from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    testing::InitGoogleTest(&argc, argv);
    // No test pings for real unless it installs the system's ping itself.
    panel::test::FakePinger::install();
    panel::GuardedApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Velmora Touch Tests"));
    panel::ToolkitWiring::connect();
    // Every view is measured and painted as in the program, whatever test
    // ran before: the theme's ground and font are the application's from the start.
    panel::ApplicationTheme::apply(panel::makeThemeData(panel::TouchDefaults::theme().color));
    return RUN_ALL_TESTS();
}
