/*
 * Frames a chosen icon and lays a delete button over it while the pointer is inside. The
 * constructor builds the view and the button only when there is an icon; without one both stay
 * null, and the hover handlers and the frame colour depend on that. The widget doesn't clear its
 * icon itself: a press only runs onDelete.
 */
#include "panel_app/views/components/icon/ui_icon_preview.h"

#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/cursors.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/views/components/icon/ui_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace panel {

namespace {

constexpr int inset = 4;
// 32 less 4 on both sides leaves 24 px for the icon and the delete button.
constexpr int innerSize = UiIconPreview::boxSize - 2 * inset;
constexpr QRgb emptyFrame = 0xFF313131;
constexpr int deleteGlyphSize = 16;

} // namespace

UiIconPreview::UiIconPreview(std::optional<TouchIcon> icon, std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent)
    , m_icon(std::move(icon))
{
    setFixedSize(boxSize, boxSize);
    setAttribute(Qt::WA_Hover);
    Theme::current().repaintOnChange(this);
    if (!m_icon)
        return;

    setCursor(Cursors::click);
    // Built first without a size, to learn whether the icon's own one fits.
    m_view = UiIcon::touch(**m_icon);
    if (m_view->width() > innerSize || m_view->height() > innerSize) {
        // Larger than the frame leaves room for: fitted into it.
        delete m_view;
        // The size sets both sides of the box, so a 40 x 10 icon gets a 24 x 24 box and is fitted
        // into it with its aspect kept.
        m_view = UiIcon::touch(**m_icon, {.size = innerSize});
    }
    m_view->setParent(this);
    // A 16 px icon starts at (32 - 16) / 2 = 8.
    m_view->move((boxSize - m_view->width()) / 2, (boxSize - m_view->height()) / 2);

    m_delete = new ButtonBase(this);
    m_delete->setObjectName(QStringLiteral("icon-preview-delete"));
    m_delete->setGeometry(inset, inset, innerSize, innerSize);
    m_delete->setIcon(QStringLiteral("icon-delete-setbtn"), deleteGlyphSize);
    ButtonLook look;
    look.fill = QColor(0, 0, 0, 97); // black at 38 %
    look.hover = Qt::transparent;
    look.highlight = Qt::transparent;
    look.content = Qt::white;
    m_delete->setLook(look);
    m_delete->setPressAction(std::move(onDelete));
    // Hidden until enterEvent shows it, even if the preview is built under the pointer.
    m_delete->hide();
}

void UiIconPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_icon ? Theme::current().primaryColor() : QColor::fromRgba(emptyFrame), 1);
    // Dashes of 4 and gaps of 2 pixels (the pattern counts in pen widths).
    pen.setDashPattern({4, 2});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Moving the edges in by half a pixel puts the 1 px line on whole pixels and keeps it inside
    // the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

void UiIconPreview::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (m_delete) {
        m_delete->show();
        m_delete->raise();
    }
}

void UiIconPreview::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_delete)
        m_delete->hide();
}

} // namespace panel
