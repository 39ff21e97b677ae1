#pragma once

#include "panel_app/platform/controller.h"

#include <concepts>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace panel {

// The registry of single controller instances, found by their type.
class StateContainer {
public:
    static StateContainer& instance();

    // Registers `controller` as the one instance of T; an earlier instance of T
    // is removed first (its onClose runs).
    template<std::derived_from<Controller> T>
    T& put(std::unique_ptr<T> controller)
    {
        T& ref = *controller;
        insert(typeid(T), std::move(controller));
        return ref;
    }

    template<std::derived_from<Controller> T>
    T* find() const
    {
        return static_cast<T*>(lookup(typeid(T)));
    }

    // Runs the controller's onClose, then deletes it. False when none was registered.
    template<std::derived_from<Controller> T>
    bool remove()
    {
        return erase(typeid(T));
    }

    // Removes every controller (tests).
    void reset();

private:
    void insert(std::type_index type, std::unique_ptr<Controller> controller);
    Controller* lookup(std::type_index type) const;
    bool erase(std::type_index type);
    static void dispose(std::unique_ptr<Controller> controller);

    std::unordered_map<std::type_index, std::unique_ptr<Controller>> m_controllers;
};

} // namespace panel
