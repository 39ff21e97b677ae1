/*
 * Shows short messages as cards that slide in at one of two places of the host, stay for a time
 * and slide out. Each place keeps its own list of shown cards and its own queue; a full list sends
 * a new message to the queue. A card's timer starts its exit, and the end of that motion removes
 * it, closes the gap and takes the next message still due from the queue. The static functions
 * that post a message use the main host and write to the log when there is none.
 */
#include "panel_app/platform/ui/toasts.h"

#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/ui/animation.h"
#include "panel_app/platform/ui/overlay_host.h"
#include "panel_app/platform/ui/painted_effects.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/utils/logger/outside_text.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <deque>
#include <vector>

namespace panel {

namespace {

constexpr int cardWidth = 340;
constexpr int edgeMargin = 16;
constexpr int cardGap = 8;
constexpr qreal cardRadius = 6;
constexpr qreal shadowBlur = 8;

// One toast: a title over a smaller italic message. It takes no input.
class ToastCard : public QWidget {
public:
    ToastCard(const QString& title, const QString& message, QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("toast"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedWidth(cardWidth);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 12, 16, 12);
        layout->setSpacing(4);

        auto* titleLabel = new QLabel(title, this);
        titleLabel->setObjectName(QStringLiteral("toast-title"));
        QFont titleFont = titleLabel->font();
        titleFont.setPixelSize(15);
        titleFont.setBold(true);
        titleLabel->setFont(titleFont);
        titleLabel->setStyleSheet(QStringLiteral("color: #F2F2F2;"));

        // A device's or a socket's text in it shows no more than a log line holds.
        auto* messageLabel = new QLabel(OutsideText::capped(message), this);
        messageLabel->setObjectName(QStringLiteral("toast-message"));
        messageLabel->setWordWrap(true);
        // Markup in a message is shown as written.
        messageLabel->setTextFormat(Qt::PlainText);
        QFont messageFont = messageLabel->font();
        messageFont.setPixelSize(13);
        messageFont.setItalic(true);
        messageLabel->setFont(messageFont);
        messageLabel->setStyleSheet(QStringLiteral("color: #CDCDCD;"));

        layout->addWidget(titleLabel);
        layout->addWidget(messageLabel);
        adjustSize();
    }

    QPointer<QPropertyAnimation> motion;
    // Set once the card is on its way out. It still holds its slot then, but layout leaves it
    // alone.
    bool leaving = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The card is drawn 4 pixels inside the widget, which is as far as the shadow spreads;
        // without that room the shadow would be cut off.
        shape.addRoundedRect(QRectF(rect()).adjusted(shadowBlur / 2, shadowBlur / 2, -shadowBlur / 2, -shadowBlur / 2), cardRadius, cardRadius);
        Effects::paintShadow(painter, shape, QColor(0, 0, 0, 90), shadowBlur / 2);
        painter.fillPath(shape, QColor::fromRgba(0xF0323232));
    }
};

} // namespace

namespace {

// Where the toasts of one place stand, nearest the edge first, and where
// one enters from and leaves to.
QPoint slotPosition(ToastPlace place, const QSize& area, const std::vector<QPointer<ToastCard>>& cards, size_t index)
{
    // Heights differ with the wrapped text, so the cards nearer the edge are added up: behind one
    // card of 60 pixels the offset is 16 + 60 + 8 = 84.
    int offset = edgeMargin;
    for (size_t i = 0; i < index; ++i) {
        if (cards[i])
            offset += cards[i]->height() + cardGap;
    }
    const QSize size = cards[index]->size();
    if (place == ToastPlace::bottomRight)
        return {area.width() - edgeMargin - size.width(), area.height() - offset - size.height()};
    return {(area.width() - size.width()) / 2, offset};
}

QPoint offEdge(ToastPlace place, const QSize& area, const QWidget* card)
{
    if (place == ToastPlace::bottomRight)
        return {area.width() - edgeMargin - card->width(), area.height()};
    return {(area.width() - card->width()) / 2, -card->height()};
}

void moveCard(ToastCard* card, const QPoint& to, bool animated, std::function<void()> onArrived = {})
{
    // A card has one motion at a time; an older one left running would pull it towards its former
    // slot.
    if (card->motion)
        card->motion->stop();
    if (!animated) {
        card->move(to);
        if (onArrived)
            onArrived();
        return;
    }
    card->motion = Animation::animate(card, "pos", to, Timings::current().toastSlide, std::move(onArrived));
}

} // namespace

struct Toasts::Private {
    struct Waiting {
        QString title;
        QString message;
        ToastOptions options;
    };
    struct Place {
        std::vector<QPointer<ToastCard>> shown; // nearest the edge first
        std::deque<Waiting> waiting;
    };

    QPointer<OverlayHost> host;
    // Index 0 is bottomRight and 1 is topCenter; both `at` functions rely on it.
    Place places[2];

    Place& at(ToastPlace place) { return places[place == ToastPlace::bottomRight ? 0 : 1]; }

