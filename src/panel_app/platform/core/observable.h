#pragma once

#include <QObject>

#include <concepts>
#include <functional>
#include <memory>
#include <utility>

namespace panel {

namespace detail {
// Carries the change signal of an Observable (a template can't be a QObject).
class ObservableNotifier : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void changed();
};
} // namespace detail

// A value that tells its subscribers when it changes. A subscription ends
// with its context object (or with the Observable), so nothing dangles.
template<typename T>
class Observable {
public:
    Observable() requires std::default_initializable<T> : m_box(std::make_unique<Box>()) {}
    explicit Observable(T value)
        : m_box(std::make_unique<Box>(std::move(value)))
    {
    }

    const T& value() const { return m_box->value; }

    // Stores the value and notifies when it differs from the current one.
    void set(T value)
    {
        if (m_box->value == value)
            return;
        m_box->value = std::move(value);
        notify();
    }

    // Notifies even though the value is unchanged (a value changed in place).
    void notify() { Q_EMIT m_box->notifier.changed(); }

    QMetaObject::Connection subscribe(QObject* context, std::function<void(const T&)> onChange) const
    {
        // The box is on the heap, so moving the Observable keeps subscriptions valid.
        Box* box = m_box.get();
        return QObject::connect(&box->notifier, &detail::ObservableNotifier::changed, context,
            [box, onChange = std::move(onChange)]() { onChange(box->value); });
    }

private:
    struct Box {
        Box() = default;
        explicit Box(T v)
            : value(std::move(v))
        {
        }
        T value{};
        detail::ObservableNotifier notifier;
    };
    std::unique_ptr<Box> m_box;
};

} // namespace panel
