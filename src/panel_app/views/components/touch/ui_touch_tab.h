#pragma once

#include "panel_app/platform/ui/button_base.h"

#include <functional>
#include <memory>

namespace panel {

struct TouchTab;

struct UiTouchTabProps {
    std::shared_ptr<TouchTab> tab;
    bool editable = false;
    bool selected = false;
};

struct UiTouchTabCallbacks {
    std::function<void()> onPressed;
    std::function<void()> onEdit;
    std::function<void()> onDelete;
};

// One entry of the page list: 72 high with a 1-pixel gap below and 12
// pixels of space on its right; the selection bar, the tab's icon and name,
// and in edit mode, while the pointer is over it, the edit and delete
// buttons. A press selects the page.
class UiTouchTab : public ButtonBase {
    Q_OBJECT
    Q_PROPERTY(qreal barExtent READ barExtent WRITE setBarExtent)
public:
    static constexpr int entryHeight = 72;
    static constexpr int gapBelow = 1;
    static constexpr int spaceRight = 12;
    static constexpr int slotWidth = 8;
    static constexpr int iconSize = 24;
    static constexpr QRgb nameColor = 0xFFF2F2F2;

    UiTouchTab(UiTouchTabProps props, UiTouchTabCallbacks callbacks, QWidget* parent = nullptr);

    void setProps(UiTouchTabProps props);
    const UiTouchTabProps& props() const { return m_props; }

    // 1 while the bar is full (8 x 72), 0 while it has no size.
    qreal barExtent() const { return m_barExtent; }
    void setBarExtent(qreal extent);
    // The colour the name is drawn in now.
    QColor nameColorNow() const;
    // The edit and delete buttons, while shown (else null).
    ButtonBase* editButton() const { return m_edit; }
    ButtonBase* deleteButton() const { return m_delete; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncButtons();
    void placeButtons();

    UiTouchTabProps m_props;
    UiTouchTabCallbacks m_callbacks;
    qreal m_barExtent = 0;
    ButtonBase* m_edit = nullptr;
    ButtonBase* m_delete = nullptr;
};

} // namespace panel
