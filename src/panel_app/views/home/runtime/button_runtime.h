#pragma once

#include "panel_app/modules/transmission/send_scope.h"
#include "panel_app/views/home/runtime/held_source.h"

#include <QCoroTask>

#include <map>
#include <memory>

namespace panel {

class DeviceLinks;
class ITouchButton;
class SetAndGetTouchButton;
class SinkTouchButton;
class TouchPage;
struct RuntimeState;

// What a press does: each kind of button runs its commands through the
// device links and keeps what the replies select in its run-time state, and
// a source is held for the next sink. Sequences are started and not
// awaited; each stops when the runtime goes away, another configuration is
// opened or the links are released.
class ButtonRuntime : public std::enable_shared_from_this<ButtonRuntime> {
public:
    // `state` says whether the configuration is being edited; `light` is
    // the held source's.
    ButtonRuntime(std::shared_ptr<DeviceLinks> links, std::shared_ptr<const RuntimeState> state, SideLight light);

    // Runs the button by its kind, pressed on `page`; nothing in edit mode.
    // A sink takes the held source and lets it go; any other button lets it
    // go first, in edit mode too.
    void press(const std::shared_ptr<ITouchButton>& button, const std::shared_ptr<TouchPage>& page);
    // The finger leaving a press-and-release button: the press's commands
    // still waiting go no more, and its wait for a reply ends, so that the
    // release's commands go out at once.
    void release(const std::shared_ptr<ITouchButton>& button);
    // The start and the end of a hold of a button that repeats while held.
    // Every press of the button meanwhile is a repeat of the hold: it is left
    // out while the previous one still waits for its link, its turn or its
    // reply, and the end of the hold withdraws what of it still waits, so
    // that nothing of a hold goes out after its release.
    void hold(const std::shared_ptr<ITouchButton>& button, bool held);

    // The refresh of one button's status, the query a press makes after its
    // command. Each ends when its query (and a settling device's second one)
    // has ended. A refresh only reads: a sink shows the source of `page` (the
    // page refreshed) that the device's answer names, and nothing is sent
    // for it.
    QCoro::Task<> refreshSetAndGetButton(std::shared_ptr<SetAndGetTouchButton> button);
    QCoro::Task<> refreshSinkButton(std::shared_ptr<SinkTouchButton> sink, std::shared_ptr<TouchPage> page);

    HeldSource& heldSource() { return m_held; }
    DeviceLinks& links() const { return *m_links; }
    bool editable() const;

    // Set & get queries are numbered as they are sent; a reply may set the
    // status only when no reply to a query sent later has set it already.
    quint64 nextQueryGeneration() { return ++m_queryCounter; }
    bool acceptQueryReply(const std::shared_ptr<SetAndGetTouchButton>& button, quint64 generation);

private:
    std::shared_ptr<DeviceLinks> m_links;
    std::shared_ptr<const RuntimeState> m_state;
    HeldSource m_held;
    // The latest applied query of each button, keyed by the button's
    // ownership, so a new button at a freed address never inherits it.
    std::map<std::weak_ptr<SetAndGetTouchButton>, quint64, std::owner_less<>> m_queryGenerations;
    quint64 m_queryCounter = 0;
    // The buttons held now: those that repeat, and the press & release
    // buttons whose release has not come yet.
    using Holds = std::map<std::weak_ptr<ITouchButton>, std::shared_ptr<SendScope>, std::owner_less<>>;
    Holds m_repeating;
    Holds m_pressed;
};

} // namespace panel
