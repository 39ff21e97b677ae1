#include "panel_app/domain/config/change_notifier.h"

#include <algorithm>

namespace panel {

ChangeNotifier::Handle ChangeNotifier::listen(Listener listener)
{
    std::erase_if(m_listeners, [](const std::weak_ptr<const Listener>& held) { return held.expired(); });
    Handle handle = std::make_shared<const Listener>(std::move(listener));
    m_listeners.push_back(handle);
    return handle;
}

void ChangeNotifier::notify()
{
    // A listener may listen anew or drop handles while it runs: the ones
    // held when the change happened hear it.
    std::vector<Handle> held;
    for (const std::weak_ptr<const Listener>& listener : m_listeners) {
        if (Handle alive = listener.lock())
            held.push_back(std::move(alive));
    }
    for (const Handle& listener : held) {
        if (*listener)
            (*listener)();
    }
}

} // namespace panel
