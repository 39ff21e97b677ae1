#pragma once

#include <memory>

namespace panel {

// A non-owning link to a button (a sink's routed source): it never keeps the
// button alive, so source and sink can point at each other without a cycle
// of ownership. Two links are equal when they name the same object.
template<typename Button>
class ButtonRef {
public:
    ButtonRef() = default;
    ButtonRef(const std::shared_ptr<Button>& button)
        : m_button(button)
    {
    }

    // The button while it lives, else null.
    std::shared_ptr<Button> lock() const { return m_button.lock(); }
    bool refersTo(const Button* button) const
    {
        const std::shared_ptr<Button> alive = lock();
        return alive && alive.get() == button;
    }
    bool isEmpty() const { return !lock(); }

    friend bool operator==(const ButtonRef& a, const ButtonRef& b)
    {
        return !a.m_button.owner_before(b.m_button) && !b.m_button.owner_before(a.m_button);
    }

private:
    std::weak_ptr<Button> m_button;
};

} // namespace panel
