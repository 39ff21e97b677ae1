#pragma once

#include "panel_app/platform/core/observable.h"
#include "panel_app/views/components/form/dropdown_controller.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace panel {

// The error text a dropdown shows under itself while it is not empty.
using ErrorText = Observable<std::optional<QString>>;

namespace detail {

class DropdownField;

// What a dropdown is built with; building it again with new values keeps
// its controller (and an open popup, which then shows the new content).
struct DropdownDescription {
    // A different identity gives a fresh dropdown: the open popup closes.
    QString identity;
    std::optional<qreal> popupMinWidth;
    std::optional<qreal> width;  // none: 360
    std::optional<qreal> height; // none: 32
    bool enabled = true;
    // Watched while the dropdown lives; it must outlive the dropdown or be
    // replaced by the next build.
    const ErrorText* error = nullptr;
    DropdownController::PopupBuilder popupBuilder;
    // What the field shows. With `customChild` the dropdown draws nothing of
    // its own: the child alone is shown and opens the popup itself.
    std::function<QWidget*(DropdownController& controller)> childBuilder;
    bool customChild = false;
    // The popup's right edge under the field's right edge (else the left edges).
    bool alignRight = false;
};

// Every drop-down of the program: a field that opens a popup just under
// itself in the window's overlay stack. The popup closes on a pick, on a tap
// anywhere outside it, and when the field is hidden or destroyed.
class Dropdown : public QWidget {
    Q_OBJECT
public:
    explicit Dropdown(DropdownDescription description, QWidget* parent = nullptr);
    ~Dropdown() override;

    // The owner's rebuild with new values.
    void setDescription(DropdownDescription description);
    const DropdownDescription& description() const { return m_description; }

    DropdownController& controller() { return *m_controller; }
    bool isOpen() const { return m_controller->isOpen(); }
    // The field's box, under which the popup opens.
    QWidget* anchor() const;
    // The child view (key "dropdown-child").
    QWidget* child() const { return m_child; }
    // The error text shown under the field (none while there is none).
    std::optional<QString> shownError() const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void onTap();
    void buildChild();
    void watchError();
    void relayout();

    DropdownDescription m_description;
    std::unique_ptr<DropdownController> m_controller;
    QWidget* m_anchor = nullptr;
    DropdownField* m_field = nullptr;
    QWidget* m_child = nullptr;
    QLabel* m_errorLine = nullptr;
    std::optional<QString> m_errorText;
    QMetaObject::Connection m_errorConnection;
};

} // namespace detail
} // namespace panel
