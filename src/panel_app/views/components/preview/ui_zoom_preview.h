#pragma once

#include "panel_app/platform/ui/overlay_handle.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace panel {

class IconView;

namespace detail {
class MaximizedBox;
}

struct UiZoomPreviewOptions {
    // Builds what the canvas shows, each time it opens (one view can't stand
    // in two places). None: a picture of the child.
    std::function<QWidget*()> preview;
    // Where the growth ends, in the coordinates of the window's overlay host
    // (which fills the window); none: the whole window.
    std::optional<QRect> target;
    // A zoom badge in the child's bottom right corner.
    bool showZoomIcon = false;
    // Opens the canvas by itself once the wrapper is first shown, instead of
    // on a tap.
    bool openAtOnce = false;
    // A tap anywhere on the open canvas closes it.
    bool tapToClose = false;
    // Runs after the canvas has been removed.
    std::function<void()> onClose;
    // The open canvas closes by itself after this time.
    std::optional<std::chrono::milliseconds> autoClose;
};

// Wraps a view so that it can be shown enlarged on a canvas over the whole
// window, growing from the wrapper's own rectangle to the target. The canvas
// belongs to the window's overlay stack and closes with its anchor: when the
// wrapper goes away, the canvas goes at once (without shrinking) and
// `onClose` runs.
class UiZoomPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int badgeSize = 18;
    static constexpr int badgeInset = 6;
    static constexpr QRgb badgeColor = 0xFFE0E0E0;

    UiZoomPreview(QWidget* child, UiZoomPreviewOptions options, QWidget* parent = nullptr);
    ~UiZoomPreview() override;

    QWidget* child() const { return m_child; }
    IconView* badge() const { return m_badge; }
    bool isHovered() const { return m_hovered; }
    bool isOpen() const { return m_entry.isOpen(); }
    OverlayHandle entry() const { return m_entry; }
    // The open canvas (null when closed).
    detail::MaximizedBox* canvas() const;

    // Opens the canvas; nothing while it is open or without a window.
    void openEntry();
    // Removes the canvas at once (when there is one) and runs `onClose`.
    void closeEntry();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setHovered(bool hovered);
    QWidget* buildPreview() const;

    QWidget* m_child = nullptr;
    UiZoomPreviewOptions m_options;
    IconView* m_badge = nullptr;
    OverlayHandle m_entry;
    bool m_hovered = false;
    bool m_shownOnce = false;
    bool m_pressed = false;
};

} // namespace panel
