#pragma once

#include "panel_app/views/home/runtime/links/link_opening.h"
#include "panel_app/views/home/runtime/side_light.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

namespace panel {

class ButtonRuntime;
class DeviceLinks;
class HeldSource;
class ITouchButton;
class RunningConfiguration;
class TouchConfig;
class TouchPage;
struct RuntimeState;

// The running panel: what a press does on the devices, the state refresh,
// the devices' keep-alive and the triggers' sequences, over the devices'
// links. It holds what it reads of the program's state (the open
// configuration, the edit flag, the page shown), which its owner sets as
// they change, and tells the program only through its two ports, the side
// light and the failure notice: nothing in it calls back into a controller.
// Its timers tick in it.
class PanelRuntime : public QObject {
public:
    struct Ports {
        // Lit in the colour of the source held for the next sink.
        SideLight sideLight;
        // Shows the "Exception" toast of a failed command or link.
        ExceptionNotifier failureNotice;
    };

    explicit PanelRuntime(Ports ports);
    ~PanelRuntime() override;

    // What the runtime reads. Setting one starts or ends no work: the owner
    // does that once the state it follows has changed.
    void setOpenConfig(std::shared_ptr<TouchConfig> config);
    void setEditable(bool editable);
    const std::shared_ptr<TouchPage>& shownPage() const;
    // Shows `page`: the held source is forgotten without a word.
    void showPage(std::shared_ptr<TouchPage> page);
    // Once the page shown is on screen: the side light goes off and the
    // page's state is refreshed.
    void refreshShownPage();

    // A press of a button of the page shown, the finger leaving it, and a
    // hold's start and end (ButtonRuntime says what each does).
    void press(std::shared_ptr<ITouchButton> button);
    void release(const std::shared_ptr<ITouchButton>& button);
    void hold(const std::shared_ptr<ITouchButton>& button, bool held);
    // The source held for the next sink.
    HeldSource& heldSource() const;

    // The work that follows the edit flag just set: edit mode ends the
    // keep-alive and lets the devices go, preview starts it again; either
    // way the side light goes off, the page's state is refreshed and the
    // refresh timer follows.
    void followEditMode();
    // Ends the work and lets every link go; completes when every device
    // client has been disconnected.
    QCoro::Task<> releaseAll();

    DeviceLinks& links() const { return *m_links; }
    RunningConfiguration& running() const { return *m_running; }

private:
    SideLight m_light;
    std::shared_ptr<RuntimeState> m_state;
    std::shared_ptr<DeviceLinks> m_links;
    std::shared_ptr<ButtonRuntime> m_buttons;
    std::unique_ptr<RunningConfiguration> m_running;
};

} // namespace panel