    // Moves the toasts of `where` to their slots.
    void layout(ToastPlace where, bool animated)
    {
        Place& p = at(where);
        for (size_t i = 0; i < p.shown.size(); ++i) {
            // A leaving card is skipped, or it would be sent back to its slot instead of going
            // out.
            if (p.shown[i] && !p.shown[i]->leaving)
                moveCard(p.shown[i], slotPosition(where, host->size(), p.shown, i), animated);
        }
    }
    const Place& at(ToastPlace place) const { return places[place == ToastPlace::bottomRight ? 0 : 1]; }
};

Toasts::Toasts(OverlayHost* host)
    : QObject(host)
    , d(std::make_unique<Private>())
{
    d->host = host;
    host->installEventFilter(this);
}

Toasts::~Toasts() = default;

Toasts* Toasts::of(OverlayHost* host)
{
    if (!host)
        return nullptr;
    // The constructor makes the object a child of the host, so a later call finds it here and
    // works on the same cards and queues.
    if (auto* existing = host->findChild<Toasts*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new Toasts(host);
}

void Toasts::show(const QString& title, const QString& message, ToastOptions options)
{
    if (!d->host)
        return;
    Private::Place& place = d->at(options.place);
    // Cards sliding out still count, so a message that comes meanwhile waits for the end of the
    // exit.
    if (static_cast<int>(place.shown.size()) >= maxShown) {
        // Repeats are dropped only against the queue, so a message equal to a shown card still
        // waits its turn.
        const bool queued = std::any_of(place.waiting.cbegin(), place.waiting.cend(),
            [&](const Private::Waiting& waiting) { return waiting.title == title && waiting.message == message; });
        if (queued)
            return;
        // The oldest waiting message gives way to the newest.
        if (static_cast<int>(place.waiting.size()) >= maxWaiting)
            place.waiting.pop_front();
        place.waiting.push_back({title, message, options});
        return;
    }

    auto* card = new ToastCard(title, message, nullptr);
    d->host->place(card, OverlayBand::toasts);
    // Starts just outside the edge, so that layout slides it in while the older cards move one
    // slot further.
    card->move(offEdge(options.place, d->host->size(), card));
    place.shown.insert(place.shown.begin(), card);

    const ToastPlace where = options.place;
    d->layout(where, true);

    // Each toast has its own timer, started when it appears.
    const auto showTime = options.showTime.value_or(Timings::current().toastShowTime);
    QPointer<ToastCard> guard(card);
    // The card is the timer's context, so nothing fires once it's gone.
    QTimer::singleShot(showTime, card, [this, guard, where] {
        if (!guard || !d->host)
            return;
        guard->leaving = true;
        moveCard(guard, offEdge(where, d->host->size(), guard), true, [this, guard, where] {
            Private::Place& p = d->at(where);
            std::erase(p.shown, guard);
            // The card's own motion calls this, so the deletion waits for the event loop.
            if (guard)
                guard->deleteLater();
            d->layout(where, true);
            // One slot came free, so one message is shown; those no longer due are dropped on the
            // way.
            while (!p.waiting.empty()) {
                Private::Waiting next = std::move(p.waiting.front());
                p.waiting.pop_front();
                if (next.options.stillDue && !next.options.stillDue())
                    continue;
                show(next.title, next.message, next.options);
                break;
            }
        });
    });
}

void Toasts::exception(const QString& message, std::function<bool()> stillDue)
{
    if (auto* toasts = of(OverlayHost::main()))
        toasts->show(QStringLiteral("Exception"), message, {.stillDue = std::move(stillDue)});
    else
        Log::warning(QStringLiteral("No window to show the toast `Exception`: ") + message);
}

void Toasts::notice(const QString& message)
{
    if (auto* toasts = of(OverlayHost::main()))
        toasts->show(QStringLiteral("Notice"), message);
    else
        Log::warning(QStringLiteral("No window to show the toast `Notice`: ") + message);
}

void Toasts::error(const QString& message)
{
    if (auto* toasts = of(OverlayHost::main()))
        toasts->show(QStringLiteral("Error"), message, {.place = ToastPlace::topCenter});
    else
        Log::warning(QStringLiteral("No window to show the toast `Error`: ") + message);
}

void Toasts::dropStale()
{
    Toasts* toasts = of(OverlayHost::main());
    if (!toasts)
        return;
    // Cards already shown stay. The conditions run while the queue is being walked, so they must
    // not show toasts themselves.
    for (Private::Place& place : toasts->d->places)
        std::erase_if(place.waiting, [](const Private::Waiting& waiting) { return waiting.options.stillDue && !waiting.options.stillDue(); });
}

int Toasts::waitingCount(ToastPlace place) const
{
    return static_cast<int>(d->at(place).waiting.size());
}

bool Toasts::eventFilter(QObject* watched, QEvent* event)
{
    // The host already has its new size when the event comes. The cards jump to their slots, as an
    // animated move would trail behind the edge during a resize.
    if (watched == d->host && event->type() == QEvent::Resize) {
        d->layout(ToastPlace::bottomRight, false);
        d->layout(ToastPlace::topCenter, false);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace panel
