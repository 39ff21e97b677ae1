/*
 * Fits a child of fixed size into a scrolling view and gives scroll areas bars that take no room
 * from their content. The constructor wraps the child in a box widget. layOut, run at the end of
 * construction and again on each resize event, picks the box's size, the child's place in it and
 * the bar policies from the area's own size. The overlay effect comes from two proxy styles shared
 * across the application, one with transient bars and one without. The thin look is separate: a
 * style sheet set on the bars themselves.
 */
#include "panel_app/views/components/internal/scroll_area.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QScrollBar>

namespace panel {

namespace {

// Scroll bars that lie over the viewport, as on touch screens and macOS;
// transient ones show while the view scrolls.
class OverlayScrollBarStyle : public QProxyStyle {
public:
    // The base style is named, not passed as a pointer: QProxyStyle takes ownership of a style
    // object it is given, and the application's own style must not change hands.
    explicit OverlayScrollBarStyle(bool transient)
        : QProxyStyle(QApplication::style()->name())
        , m_transient(transient)
    {
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override
    {
        if (hint == SH_ScrollBar_Transient)
            return m_transient ? 1 : 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // An overlap as large as the bar's whole extent cancels the room the bar would take: a 14
        // px bar overlaps by 14 px and costs the viewport nothing.
        if (metric == PM_ScrollView_ScrollBarOverlap)
            return QProxyStyle::pixelMetric(PM_ScrollBarExtent, option, widget);
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    bool m_transient;
};

// One style of each kind for every area, living as long as the application:
// a style must outlive all the widgets that use it.
QStyle* overlayStyle(bool transient)
{
    // Index 0 holds the lasting style, 1 the transient one. QPointer turns null when the
    // application deletes a style, so a later call builds a new one instead of returning a
    // dangling pointer.
    static QPointer<OverlayScrollBarStyle> shared[2];
    QPointer<OverlayScrollBarStyle>& style = shared[transient ? 1 : 0];
    if (!style) {
        style = new OverlayScrollBarStyle(transient);
        // QWidget::setStyle does not take ownership, so the application object has to own the
        // style.
        style->setParent(qApp);
    }
    return style;
}

void setOverlayStyle(QAbstractScrollArea* area, bool transient)
{
    QStyle* style = overlayStyle(transient);
    // A style set on a widget does not pass to its children, so the two bars need it as well as
    // the area.
    area->setStyle(style);
    area->horizontalScrollBar()->setStyle(style);
    area->verticalScrollBar()->setStyle(style);
}

} // namespace

void ScrollArea::useThinBars(QAbstractScrollArea* area)
{
    area->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 6px; margin: 2px 1px 2px 0; }"
                       "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 90); border-radius: 2px; min-height: 16px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    area->horizontalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:horizontal { background: transparent; height: 6px; margin: 0 2px 1px 2px; }"
                       "QScrollBar::handle:horizontal { background: rgba(255, 255, 255, 90); border-radius: 2px; min-width: 16px; }"
                       "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
                       "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: transparent; }"));
    // Only AlwaysOn is relaxed, so a caller's AlwaysOff stays in force.
    if (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void ScrollArea::laysBarsOver(QAbstractScrollArea* area)
{
    // Not transient, unlike the bars of ScrollArea itself, so these do not fade between scrolls.
    setOverlayStyle(area, false);
}

// The child must not be null. It passes to the box, and setWidget passes the box to the area, so
// both are deleted with the area.
ScrollArea::ScrollArea(QWidget* child, QSize size, QWidget* parent)
    : QScrollArea(parent)
    , m_child(child)
    , m_size(size)
{
    setFrameShape(QFrame::NoFrame);
    // layOut sets the box's size itself; a resizable widget would be stretched by QScrollArea
    // instead.
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setOverlayStyle(this, true);
    viewport()->setAutoFillBackground(false);

    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("scroll-area-box"));
    m_child->setParent(box);
    m_child->setFixedSize(m_size);
    setWidget(box);
    // setWidget fills the box with the window colour: round a smaller child
    // the ground of the area's owner shows instead.
    box->setAutoFillBackground(false);
    layOut();
}

void ScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    layOut();
}

void ScrollArea::layOut()
{
    // Measures the whole area and not the viewport, so a bar coming or going cannot change the
    // outcome. A 300 x 200 child in a 320 x 150 area is tall but not wide: the box becomes 320 x
    // 210 and the child sits at (10, 5).
    const int available = width();
    const int availableHeight = height();
    const bool wide = m_size.width() > available;
    const bool tall = m_size.height() > availableHeight;
    QWidget* box = widget();
    QSize boxSize;
    QPoint at;
    if (!wide && !tall) {
        m_scrolling = Scrolling::none;
        boxSize = QSize(available, availableHeight);
        at = QPoint((available - m_size.width()) / 2, (availableHeight - m_size.height()) / 2);
    } else if (!wide) {
        m_scrolling = Scrolling::vertical;
        boxSize = QSize(available, m_size.height() + 2 * scrollInset);
        at = QPoint((available - m_size.width()) / 2, scrollInset);
    } else if (!tall) {
        m_scrolling = Scrolling::horizontal;
        boxSize = QSize(m_size.width() + 2 * scrollInset, availableHeight);
        at = QPoint(scrollInset, (availableHeight - m_size.height()) / 2);
    } else {
        m_scrolling = Scrolling::both;
        boxSize = m_size + QSize(2 * scrollInset, 2 * scrollInset);
        at = QPoint(scrollInset, scrollInset);
    }
    setHorizontalScrollBarPolicy(wide ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(tall ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    box->resize(boxSize);
    m_child->move(at);
}

} // namespace panel
