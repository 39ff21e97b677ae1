/*
 * Draws a dimming layer with a rounded hole over the current target and keeps a card beside it.
 * showStep takes over the step's look, aims the highlight and builds the card; from then on a
 * timer calls track, which follows a moving target. Placement, tracking and card rebuilding share
 * m_lastTarget, the last known target rectangle. Keys are caught by an application-wide filter,
 * while a mouse press and release must fall in the same area before the controller is asked to go
 * on. fadeOut stops the tracking and deletes the overlay at its end.
 */
#include "panel_app/platform/ui/guide_overlay.h"

#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/ui/animation.h"
#include "panel_app/platform/ui/cursors.h"
#include "panel_app/platform/ui/guide_controller.h"
#include "panel_app/platform/ui/overlay_host.h"
#include "panel_app/platform/ui/painted_effects.h"

#include <QApplication>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QWheelEvent>

#include <algorithm>

namespace panel {

namespace {

constexpr int defaultGap = 10;
const QColor frameColor(255, 255, 255, 138); // white at 54 %

// Shifts the rectangle into the area without resizing it. In an area 800 wide starting at 0, a
// card 300 wide at left 600 moves to 799 - 300 + 1 = 500. One as large as the area or larger is
// aligned to the left or top edge, which also keeps the lower bound of std::clamp from exceeding
// the upper.
QRect fitted(QRect rect, const QRect& area)
{
    if (rect.width() >= area.width())
        rect.moveLeft(area.left());
    else
        rect.moveLeft(std::clamp(rect.left(), area.left(), area.right() - rect.width() + 1));
    if (rect.height() >= area.height())
        rect.moveTop(area.top());
    else
        rect.moveTop(std::clamp(rect.top(), area.top(), area.bottom() - rect.height() + 1));
    return rect;
}

} // namespace

GuideOverlay::GuideOverlay(GuideController& controller, GuideHostSettings settings, QWidget* topLayer, QWidget* parent)
    : QWidget(parent)
    , m_controller(&controller)
    , m_settings(std::move(settings))
    , m_topLayer(topLayer)
{
    setObjectName(QStringLiteral("guide-overlay"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    Effects::setOpacity(this, 0);
    if (m_topLayer) {
        // setParent hides a widget, so it has to be shown again afterwards.
        m_topLayer->setParent(this);
        m_topLayer->setGeometry(rect());
        m_topLayer->show();
        m_topLayer->raise();
    }
    m_tracker.setInterval(static_cast<int>(Timings::current().guideTargetPollStep.count()));
    connect(&m_tracker, &QTimer::timeout, this, &GuideOverlay::track);
    // Installed after the window's modality filter, so it sees keys first.
    qApp->installEventFilter(this);
}

GuideOverlay::~GuideOverlay()
{
    // qApp is null if the overlay is destroyed after the application object.
    if (qApp)
        qApp->removeEventFilter(this);
}

// Swallows keys and shortcuts meant for the overlay, its children and what lies under it in the
// same window; other receivers are let through. Since the card's widgets count as well, they get
// no keys either. Accepting a ShortcutOverride tells Qt not to treat the key as a shortcut, and
// the KeyPress that follows is swallowed in turn.
bool GuideOverlay::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (m_fadingOut || !isVisible())
        return false;
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride && type != QEvent::Shortcut)
        return false;
    auto* receiver = qobject_cast<QWidget*>(watched);
    if (type == QEvent::Shortcut) {
        // A shortcut's event goes to the QShortcut; its parent widget says where it lives.
        receiver = watched ? qobject_cast<QWidget*>(watched->parent()) : nullptr;
    }
    auto* host = qobject_cast<OverlayHost*>(parentWidget());
    if (!receiver || !host)
        return false;
    QWidget* content = host->content();
    const bool ours = receiver == this || isAncestorOf(receiver);
    const bool under = (content && (content == receiver || content->isAncestorOf(receiver))) || host->entryContaining(receiver).isOpen()
        || receiver == host || receiver == window();
    if (!ours && !under)
        return false;
    event->accept();
    return true;
}

void GuideOverlay::setHighlight(const QRectF& highlight)
{
    m_highlight = highlight;
    update();
}

qreal GuideOverlay::fade() const
{
    return Effects::opacity(this);
}

void GuideOverlay::setFade(qreal fade)
{
    // Its repaint covers the children, which paint with its opacity too.
    Effects::setOpacity(this, fade);
}

// Gives the target's rectangle in overlay coordinates, or nothing if it is hidden or in another
// window. The way through global coordinates works wherever the two widgets sit in the tree. The
// inset widens the rectangle: with 4, a target of 100 by 30 becomes 108 by 38.
std::optional<QRect> GuideOverlay::targetRect() const
{
    QWidget* target = m_step ? m_step->target() : nullptr;
    if (!target || !target->isVisible() || target->window() != window())
        return std::nullopt;
    const QPoint topLeft = mapFromGlobal(target->mapToGlobal(QPoint(0, 0)));
    const int inset = m_highlightLook.inset;
    return QRect(topLeft, target->size()).adjusted(-inset, -inset, inset, inset);
}

void GuideOverlay::showStep(GuideStep* step)
{
    // Without this the previous step could still trigger rebuilds, and showing the same step twice
    // would connect it twice.
    if (m_step)
        disconnect(m_step, &GuideStep::cardRebuildRequested, this, nullptr);
    m_step = step;
    if (!step)
        return;
    m_highlightLook = step->highlightDecoration();
    m_tapMovesOn = step->tapMovesOn();
    connect(step, &GuideStep::cardRebuildRequested, this, [this] { buildCard(false); });
    const std::optional<QRect> target = targetRect();
    // If the target can't be measured, the highlight stays where it is now.
    m_lastTarget = target.value_or(m_highlight.toRect());
    // Read before m_shownOnce is set below: the first step appears in place while the overlay
    // fades in, later ones slide from the previous position.
    const bool animated = m_shownOnce;
    takeBackdrop();
    if (animated)
        m_highlightMove = Animation::animate(this, "highlight", QRectF(m_lastTarget), Timings::current().guideAnimation);
    else
        setHighlight(QRectF(m_lastTarget));
    buildCard(animated);
    if (!m_shownOnce) {
        m_shownOnce = true;
        Animation::animate(this, "fade", 1.0, Timings::current().guideAnimation);
    }
    setCursor(Qt::ArrowCursor);
    setFocus(Qt::OtherFocusReason);
    m_tracker.start();
}

// Replaces the card, with a slide on a step change and without one when the step itself asks for a
// rebuild. m_card is cleared first, so it stays null if the step builds none.
void GuideOverlay::buildCard(bool animated)
{
    QPointer<QWidget> old = m_card;
    m_card = nullptr;
    if (!m_step || !m_controller)
        return;
    // An option set neither by the step nor by the host falls back to the value_or defaults used
    // below.
    const CardDecoration decoration = m_step->cardDecoration().mergedOver(m_settings.cardDecoration);
    m_barrierTapIsNext = decoration.barrierTapIsNext.value_or(false);
    const StepGeometry geometry{
        .highlight = m_lastTarget,
        .overlay = size(),
        .controller = m_controller,
        .order = m_step->order(),
    };
    QSize cardSize = m_step->cardSizeFor(geometry);
    // A step that gives no usable size gets a card as large as the overlay.
    if (!cardSize.isValid() || cardSize.isEmpty())
        cardSize = size();
    QWidget* card = m_step->buildCard(geometry, decoration, this);
    if (old) {
        // The click that asked for this card may still be handled inside the old one.
        old->hide();
        old->deleteLater();
    }
    if (!card)
        return;
    card->setParent(this);
    // Equal, non-empty minimum and maximum sizes mark a card of fixed size, which keeps it; others
    // are resized to the computed size.
    if (card->minimumSize() != card->maximumSize() || card->minimumSize().isEmpty())
        card->resize(cardSize);
    const QRect place
        = placeCard(m_lastTarget, card->size(), decoration.side.value_or(CardSide::automatic), decoration.gap.value_or(defaultGap), rect());
    m_card = card;
    card->show();
    // The card is the newer child and would otherwise lie above the top layer.
    if (m_topLayer)
        m_topLayer->raise();
    // deleteLater has not taken effect yet, so the old card's position can still be read as the
    // start of the slide.
    if (animated && old) {
        card->move(old->pos());
        m_cardMove = Animation::animate(card, "pos", place.topLeft(), Timings::current().guideAnimation);
    } else {
        card->move(place.topLeft());
    }
}

void GuideOverlay::takeBackdrop()
{
    auto* host = qobject_cast<OverlayHost*>(parentWidget());
    if (!host || size().isEmpty()) {
        m_backdrop = QPixmap();
        return;
    }
    QPixmap shot(size());
    shot.fill(Qt::transparent);
    {
        QPainter painter(&shot);
        // Content is painted first, then the visible entries in list order over it. Each is offset
        // by its position minus the overlay's: a layer at x 50 under an overlay at x 10 lands at
        // 40.
        if (QWidget* content = host->content(); content && content->isVisible())
            content->render(&painter, content->pos() - pos(), QRegion(), QWidget::DrawChildren);
        for (const OverlayHandle& entry : host->entries()) {
            if (QWidget* layer = entry.widget(); layer && layer->isVisible())
                layer->render(&painter, layer->pos() - pos(), QRegion(), QWidget::DrawChildren);
        }
    }
    // A soft blur: down to a sixth and smoothly back up.
    const QSize small = (size() / 6).expandedTo(QSize(1, 1));
    // An overlay of 1200 by 900 passes through 200 by 150. The lower bound of 1 keeps a side of
    // one or two pixels from rounding to 0, which would give a null pixmap.
    m_backdrop = shot.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Works out the card's place for a side and gap. QRect's right and bottom are the last pixels
// inside, hence the + 1: a highlight at left 100 and 50 wide has right 149, so with a gap of 10 a
// rightTop card starts at 160. The result passes through fitted, so where room is short the card
// may cover part of the highlight.
QRect GuideOverlay::placeCard(const QRect& highlight, QSize size, CardSide side, int gap, const QRect& area)
{
    const QRect h = highlight;
    QRect card(QPoint(0, 0), size);
    if (side == CardSide::automatic) {
        // The side with the most free room; above is offered too.
        const int below = area.bottom() - h.bottom();
        const int above = h.top() - area.top();
        const int right = area.right() - h.right();
        const int left = h.left() - area.left();
        const int most = std::max({below, above, right, left});
        // The order of the tests settles ties: right, below, left, then above. With 300 free on
        // the right, 500 below, 100 left and 40 above, the card goes below.
        if (most == right)
            side = CardSide::rightTop;
        else if (most == below)
            side = CardSide::belowLeft;
        else if (most == left)
            side = CardSide::leftTop;
        else {
            // The switch has no case for above, so that place is computed and returned here.
            card.moveTopLeft(QPoint(h.left(), h.top() - gap - size.height()));
            return fitted(card, area);
        }
    }
    switch (side) {
    // An automatic side has been replaced by a concrete one before this point.
    case CardSide::automatic:
    case CardSide::belowLeft:
        card.moveTopLeft(QPoint(h.left(), h.bottom() + 1 + gap));
        break;
    case CardSide::belowRight:
        card.moveTopLeft(QPoint(h.right() + 1 - size.width(), h.bottom() + 1 + gap));
        break;
    case CardSide::leftTop:
        card.moveTopLeft(QPoint(h.left() - gap - size.width(), h.top()));
        break;
    case CardSide::leftBottom:
        card.moveTopLeft(QPoint(h.left() - gap - size.width(), h.bottom() + 1 - size.height()));
        break;
    case CardSide::rightTop:
        card.moveTopLeft(QPoint(h.right() + 1 + gap, h.top()));
        break;
    case CardSide::rightBottom:
        card.moveTopLeft(QPoint(h.right() + 1 + gap, h.bottom() + 1 - size.height()));
        break;
    case CardSide::insideTopLeft:
        card.moveTopLeft(QPoint(h.left() + gap, h.top() + gap));
        break;
    case CardSide::insideTopRight:
        card.moveTopLeft(QPoint(h.right() + 1 - gap - size.width(), h.top() + gap));
        break;
    case CardSide::insideBottomRight:
        card.moveTopLeft(QPoint(h.right() + 1 - gap - size.width(), h.bottom() + 1 - gap - size.height()));
        break;
    }
    return fitted(card, area);
}

void GuideOverlay::fadeOut(std::function<void()> done)
{
    // From here on the key filter lets events through, and the release of an earlier press no
    // longer moves the guide on.
    m_fadingOut = true;
    m_tracker.stop();
    // Closed, it takes no more clicks while it fades: the next one goes to
    // what lies under it, as a person who sees the help go expects.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPointer<GuideOverlay> self(this);
    // done runs after the hide, and also when the overlay no longer exists by then, so that
    // whoever waits for it can go on.
    Animation::animate(this, "fade", 0.0, Timings::current().guideAnimation, [self, done = std::move(done)] {
        if (self) {
            self->hide();
            self->deleteLater();
        }
        if (done)
            done();
    });
}

void GuideOverlay::track()
{
    // The part may move (a dialog dragged, the window resized) or go away.
    const std::optional<QRect> target = targetRect();
    if (!target || *target == m_lastTarget)
        return;
    m_lastTarget = *target;
    // A running slide gets a new end value; a position set directly would be overwritten by its
    // next frame.
    if (m_highlightMove && m_highlightMove->state() == QAbstractAnimation::Running)
        m_highlightMove->setEndValue(QRectF(*target));
    else
        setHighlight(QRectF(*target));
    if (m_card && m_step) {
        const CardDecoration decoration = m_step->cardDecoration().mergedOver(m_settings.cardDecoration);
        const QPoint place
            = placeCard(m_lastTarget, m_card->size(), decoration.side.value_or(CardSide::automatic), decoration.gap.value_or(defaultGap), rect())
                  .topLeft();
        // The animation may still belong to a card that a rebuild has replaced, so its target
        // object is compared before its end is changed.
        if (m_cardMove && m_cardMove->state() == QAbstractAnimation::Running && m_cardMove->targetObject() == m_card)
            m_cardMove->setEndValue(place);
        else
            m_card->move(place);
    }
}

void GuideOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(Effects::effectiveOpacity(this));
    const qreal radius = m_highlightLook.cornerRadius;
    QPainterPath barrier;
    barrier.addRect(QRectF(rect()));
    QPainterPath hole;
    // With an empty highlight the hole stays empty too: the dimming covers the whole overlay and
    // no frame is drawn.
    if (!m_highlight.isEmpty())
        hole.addRoundedRect(m_highlight, radius, radius);
    painter.fillPath(barrier.subtracted(hole), m_settings.barrier);
    if (!m_highlight.isEmpty()) {
        painter.setPen(QPen(frameColor, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(hole);
    }
}

void GuideOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_topLayer)
        m_topLayer->setGeometry(rect());
    // Emptied so that track does not stop at its check for an unchanged target: the card must be
    // placed anew in the resized area even if the target has not moved.
    m_lastTarget = QRect();
    track();
}

// The card is tested first, because it may lie over the highlight, by its chosen side or after
// being fitted into the area.
GuideOverlay::Area GuideOverlay::areaAt(QPointF point) const
{
    if (m_card && m_card->isVisible() && m_card->geometry().contains(point.toPoint()))
        return Area::card;
    if (m_highlight.contains(point))
        return Area::highlight;
    return Area::barrier;
}

void GuideOverlay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    m_pressed = event->button() == Qt::LeftButton ? areaAt(event->position()) : Area::none;
}

void GuideOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Reading the pressed area also resets it, so a release without a press of its own finds none,
    // which areaAt does not return. A press on the highlight released over the barrier does
    // nothing either.
    const Area pressed = std::exchange(m_pressed, Area::none);
    if (event->button() != Qt::LeftButton || m_fadingOut || pressed != areaAt(event->position()))
        return;
    if ((pressed == Area::highlight && m_step && m_tapMovesOn) || (pressed == Area::barrier && m_barrierTapIsNext))
        moveOn();
}

void GuideOverlay::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first click of the two has moved on already: one double click, one step.
    event->accept();
    // The release that ends the double click then matches no area.
    m_pressed = Area::none;
}

void GuideOverlay::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    const bool overHighlight = areaAt(event->position()) == Area::highlight;
    setCursor(overHighlight && m_step && m_highlightLook.clickCursor ? Cursors::click : Qt::ArrowCursor);
}

void GuideOverlay::wheelEvent(QWheelEvent* event)
{
    // An accepted wheel event is not passed on to the parent, so nothing under the overlay
    // scrolls.
    event->accept();
}

void GuideOverlay::keyPressEvent(QKeyEvent* event)
{
    event->accept();
}

void GuideOverlay::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
}

bool GuideOverlay::focusNextPrevChild(bool)
{
    // Tab stays on the overlay: the fields under it can't be reached.
    return true;
}

void GuideOverlay::moveOn()
{
    // Queued through later, so this mouse event is finished before the step changes.
    if (m_controller)
        m_controller->later(&GuideController::next);
}

} // namespace panel
