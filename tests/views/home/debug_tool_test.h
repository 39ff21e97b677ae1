/*
 * Builds a started application around each debug tool test and takes it down again afterwards.
 * SetUp shortens the waits, fixes the role and the facts, then puts an AppLogic into the shared
 * StateContainer and runs its init; file dialogs and launcher are replaced last. Nearly all of
 * this is process-wide state, so TearDown has to undo it for the next test. Derived fixtures
 * choose the role through the constructor, because SetUp needs it before the start.
 */
#pragma once

#include "panel_app/app/app_logic.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/core/file_dialogs.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/native_channel.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/program_launcher.h"
#include "panel_app/platform/simulated_panel_device.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/utils/logger/log_factory.h"

#include "app/app_test_helpers.h"
#include "platform/ui/ui_test.h"
#include "support/recording_launcher.h"
#include "support/scripted_file_dialogs.h"
#include "support/wait.h"

#include <QDir>

namespace panel::test {

// The application started (facts, log, state) over an offscreen window, in
// the designer's role or, with panelRole, the panel's with the simulated
// device; scripted file dialogs and a launcher that starts nothing.
class DebugToolTest : public UiTest {
protected:
    explicit DebugToolTest(bool panelRole = false)
        : m_panelRole(panelRole)
    {
    }

    void SetUp() override
    {
        UiTest::SetUp();
        // Changed before the start, so that whatever reads the timings from then on gets the short
        // ones; the other fields keep their current values.
        Timings timings = Timings::current();
        timings.themeNotifyDelay = std::chrono::milliseconds(1);
        timings.resetHideWait = std::chrono::milliseconds(1);
        timings.resetShowWait = std::chrono::milliseconds(1);
        timings.debugToolTick = std::chrono::milliseconds(20);
        Timings::set(timings);
        Platform::setPanel(m_panelRole);
        if (m_panelRole)
            device = SimulatedPanelDevice::install();
        facts.appName = QStringLiteral("Velmora Touch");
        facts.storagePath = tempPath(QStringLiteral("support"));
        facts.version = QStringLiteral("2.4.1");
        facts.buildNumber = QStringLiteral("241");
        QDir().mkpath(facts.storagePath);
        // The provider holds its own copy of the facts: changing the member after this line no
        // longer alters what the application is told.
        AppInfo::setProvider([f = facts] { return f; });
        state = &StateContainer::instance().put(std::make_unique<AppLogic>());
        ASSERT_TRUE(runTask(state->init()));
        // The guard that the entry installs before the start.
        setErrorHandler(&AppLogic::reportError);
        dialogs = ScriptedFileDialogs::install();
        launcher = RecordingLauncher::install();
    }

    void TearDown() override
    {
        NativeChannels::clear();
        StateContainer::instance().reset();
        runTask(LogFactory::destroy());
        setErrorHandler({});
        AppInfo::setProvider({});
        FileDialogs::install(nullptr);
        ProgramLauncher::install(nullptr);
        UiTest::TearDown();
    }

    QString logsDir() const { return facts.storagePath + QStringLiteral("/logs"); }
    QString tmpDir() const { return facts.storagePath + QStringLiteral("/tmp"); }

    // Taps the unlock gesture until the tool opens.
    void openDebugTool()
    {
        // Counts from 0 up to and including the threshold, so the gesture is one call more than
        // debugTapThreshold: a threshold of 5 would mean 6 calls.
        for (int tap = 0; tap <= AppLogic::debugTapThreshold; ++tap)
            state->willOpenDebugTool();
        ASSERT_TRUE(state->debugToolOpened());
    }

    AppInfo facts;
    // Owned by StateContainer, which took the unique_ptr in SetUp; not to be deleted here or used
    // once TearDown has reset the container.
    AppLogic* state = nullptr;
    // Null in the designer's role; only the panel's role installs a simulated device.
    std::shared_ptr<SimulatedPanelDevice> device;
    std::shared_ptr<ScriptedFileDialogs> dialogs;
    std::shared_ptr<RecordingLauncher> launcher;

private:
    bool m_panelRole;
};

class PanelDebugToolTest : public DebugToolTest {
protected:
    PanelDebugToolTest()
        : DebugToolTest(true)
    {
    }
};

} // namespace panel::test
