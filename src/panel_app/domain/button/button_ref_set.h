#pragma once

#include "panel_app/domain/button/button_ref.h"

#include <QList>

#include <algorithm>
#include <memory>

namespace panel {

// A non-owning set of buttons by identity (a source's routed sinks), in the
// order they joined. Buttons that have died drop out by themselves.
template<typename Button>
class ButtonRefSet {
public:
    bool contains(const Button* button) const
    {
        return std::any_of(m_refs.begin(), m_refs.end(), [button](const ButtonRef<Button>& ref) { return ref.refersTo(button); });
    }

    // Adds the button unless it is already there; false when it was.
    bool insert(const std::shared_ptr<Button>& button)
    {
        if (!button || contains(button.get()))
            return false;
        dropDead();
        m_refs << ButtonRef<Button>(button);
        return true;
    }

    // False when the button was not there.
    bool remove(const Button* button)
    {
        const qsizetype before = m_refs.size();
        m_refs.removeIf([button](const ButtonRef<Button>& ref) { return ref.refersTo(button); });
        const bool removed = m_refs.size() != before;
        dropDead();
        return removed;
    }

    void clear() { m_refs.clear(); }

    // The living buttons, in the order they joined.
    QList<std::shared_ptr<Button>> buttons() const
    {
        QList<std::shared_ptr<Button>> alive;
        for (const ButtonRef<Button>& ref : m_refs) {
            if (std::shared_ptr<Button> button = ref.lock())
                alive << std::move(button);
        }
        return alive;
    }
    qsizetype size() const { return buttons().size(); }
    bool isEmpty() const { return size() == 0; }

    // The same objects in the same order.
    friend bool operator==(const ButtonRefSet& a, const ButtonRefSet& b) { return a.m_refs == b.m_refs; }

private:
    void dropDead()
    {
        m_refs.removeIf([](const ButtonRef<Button>& ref) { return ref.isEmpty(); });
    }

    QList<ButtonRef<Button>> m_refs;
};

} // namespace panel
