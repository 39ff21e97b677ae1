#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QVariantAnimation;

namespace panel {

class ButtonBase;

namespace detail {

struct MaximizedBoxSettings {
    // The content; the canvas takes it.
    QWidget* child = nullptr;
    // Rectangles in the coordinates of the canvas (the whole window).
    QRect fromRect;
    QRect toRect;
    bool tapToClose = false;
    // Runs once the canvas has closed its own entry.
    std::function<void()> onClose;
    std::optional<std::chrono::milliseconds> autoClose;
};

// The canvas of a zoom preview: a layer over the whole window that takes all
// of its pointer input, with the content laid out to a rectangle that grows
// from `fromRect` to `toRect` when it opens and shrinks back when it closes,
// and a close button in the rectangle's top right corner.
class MaximizedBox : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds growTime{200};
    static constexpr int closeSize = 36;
    static constexpr int closeInset = 21;
    static constexpr QRgb closeColor = 0xFFE0E0E0;

    explicit MaximizedBox(MaximizedBoxSettings settings, QWidget* parent = nullptr);

    QWidget* content() const { return m_settings.child; }
    ButtonBase* closeButton() const { return m_close; }
    // The rectangle the content has now.
    QRect current() const { return m_current; }
    // The opening has finished and no closing has begun.
    bool isOpened() const { return m_opened; }

    // Shrinks back and then closes; nothing when already closing.
    void closeAnimated();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setCurrent(const QRect& rect);
    void setOpened(bool opened);
    void updateCloseLook();
    void finishClosing();
    void run(const QRect& from, const QRect& to, std::function<void()> done);

    MaximizedBoxSettings m_settings;
    ButtonBase* m_close = nullptr;
    QVariantAnimation* m_animation = nullptr;
    QRect m_current;
    bool m_opened = false;
    bool m_closeHovered = false;
    bool m_closing = false;
    bool m_pressed = false;
};

} // namespace detail
} // namespace panel
