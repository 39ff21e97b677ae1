#pragma once

#include "views/home/main_screens_test.h"

#include "panel_app/app/root/home_wiring.h"
#include "support/screen_audit.h"

#include <QApplication>

#include <memory>

namespace panel::test {

// The designer's window on the 1920 x 1080 screen, with the home wired as
// the program wires it, walked by pointer and keys as a person does; each
// screen reached can be audited.
class ScreenWalk : public MainScreensTest {
protected:
    void SetUp() override
    {
        MainScreensTest::SetUp();
        Timings timings = Timings::current();
        timings.editorPageReturn = std::chrono::milliseconds(5);
        timings.editorScrollDelay = std::chrono::milliseconds(1);
        timings.templateImportSettle = std::chrono::milliseconds(20);
        Timings::set(timings);
        connectHome(*home);
    }

    // A configuration that asks the most of every screen: names at their
    // length limits, the longest labels, every button kind, five statuses,
    // 18 sources and 18 sinks, several devices and triggers.
    static std::shared_ptr<TouchConfig> demandingConfig();

    // Opens `config` in edit mode on its first page.
    void openConfig(std::shared_ptr<TouchConfig> config);

    // Audits the window as it is shown now; failures that the list of known
    // failures does not name fail the test, one line each.
    void audit(const QString& screen);

    // A real click at the centre of the widget of that key in the window (in
    // the dialog on top when one is open); false when there is none.
    bool clickKey(const QString& key);
    void clickAt(QWidget* widget);
    // Waits until the dialog on top holds the widget of that key.
    bool dialogShows(const QString& key);
    // Closes the dialog on top by its close button and waits until it is gone.
    void closeDialog();
    // Lets the layouts, deferred checks and animations of a change settle.
    static void settle();
};

} // namespace panel::test
