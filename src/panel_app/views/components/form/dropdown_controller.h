#pragma once

#include "panel_app/platform/ui/overlay_handle.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

namespace panel {

namespace detail {
class Dropdown;
class DropdownPopupBox;
} // namespace detail

// Opens and closes the popup of one dropdown. Only the dropdown makes it;
// the field, the child view and the popup's rows reach it to open, close or
// pick. The popup is an entry of the window's overlay stack just under the
// field, over everything else, and lives no longer than its field.
class DropdownController : public QObject {
    Q_OBJECT
public:
    // What the popup shows: built afresh each time it opens and each time
    // its dropdown is rebuilt while it is open. `constraints` is the room it
    // has: the popup's width and the window's height.
    using PopupBuilder = std::function<QWidget*(QSize constraints, DropdownController& controller)>;

    ~DropdownController() override;

    void open();
    // Removes the popup; closing a closed controller does nothing.
    void close();
    bool isOpen() const;

    // The popup's panel (key "dropdown-popup") while open, else null.
    QWidget* popup() const;
    OverlayHandle entry() const { return m_entry; }

Q_SIGNALS:
    void openChanged(bool open);

private:
    friend class detail::Dropdown;
    explicit DropdownController(detail::Dropdown* dropdown);

    void configure(std::optional<qreal> popupMinWidth, bool alignRight, PopupBuilder builder);
    // The popup's left and right, the field's top and bottom, in the
    // coordinates of the overlay host.
    QRect anchorRect() const;
    void onEntryClosed();

    QPointer<detail::Dropdown> m_dropdown;
    OverlayHandle m_entry;
    QPointer<detail::DropdownPopupBox> m_box;
    std::optional<qreal> m_popupMinWidth;
    bool m_alignRight = false;
    PopupBuilder m_builder;
};

} // namespace panel
