/*
 * Lets a wrapped view be opened enlarged on a canvas, either by a left tap or once by itself after
 * the first show. `openEntry` measures the wrapper against the window's overlay host, builds the
 * content and hands the host a `MaximizedBox`; `m_entry` then tells whether the canvas is open. A
 * shrinking close runs on the canvas, which calls back into `closeEntry` at its end, while the
 * destructor calls `closeEntry` directly.
 */
#include "panel_app/views/components/preview/ui_zoom_preview.h"

#include "panel_app/platform/ui/cursors.h"
#include "panel_app/platform/ui/overlay_host.h"
#include "panel_app/views/components/icon/ui_icon.h"
#include "panel_app/views/components/preview/maximized_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace panel {

namespace {

// A picture of a view, fitted into whatever rectangle it is given.
class Snapshot : public QWidget {
public:
    explicit Snapshot(QPixmap picture)
        : m_picture(std::move(picture))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_picture.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF size = m_picture.deviceIndependentSize().scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
        // Centres the fitted picture: one of 200 x 100 in a 300 x 300 widget becomes 300 x 150 and
        // starts 75 pixels down.
        painter.drawPixmap(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size), m_picture, QRectF(m_picture.rect()));
    }

private:
    QPixmap m_picture;
};

} // namespace

UiZoomPreview::UiZoomPreview(QWidget* child, UiZoomPreviewOptions options, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
    , m_options(std::move(options))
{
    setAttribute(Qt::WA_Hover);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_child)
        layout->addWidget(m_child);
    if (!m_options.openAtOnce)
        setCursor(Cursors::click);
    if (m_options.showZoomIcon) {
        m_badge = UiIcon::svg(QStringLiteral("icon-zoom-in"), {.color = QColor::fromRgba(badgeColor), .width = badgeSize, .height = badgeSize});
        m_badge->setParent(this);
        m_badge->setObjectName(QStringLiteral("zoom-badge"));
        // A tap on the badge has to reach the wrapper beneath it, which does the opening.
        m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

UiZoomPreview::~UiZoomPreview()
{
    // The canvas closes with its anchor, at once.
    if (m_entry.isOpen())
        closeEntry();
}

detail::MaximizedBox* UiZoomPreview::canvas() const
{
    return qobject_cast<detail::MaximizedBox*>(m_entry.widget());
}

void UiZoomPreview::openEntry()
{
    if (m_entry.isOpen())
        return;
    OverlayHost* host = OverlayHost::of(this);
    if (!host)
        return;
    // Both rectangles are in the host's coordinates, as the canvas expects; `mapTo` needs the host
    // to be an ancestor of the wrapper.
    const QRect from(mapTo(host, QPoint(0, 0)), size());
    const QRect to = m_options.target.value_or(host->rect());
    QPointer<UiZoomPreview> anchor(this);
    auto* canvas = new detail::MaximizedBox({
        .child = buildPreview(),
        .fromRect = from,
        .toRect = to,
        .tapToClose = m_options.tapToClose,
        // The canvas holds its anchor weakly: it may be gone by now.
        .onClose =
            [anchor] {
                if (anchor)
                    anchor->closeEntry();
            },
        .autoClose = m_options.autoClose,
    });
    // The cancel callback holds the canvas weakly, so a cancel that arrives after its destruction
    // does nothing.
    QPointer<detail::MaximizedBox> guard(canvas);
    m_entry = host->open(canvas,
        {
            .kind = OverlayKind::zoomCanvas,
            .onCancel =
                [guard] {
                    if (guard)
                        guard->closeAnimated();
                },
        });
}

void UiZoomPreview::closeEntry()
{
    const OverlayHandle entry = m_entry;
    // Cleared before the close, so that code run by the close or by `onClose` already sees the
    // wrapper as closed.
    m_entry = {};
    entry.close();
    if (m_options.onClose) {
        // The local copy keeps the function alive if it destroys the wrapper, and `m_options` with
        // it, while running; no member is touched afterwards.
        const auto onClose = m_options.onClose;
        onClose();
    }
}

void UiZoomPreview::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void UiZoomPreview::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void UiZoomPreview::mousePressEvent(QMouseEvent* event)
{
    if (m_options.openAtOnce || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    event->accept();
}

void UiZoomPreview::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    event->accept();
    // A release outside the wrapper gives the tap up, though the press began on it.
    if (rect().contains(event->position().toPoint()))
        openEntry();
}

void UiZoomPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    // Set at the first show, so hiding and showing the wrapper later does not open the canvas
    // again.
    m_shownOnce = true;
    if (m_options.openAtOnce) {
        // After the first frame, once the wrapper has its place.
        QTimer::singleShot(0, this, [this] { openEntry(); });
    }
}

void UiZoomPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_badge) {
        // A wrapper of 100 x 80 puts the 18-pixel badge at (76, 56), which leaves 6 pixels to the
        // right and below.
        m_badge->move(width() - badgeInset - badgeSize, height() - badgeInset - badgeSize);
        m_badge->raise();
    }
}

void UiZoomPreview::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    if (m_badge)
        m_badge->setColor(hovered ? QColor(Qt::white) : QColor::fromRgba(badgeColor));
}

QWidget* UiZoomPreview::buildPreview() const
{
    if (m_options.preview) {
        if (QWidget* preview = m_options.preview())
            return preview;
    }
    // Without a child the picture is null and `Snapshot` paints nothing.
    return new Snapshot(m_child ? m_child->grab() : QPixmap());
}

} // namespace panel
