#pragma once

#include "panel_app/domain/touch_icon.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace panel {

class ButtonBase;
class IconView;

// The small framed preview of a chosen icon beside the icon picker: a dashed
// 32 x 32 square, in the theme's primary colour around an icon and dark when
// there is none. While the pointer is over a set icon a delete button covers
// it. The hover starts cleared at each build.
class UiIconPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int boxSize = 32;

    UiIconPreview(std::optional<TouchIcon> icon, std::function<void()> onDelete, QWidget* parent = nullptr);

    const std::optional<TouchIcon>& icon() const { return m_icon; }
    // The delete button (null without an icon); shown while hovered.
    ButtonBase* deleteButton() const { return m_delete; }
    // The drawn icon (null without one).
    IconView* iconView() const { return m_view; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::optional<TouchIcon> m_icon;
    IconView* m_view = nullptr;
    ButtonBase* m_delete = nullptr;
};

} // namespace panel
