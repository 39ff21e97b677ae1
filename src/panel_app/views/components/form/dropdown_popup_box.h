#pragma once

#include <QRect>
#include <QWidget>

#include <functional>

namespace panel::detail {

// What a dropdown's overlay entry shows: a tap catcher over the whole window
// (a tap anywhere on it closes the popup) and above it the popup's panel,
// key "dropdown-popup", just under the field. After every build and every
// change of the window's size the panel is placed again, moved up when it
// would leave the bottom of the window; it is never flipped above the field
// and never moved sideways.
class DropdownPopupBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int gap = 1;

    DropdownPopupBox(std::function<QRect()> anchor, std::function<void()> onOutsideTap, QWidget* parent = nullptr);

    // Shows `content` in the panel (deleting the old content) and places it.
    void setContent(QWidget* content);
    QWidget* panel() const { return m_panel; }
    void place();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<QRect()> m_anchor;
    std::function<void()> m_onOutsideTap;
    QWidget* m_panel = nullptr;
    QWidget* m_content = nullptr;
};

} // namespace panel::detail
