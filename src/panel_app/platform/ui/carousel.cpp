/*
 * Keeps two positions for a strip of pages: m_index, the page it stands at or is heading for, and
 * m_offset, where the strip is drawn now, in page widths. Arrows and swipes reach setCurrentIndex
 * through userMoveTo; it sets the index at once and lets an animation write the offset property,
 * whose setter lays out the pages again. A swipe writes the offset directly until its release
 * picks a page. Presses, moves and releases come from the carousel's own mouse events or from the
 * filter on watched children, and share one tracking state.
 */
#include "panel_app/platform/ui/carousel.h"

#include "panel_app/platform/ui/animation.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/painted_effects.h"
#include "panel_app/platform/ui/theme.h"

#include <QApplication>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <algorithm>
#include <cmath>

namespace panel {

namespace {

// A chevron pointing left or right, in the theme's primary colour, or in
// its disabled colour where it leads nowhere.
class CarouselArrow : public ButtonBase {
public:
    CarouselArrow(bool forward, QWidget* parent)
        : ButtonBase(parent)
        , m_forward(forward)
    {
        setObjectName(forward ? QStringLiteral("carousel-next") : QStringLiteral("carousel-previous"));
        // Clicking an arrow leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
        ButtonLook look;
        look.hover = Qt::transparent;
        look.highlight = Qt::transparent;
        setLook(look);
        Theme::current().repaintOnChange(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(Effects::effectiveOpacity(this));
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = isButtonEnabled() ? Theme::current().primaryColor() : Theme::current().disabledColor();
        const qreal side = std::min<qreal>(width(), 20);
        const QPointF centre = QRectF(rect()).center();
        // An arrow 30 wide gives a side of 20 and a dx of 5, so the forward chevron's tip lies 5
        // right of the centre. A negative dx mirrors the shape.
        const qreal dx = side / 4 * (m_forward ? 1 : -1);
        QPainterPath chevron;
        chevron.moveTo(centre + QPointF(-dx, -side / 2));
        chevron.lineTo(centre + QPointF(dx, 0));
        chevron.lineTo(centre + QPointF(-dx, side / 2));
        painter.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(chevron);
    }

private:
    bool m_forward;
};

// The control points of the CSS "ease" curve: a quick start and a long, slow finish. The segment
// has to end at (1, 1) for the animation to arrive exactly on its page.
QEasingCurve ease()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

Carousel::Carousel(QWidget* parent)
    : QWidget(parent)
{
    m_viewport = new QWidget(this);
    m_viewport->setObjectName(QStringLiteral("carousel-viewport"));
    m_previous = new CarouselArrow(false, this);
    m_next = new CarouselArrow(true, this);
    m_previous->setPressAction([this] { userMoveTo(m_index - 1); });
    m_next->setPressAction([this] { userMoveTo(m_index + 1); });
    Theme::current().repaintOnChange(this);
    updateArrows();
}

void Carousel::addPage(QWidget* page)
{
    page->setParent(m_viewport);
    m_pages.append(page);
    // setParent hides a widget, so the page has to be shown again.
    page->show();
    layoutPages();
    updateArrows();
    update();
}

QWidget* Carousel::page(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages[index] : nullptr;
}

void Carousel::setCurrentIndex(int index, bool animated)
{
    // With no pages the upper bound would be -1, below the lower one, which std::clamp does not
    // allow; the inner max makes the index 0 instead.
    index = std::clamp(index, 0, std::max(0, pageCount() - 1));
    m_index = index;
    // A page change still running would go on writing the offset against the new one.
    if (m_animation)
        m_animation->stop();
    if (animated) {
        m_animation = Animation::animate(this, "offset", qreal(index), pageChange);
        if (m_animation)
            m_animation->setEasingCurve(ease());
    } else {
        setOffset(index);
    }
    updateArrows();
    update();
}

// Since m_index is already the target of a running animation, two quick clicks on an arrow move
// two pages. A move past either end, or a swipe too short to turn the page, still eases the strip
// back into place but emits nothing.
void Carousel::userMoveTo(int index)
{
    index = std::clamp(index, 0, std::max(0, pageCount() - 1));
    const bool changed = index != m_index;
    setCurrentIndex(index, true);
    if (changed)
        Q_EMIT indexChanged(index);
}

void Carousel::watchSwipes(QWidget* child)
{
    if (child)
        child->installEventFilter(this);
}

QRect Carousel::pagesRect() const
{
    // A carousel 200 high leaves 200 - 5 - 8 = 187 for the pages; a very low one gets height 0,
    // not a negative one.
    return QRect(0, 0, width(), std::max(0, height() - dotsTop - dotSize));
}

void Carousel::setOffset(qreal offset)
{
    m_offset = offset;
    layoutPages();
}

void Carousel::layoutPages()
{
    const QRect area = pagesRect();
    m_viewport->setGeometry(area);
    // Each page sits at its distance from the offset: at offset 0.5 and width 300, page 0 starts
    // at -150 and page 1 at 150. The viewport clips what lies outside it.
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setGeometry(QRect(static_cast<int>(std::lround((i - m_offset) * area.width())), 0, area.width(), area.height()));
    const int arrowTop = 0;
    m_previous->setGeometry(0, arrowTop, arrowWidth, area.height());
    m_next->setGeometry(width() - arrowWidth, arrowTop, arrowWidth, area.height());
    m_previous->raise();
    m_next->raise();
}

// Depends on both the index and the page count, so it has to run after either changes. A single
// page shows both arrows, disabled.
void Carousel::updateArrows()
{
    m_previous->setButtonEnabled(m_index > 0);
    m_next->setButtonEnabled(m_index < pageCount() - 1);
    m_previous->setVisible(pageCount() > 0);
    m_next->setVisible(pageCount() > 0);
}

void Carousel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPages();
}

void Carousel::paintEvent(QPaintEvent*)
{
    if (m_pages.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int count = pageCount();
    // Three dots take 3 * 8 + 2 * 8 = 40. In a carousel 300 wide the row is 280 wide from 10, so
    // the first dot starts at 10 + (280 - 40) / 2 = 130.
    const int total = count * dotSize + (count - 1) * dotGap;
    const QRect row = QRect(dotsSide, pagesRect().bottom() + 1 + dotsTop, width() - 2 * dotsSide, dotSize);
    int left = row.left() + (row.width() - total) / 2;
    QColor current = Theme::current().primaryColor();
    current.setAlpha(120);
    for (int i = 0; i < count; ++i) {
        // The marked dot follows m_index, not the offset, so it changes as soon as a page change
        // begins and stays put during a swipe.
        painter.setBrush(i == m_index ? current : QColor(Qt::white));
        painter.drawEllipse(QRect(left, row.top(), dotSize, dotSize));
        left += dotSize + dotGap;
    }
}

// Only notes where the press and the strip were. Returning false lets the press through, as it may
// still turn out to be a click.
bool Carousel::swipePress(QPoint global)
{
    m_tracking = true;
    m_swiping = false;
    m_pressGlobal = global;
    m_pressOffset = m_offset;
    return false;
}

bool Carousel::swipeMove(QPoint global, QObject* watched)
{
    if (!m_tracking)
        return false;
    const QPoint delta = global - m_pressGlobal;
    if (!m_swiping) {
        // Until the pointer has gone the drag distance, and further sideways than up or down, the
        // move belongs to the child: a delta of (30, 30) does not start a swipe.
        if (std::abs(delta.x()) < QApplication::startDragDistance() || std::abs(delta.x()) <= std::abs(delta.y()))
            return false;
        m_swiping = true;
        if (m_animation)
            m_animation->stop();
        Q_EMIT swipeStarted(qobject_cast<QWidget*>(watched));
    }
    const qreal width = std::max(1, pagesRect().width());
    // Dragging left raises the offset: from offset 1 in pages 400 wide, a delta of -100 gives
    // 1.25. The clamp stops the strip at its first and last page.
    setOffset(std::clamp(m_pressOffset - delta.x() / width, 0.0, qreal(std::max(0, pageCount() - 1))));
    return true;
}

bool Carousel::swipeRelease(QPoint global)
{
    const bool swiped = m_swiping;
    m_tracking = false;
    m_swiping = false;
    if (!swiped)
        return false;
    // Measured from the press, not from the start of the swipe, and compared with m_index, so one
    // swipe turns at most one page however far it goes. In pages 400 wide, -80 is enough for the
    // next page.
    const qreal moved = (global - m_pressGlobal).x() / qreal(std::max(1, pagesRect().width()));
    int target = m_index;
    // A fifth of a page is enough to turn it.
    if (moved <= -0.2)
        target = m_index + 1;
    else if (moved >= 0.2)
        target = m_index - 1;
    userMoveTo(target);
    return true;
}

void Carousel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        swipePress(event->globalPosition().toPoint());
    event->accept();
}

void Carousel::mouseMoveEvent(QMouseEvent* event)
{
    swipeMove(event->globalPosition().toPoint(), this);
    event->accept();
}

void Carousel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        swipeRelease(event->globalPosition().toPoint());
    event->accept();
}

bool Carousel::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            swipePress(mouse->globalPosition().toPoint());
        return false;
    }
    case QEvent::MouseMove:
        // Once a swipe runs, its moves and its release are kept from the child, which has already
        // had the press; swipeStarted is its cue to drop that press.
        return swipeMove(static_cast<QMouseEvent*>(event)->globalPosition().toPoint(), watched);
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        return mouse->button() == Qt::LeftButton && swipeRelease(mouse->globalPosition().toPoint());
    }
    default:
        return false;
    }
}

} // namespace panel
