#include "panel_app/platform/state_container.h"

#include <QCoreApplication>

namespace panel {

StateContainer& StateContainer::instance()
{
    static StateContainer container;
    return container;
}

void StateContainer::insert(std::type_index type, std::unique_ptr<Controller> controller)
{
    erase(type);
    m_controllers.emplace(type, std::move(controller));
}

Controller* StateContainer::lookup(std::type_index type) const
{
    const auto it = m_controllers.find(type);
    return it == m_controllers.end() ? nullptr : it->second.get();
}

bool StateContainer::erase(std::type_index type)
{
    auto it = m_controllers.find(type);
    if (it == m_controllers.end())
        return false;
    std::unique_ptr<Controller> controller = std::move(it->second);
    m_controllers.erase(it);
    controller->onClose();
    dispose(std::move(controller));
    return true;
}

void StateContainer::reset()
{
    while (!m_controllers.empty())
        erase(m_controllers.begin()->first);
}

void StateContainer::dispose(std::unique_ptr<Controller> controller)
{
    // A controller is often removed from inside one of its own handlers:
    // delete it once that handler has returned.
    if (QCoreApplication::instance())
        controller.release()->deleteLater();
}

} // namespace panel
