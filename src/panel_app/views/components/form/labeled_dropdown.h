#pragma once

#include "panel_app/views/components/form/dropdown.h"

#include <QWidget>

namespace panel {

class UiLabeled;

namespace detail {

// A caption over a dropdown, with the error text the dropdown shows under
// itself: the common body of the dropdown selectors.
class LabeledDropdown : public QWidget {
    Q_OBJECT
public:
    // Whether the owner puts messages under the dropdown (setError).
    enum class Messages { none, shown };

    LabeledDropdown(const QString& caption, bool required, qreal width, Messages messages = Messages::none, QWidget* parent = nullptr);

    // The dropdown is built (or built again) from `description`; its error is this
    // selector's own error text.
    void build(DropdownDescription description);
    void setError(const std::optional<QString>& error) { m_error.set(error); }
    std::optional<QString> error() const { return m_error.value(); }

    Dropdown* dropdown() const { return m_dropdown; }
    UiLabeled* labeled() const { return m_labeled; }
    // The row under the caption: the dropdown and whatever stands beside it.
    QWidget* body() const { return m_body; }

private:
    Messages m_messages;
    ErrorText m_error;
    UiLabeled* m_labeled = nullptr;
    QWidget* m_body = nullptr;
    Dropdown* m_dropdown = nullptr;
};

} // namespace detail
} // namespace panel
