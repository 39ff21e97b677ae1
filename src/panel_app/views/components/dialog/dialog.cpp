/*
 * Shows a box over a veil that fills the frame, lets the user drag it by its title and answers
 * presses outside it. TitleHandle sends pointer movement to onPanUpdate, which limits the position
 * and moves the placed widget, while presses beside the box go to outsideTap, which runs the
 * caller's action or flashes the border. The close button goes through closeThen, whose m_answered
 * flag also silences later outside taps. The position lives in m_left and m_top, set first by
 * place and then changed by drags.
 */
#include "panel_app/views/components/dialog/dialog.h"

#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/ui/animation.h"
#include "panel_app/platform/ui/cursors.h"
#include "panel_app/platform/ui/drag_area.h"
#include "panel_app/platform/ui/guide_controller.h"
#include "panel_app/platform/ui/overlay_host.h"
#include "panel_app/platform/ui/painted_effects.h"
#include "panel_app/views/components/dialog/turning_icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace panel::detail {

namespace {

constexpr int titlePixelSize = 18;
constexpr QRgb titleColor = 0xFFF2F2F2;

// Shared by the fill, the border and the frame's shadow, so their corners have the same radius.
QPainterPath roundedBox(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, DialogBox::radius, DialogBox::radius);
    return path;
}

// The title bar's fill, its top corners rounded like the box's.
class TitleBar : public QWidget {
public:
    TitleBar(QColor color, QWidget* parent)
        : QWidget(parent)
        , m_color(color)
    {
        setFixedHeight(Dialog::titleBarHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // With a transparent header, which is the default, nothing is painted and the box's own
        // fill shows through.
        if (m_color.alpha() == 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = rect();
        const qreal r = DialogBox::radius;
        QPainterPath path;
        // Runs clockwise from the bottom left and leaves the lower corners square, where the bar
        // meets the content. Qt counts arc angles anticlockwise from three o'clock, so 180 with a
        // sweep of -90 goes from the left edge to the top, and 90 with -90 from the top to the
        // right edge.
        path.moveTo(area.bottomLeft());
        path.lineTo(area.left(), area.top() + r);
        path.arcTo(QRectF(area.left(), area.top(), 2 * r, 2 * r), 180, -90);
        path.lineTo(area.right() - r, area.top());
        path.arcTo(QRectF(area.right() - 2 * r, area.top(), 2 * r, 2 * r), 90, -90);
        path.lineTo(area.bottomRight());
        path.closeSubpath();
        painter.fillPath(path, m_color);
    }

private:
    QColor m_color;
};

// The title text; the whole area it takes is the handle that drags the box.
class TitleHandle : public QLabel {
public:
    TitleHandle(Dialog* frame, const QString& title, QWidget* parent)
        : QLabel(parent)
        , m_frame(frame)
    {
        setObjectName(QStringLiteral("dialog-title"));
        // Titles can name things of a configuration: never read as markup.
        setTextFormat(Qt::PlainText);
        setText(title);
        QFont font = this->font();
        font.setPixelSize(titlePixelSize);
        setFont(font);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, QColor::fromRgba(titleColor));
        setPalette(palette);
        // The width hint is ignored so that a long title cannot force the bar wider. The label
        // gets the room that the buttons leave.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        setCursor(Cursors::move);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) {
            QLabel::mousePressEvent(event);
            return;
        }
        m_dragging = true;
        // Global coordinates are needed because the label moves along with the box, which would
        // distort a difference taken in local ones.
        m_last = event->globalPosition();
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!m_dragging) {
            QLabel::mouseMoveEvent(event);
            return;
        }
        const QPointF global = event->globalPosition();
        // The step since the previous event, not since the press: from (100, 40) to (103, 38) it
        // is (3, -2), and the next step starts at (103, 38).
        const QPointF delta = global - m_last;
        m_last = global;
        event->accept();
        if (m_frame && !delta.isNull())
            m_frame->onPanUpdate(delta);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        m_dragging = false;
        event->accept();
    }

private:
    QPointer<Dialog> m_frame;
    bool m_dragging = false;
    QPointF m_last;
};

} // namespace

// ---- DialogBox ----

