#include "panel_app/platform/state_container.h"

#include <QCoreApplication>

namespace panel {

namespace {

// Set while the application object ends: controllers are deleted at once,
// there is no event loop left to delete them later.
bool applicationEnding = false;

void emptyWhenTheApplicationEnds()
{
    applicationEnding = true;
    StateContainer::instance().reset();
    applicationEnding = false;
}

} // namespace

StateContainer& StateContainer::instance()
{
    static StateContainer container;
    // The controllers end with the application object, before any static of
    // the process dies: their destructors close sockets and timers and reach
    // registries that a later exit handler would already have destroyed.
    static const bool emptiedWithTheApplication = [] {
        qAddPostRoutine(emptyWhenTheApplicationEnds);
        return true;
    }();
    Q_UNUSED(emptiedWithTheApplication);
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
    if (QCoreApplication::instance() && !applicationEnding)
        controller.release()->deleteLater();
}

} // namespace panel
