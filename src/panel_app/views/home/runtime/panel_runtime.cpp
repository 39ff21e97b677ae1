/*
 * Passes the owner's calls on to the parts that do the work: presses go to the button runtime,
 * timers and refreshes to the running configuration. These parts share one state object, which the
 * setters here write and the others read. A setter only stores its value, so the owner sets the
 * state first and then calls followEditMode() or refreshShownPage() to act on it.
 */
#include "panel_app/views/home/runtime/panel_runtime.h"

#include "panel_app/platform/core/detach.h"
#include "panel_app/views/home/runtime/button_runtime.h"
#include "panel_app/views/home/runtime/links/device_links.h"
#include "panel_app/views/home/runtime/running_configuration.h"
#include "panel_app/views/home/runtime/runtime_state.h"

namespace panel {

// The members are built in their declared order: the side light is copied into m_light before the
// port is moved into the button runtime, and the links exist before the parts that use them.
PanelRuntime::PanelRuntime(Ports ports)
    : m_light(ports.sideLight)
    , m_state(std::make_shared<RuntimeState>())
    , m_links(std::make_shared<DeviceLinks>(m_state, std::move(ports.failureNotice)))
    , m_buttons(std::make_shared<ButtonRuntime>(m_links, m_state, std::move(ports.sideLight)))
    , m_running(std::make_unique<RunningConfiguration>(*this, m_state, m_links, m_buttons))
{
}

// Defined here because m_running's deleter needs the complete RunningConfiguration, which the
// header only declares.
PanelRuntime::~PanelRuntime() = default;

void PanelRuntime::setOpenConfig(std::shared_ptr<TouchConfig> config)
{
    m_state->openConfig = std::move(config);
}

void PanelRuntime::setEditable(bool editable)
{
    m_state->editable = editable;
}

const std::shared_ptr<TouchPage>& PanelRuntime::shownPage() const
{
    // A reference to the shared state, not to one page: after the next showPage() it gives the new
    // page, so a caller that needs this one for longer copies the pointer.
    return m_state->shownPage;
}

void PanelRuntime::showPage(std::shared_ptr<TouchPage> page)
{
    m_buttons->heldSource().forget();
    m_state->shownPage = std::move(page);
}

void PanelRuntime::refreshShownPage()
{
    if (m_light.turnOff)
        m_light.turnOff();
    detach(m_running->refreshState());
}

void PanelRuntime::press(std::shared_ptr<ITouchButton> button)
{
    m_buttons->press(button, m_state->shownPage);
}

void PanelRuntime::release(const std::shared_ptr<ITouchButton>& button)
{
    m_buttons->release(button);
}

void PanelRuntime::hold(const std::shared_ptr<ITouchButton>& button, bool held)
{
    m_buttons->hold(button, held);
}

HeldSource& PanelRuntime::heldSource() const
{
    return m_buttons->heldSource();
}

void PanelRuntime::followEditMode()
{
    if (!m_state->editable) {
        m_running->startKeepAlive();
    } else {
        // The timers stop before the devices are disconnected, so no later tick sends to a device
        // and opens its link again.
        m_running->stopKeepAlive();
        m_links->disconnectDevices();
    }
    if (m_light.turnOff)
        m_light.turnOff();
    // In edit mode this returns without a query, and the call below drops the refresh timer.
    detach(m_running->refreshState());
    m_running->startOrStopRefreshTimer();
}

QCoro::Task<> PanelRuntime::releaseAll()
{
    // Not a coroutine itself: the timers stop during this call, and the returned task covers the
    // disconnecting.
    return m_running->releaseAll();
}

} // namespace panel