DialogBox::DialogBox(Dialog* frame, QWidget* child, const DialogSettings& settings)
    : QWidget(frame)
{
    setObjectName(QStringLiteral("dialog-box"));
    // Rounded to whole pixels, so a height of 246.5 becomes 247.
    setFixedSize(static_cast<int>(std::lround(settings.width)), static_cast<int>(std::lround(settings.height)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new TitleBar(settings.headerColor, this);
    bar->setObjectName(QStringLiteral("dialog-title-bar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 8, 0);
    row->setSpacing(8);
    row->addWidget(new TitleHandle(frame, settings.title, bar), 1);
    // Without a controller there is no button and helpButton() returns null. The press action
    // keeps the controller as a plain pointer, so it has to outlive the button.
    if (settings.introController) {
        m_help = new TurningIconButton({.glyph = QStringLiteral("icon-help"),
                                           .glyphSize = 20,
                                           .hoverTurns = 1.5,
                                           .color = QColor::fromRgb(0xFFA0A0A0),
                                           .hoverColor = QColor::fromRgb(0xFFCDCDCD)},
            bar);
        m_help->setObjectName(QStringLiteral("dialog-help"));
        OverlayHost::markFrameControl(m_help);
        GuideController* controller = settings.introController;
        QPointer<Dialog> context(frame);
        m_help->setPressAction([controller, context] {
            if (context)
                controller->start(context);
        });
        row->addWidget(m_help);
    }
    if (settings.onClose) {
        m_close = new TurningIconButton({.glyph = QStringLiteral("windows-icon-close"),
                                            .glyphSize = 32,
                                            .hoverTurns = 0.25,
                                            .color = QColor::fromRgb(0xFFCDCDCD),
                                            .hoverColor = Qt::white},
            bar);
        m_close->setObjectName(QStringLiteral("dialog-close"));
        OverlayHost::markFrameControl(m_close);
        QPointer<Dialog> owner(frame);
        // The action holds its own copy of onClose and reaches the frame through a QPointer, so a
        // press does nothing once the frame is gone.
        m_close->setPressAction([owner, onClose = settings.onClose] {
            if (owner)
                owner->closeThen(onClose);
        });
        row->addWidget(m_close);
    }
    column->addWidget(bar);
    if (child) {
        // The box becomes the child's parent and so its owner. At the default height of 246 the
        // bar takes 46, which leaves 200 for the child.
        child->setParent(this);
        child->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        column->addWidget(child, 1);
    } else {
        // The stretch keeps the title bar at the top when there is no child.
        column->addStretch(1);
    }
}

void DialogBox::setFlashing(bool flashing)
{
    if (m_flashing == flashing)
        return;
    m_flashing = flashing;
    // The property is found by its name, so the string has to match the Q_PROPERTY in the header.
    // Its setter requests the repaint for each new strength.
    Animation::animate(this, "borderStrength", flashing ? 1.0 : 0.0, std::chrono::milliseconds(80));
}

void DialogBox::setBorderStrength(qreal strength)
{
    m_borderStrength = strength;
    update();
}

void DialogBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = roundedBox(QRectF(rect()));
    painter.fillPath(shape, QColor::fromRgba(fill));
    Effects::paintInnerGlow(painter, shape, QColor(255, 255, 255, 31), 10);
    if (m_borderStrength > 0) {
        QColor border = QColor::fromRgba(flashBorder);
        border.setAlphaF(m_borderStrength);
        painter.setPen(QPen(border, 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on the path. Moving the path in by 1 keeps the whole
        // stroke inside the widget, where it would otherwise be cut in half.
        painter.drawPath(roundedBox(QRectF(rect()).adjusted(1, 1, -1, -1)));
    }
}

void DialogBox::mousePressEvent(QMouseEvent* event)
{
    // A tap on the box never reaches the catcher behind it.
    event->accept();
}

// ---- Dialog ----

Dialog::Dialog(QWidget* child, DialogSettings settings, QWidget* parent)
    : QWidget(parent)
    , m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("dialog-frame"));
    // The panel has no window to move: only the catcher lies under the box there.
    if (!Platform::isPanel()) {
        m_strip = new DragArea(this);
        m_strip->setObjectName(QStringLiteral("dialog-drag-strip"));
        connect(m_strip, &DragArea::pressed, this, [this] {
            // Deferred: the tap may close the frame, and the strip with it,
            // while the strip is still handling its press.
            QTimer::singleShot(0, this, [this] { outsideTap(); });
        });
    }
    m_box = new DialogBox(this, child, m_settings);
    m_placed = m_box;
    if (m_settings.guideBuilder) {
        // The builder may return null, and then the box itself stays the placed widget. Another
        // view is made a direct child of the frame, since move() works in the parent's
        // coordinates.
        if (QWidget* shown = m_settings.guideBuilder(this, m_box)) {
            if (shown != m_box)
                shown->setParent(this);
            m_placed = shown;
        }
    }
    m_placed->raise();
}

bool Dialog::isFlashing() const
{
    return m_box->isFlashing();
}

void Dialog::onPanUpdate(QPointF delta)
{
    const double screenWidth = width();
    const double screenHeight = height();
    // Sideways at least 50 of the box stays in view: a box 400 wide in a window 1280 wide may go
    // from -350 to 1230.
    double left = m_left + delta.x();
    if (left < keptOnScreen - m_settings.width)
        left = keptOnScreen - m_settings.width;
    else if (left > screenWidth - keptOnScreen)
        left = screenWidth - keptOnScreen;
    // The top edge never goes above 0, because the title is the only handle for dragging the box
    // back. In a window 800 high it stops at 750.
    double top = m_top + delta.y();
    if (top < 0)
        top = 0;
    else if (top > screenHeight - keptOnScreen)
        top = screenHeight - keptOnScreen;
    // Kept unrounded, so that slow drags add up: three steps of 0.4 make 1.2 and move the box by
    // one pixel.
    m_left = left;
    m_top = top;
    if (m_placed)
        m_placed->move(static_cast<int>(std::lround(m_left)), static_cast<int>(std::lround(m_top)));
    // The shadow is painted by the frame, not by the box, so it has to be drawn again at the new
    // place.
    update();
}

void Dialog::outsideTap()
{
    // A tap deferred by the strip can arrive after the dialog was answered, and it must not
    // trigger a second action.
    if (m_answered)
        return;
    if (m_settings.onOutsideTap) {
        // Run from a copy, because the action may destroy the frame and m_settings with it while
        // it is still running.
        const auto action = m_settings.onOutsideTap;
        action();
        return;
    }
    flash();
}

void Dialog::closeThen(const std::function<void()>& after)
{
    if (m_answered)
        return;
    // Set before closing, so that a call made during the close finds the frame already answered.
    m_answered = true;
    // The frame's own entry, never whatever lies on top.
    const std::function<void()> then = after;
    // Closing may destroy the frame, so what follows uses the local copy of the callback and no
    // member. Without a host the frame is merely hidden.
    if (OverlayHost* host = OverlayHost::of(this))
        host->entryContaining(this).close();
    else
        hide();
    if (then)
        then();
}

void Dialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_settings.barrier);
    if (m_isPlaced) {
        // Mapped from the box itself, since it may sit inside the guide's view at an offset from
        // m_left and m_top.
        const QRectF boxArea(QPointF(m_box->mapTo(this, QPoint(0, 0))), QSizeF(m_box->size()));
        Effects::paintShadow(painter, roundedBox(boxArea), QColor(0, 0, 0, 128), 20);
    }
}

void Dialog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_strip)
        m_strip->setGeometry(0, 0, width(), dragStripHeight);
    // Waits for a real size: centring a box 400 wide in an empty frame would put it at -200.
    if (!m_isPlaced && !size().isEmpty())
        place();
}

void Dialog::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    outsideTap();
}

void Dialog::place()
{
    // Once, when the frame first has its size: the box is centred before it
    // is ever shown, and a later resize of the window leaves it where it is.
    m_isPlaced = true;
    // A box of 400 by 246 in a window of 1280 by 800 lands at 440, 277.
    m_left = (width() - m_settings.width) / 2;
    m_top = (height() - m_settings.height) / 2;
    if (m_placed)
        m_placed->move(static_cast<int>(std::lround(m_left)), static_cast<int>(std::lround(m_top)));
}

void Dialog::flash()
{
    m_box->setFlashing(true);
    QPointer<DialogBox> box(m_box);
    // The box is the timer's context, so the call is dropped if the box is destroyed first.
    QTimer::singleShot(Timings::current().dialogFlash, m_box, [box] {
        if (box)
            box->setFlashing(false);
    });
}

} // namespace panel::detail
