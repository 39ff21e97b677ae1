/*
 * Covers the window with a tap catcher and places the popup's panel on it, under the field.
 * setContent and each resize end in place, which asks the anchor callback for the field's current
 * position and fits the panel to its content. The border is a separate widget kept on top of the
 * content, and the shadow is painted by the box because it falls outside the panel.
 */
#include "panel_app/views/components/form/dropdown_popup_box.h"

#include "panel_app/platform/ui/painted_effects.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace panel::detail {

namespace {

// The popup's panel: its own background and border; taps on it never reach
// the catcher behind it.
class PopupPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xFF363636u));
    }
};

// The border lies over the content, inside the panel's edge.
class PopupBorder : public QWidget {
public:
    explicit PopupBorder(QWidget* parent)
        : QWidget(parent)
    {
        // The border spans the whole panel, so without this it would take the clicks meant for the
        // rows below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(QColor(0xFF2A2A2Au), 1));
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

} // namespace

DropdownPopupBox::DropdownPopupBox(std::function<QRect()> anchor, std::function<void()> onOutsideTap, QWidget* parent)
    : QWidget(parent)
    , m_anchor(std::move(anchor))
    , m_onOutsideTap(std::move(onOutsideTap))
{
    setObjectName(QStringLiteral("dropdown-popup-box"));
    m_panel = new PopupPanel(this);
    m_panel->setObjectName(QStringLiteral("dropdown-popup"));
    new PopupBorder(m_panel);
}

// The panel takes ownership of the content. Null is allowed and leaves a panel of height 0.
void DropdownPopupBox::setContent(QWidget* content)
{
    delete m_content;
    m_content = content;
    if (m_content) {
        m_content->setParent(m_panel);
        m_content->move(0, 0);
        m_content->show();
    }
    place();
}

void DropdownPopupBox::place()
{
    const QRect anchor = m_anchor();
    const int width = anchor.width();
    int height = 0;
    if (m_content) {
        const QSize hint = m_content->sizeHint();
        // The size hint is raised to the minimum height and then cut to the maximum. For content
        // of a fixed size both limits are equal, so a list fixed at 224 gets 224 whatever its hint
        // says.
        height = m_content->minimumHeight() > 0 ? std::max(m_content->minimumHeight(), hint.height()) : hint.height();
        if (m_content->maximumHeight() < height)
            height = m_content->maximumHeight();
        m_content->resize(width, height);
    }
    // QRect::bottom is the last row inside the rectangle, hence the extra 1. A field at y = 100
    // that is 32 high has its bottom at 131, and the panel starts at 133.
    int top = anchor.bottom() + 1 + gap;
    const int screen = this->height();
    // One pixel stays free at the window's bottom. With a top of 133, a height of 224 and a window
    // of 300, the sum 358 is too large and the panel moves up to 300 - 224 - 1 = 75, over the
    // field.
    if (top + height + 1 > screen)
        top = screen - height - 1;
    m_panel->setGeometry(anchor.left(), top, width, height);
    // Content is added after the border and would be stacked above it, so the border is raised
    // again at each placement.
    for (QObject* child : m_panel->children()) {
        if (auto* border = dynamic_cast<PopupBorder*>(child)) {
            border->setGeometry(m_panel->rect());
            border->raise();
        }
    }
    // The shadow belongs to the box, so the box must be repainted when the panel moves.
    update();
}

void DropdownPopupBox::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // The callback comes last, since it closes the popup and the box may go with it.
    if (m_onOutsideTap)
        m_onOutsideTap();
}

void DropdownPopupBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void DropdownPopupBox::paintEvent(QPaintEvent*)
{
    // Elevation 5: a black shadow around the panel.
    QPainter painter(this);
    QPainterPath shape;
    shape.addRect(QRectF(m_panel->geometry()));
    Effects::paintShadow(painter, shape, QColor(0, 0, 0, 110), 5, 0, QPointF(0, 2));
}

} // namespace panel::detail
