#include "panel_app/views/guide/guide_card.h"

#include "panel_app/platform/ui/guide_controller.h"
#include "panel_app/platform/ui/guide_overlay.h"
#include "panel_app/platform/ui/painted_effects.h"
#include "panel_app/views/components/internal/scroll_area.h"
#include "panel_app/views/guide/guide_card_button.h"
#include "panel_app/views/guide/guide_text.h"
#include "panel_app/views/guide/guide_text_view.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace panel {

namespace {

constexpr int contentInset = 10;
constexpr int footerInset = 4;
constexpr int counterInset = 10;
constexpr int buttonSpace = 5;
const QColor defaultBackground(255, 255, 255, 61); // white at 24 %
constexpr qreal defaultRadius = 5;
const QColor dividerColor(255, 255, 255, 31); // white at 12 %

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("guide-card-divider"));
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(Effects::effectiveOpacity(this));
        painter.fillRect(rect(), dividerColor);
    }
};

const GuideOverlay* overlayOf(const QWidget* card)
{
    for (const QWidget* w = card->parentWidget(); w; w = w->parentWidget()) {
        if (auto* overlay = qobject_cast<const GuideOverlay*>(w))
            return overlay;
    }
    return nullptr;
}

} // namespace

GuideCard::GuideCard(QWidget* content, Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_controller(m_options.geometry.controller)
    , m_content(content)
{
    setObjectName(QStringLiteral("guide-card"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("guide-card-scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    // The card's text scrolls, with the program's thin bar, when the font at
    // hand sets it longer than the card.
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    ScrollArea::useThinBars(m_scroll);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* inset = new QWidget;
    inset->setObjectName(QStringLiteral("guide-card-content"));
    auto* insetLayout = new QVBoxLayout(inset);
    // The last text's shadow may lie in the bottom inset: the inset is
    // measured from its glyphs, and the shadow is no text to scroll to.
    insetLayout->setContentsMargins(contentInset, contentInset, contentInset, contentInset - GuideTextView::shadowReach);
    insetLayout->setSpacing(0);
    if (m_content)
        insetLayout->addWidget(m_content);
    insetLayout->addStretch(1);
    m_scroll->setWidget(inset);
    column->addWidget(m_scroll, 1);

    if (m_options.footerShown) {
        column->addWidget(new Divider(this));
        column->addWidget(buildFooter());
    }

    if (m_options.size.isValid() && !m_options.size.isEmpty())
        setFixedSize(m_options.size);
}

void GuideCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitText();
    // The scroll area decides on its bar at the width it has, which the bar
    // itself narrows: a text that fits the card's full width would keep a
    // bar with nothing to scroll. The bar comes only for a text longer than
    // the card; the blank inset under it may be cut.
    QLayout* inset = m_scroll->widget()->layout();
    const int width = m_scroll->width();
    const int needed = inset->hasHeightForWidth() ? inset->totalHeightForWidth(width) : inset->totalSizeHint().height();
    m_scroll->setVerticalScrollBarPolicy(
        needed - inset->contentsMargins().bottom() > m_scroll->height() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void GuideCard::fitText()
{
    // The card keeps its size, whatever font the system sets its text in:
    // a text longer than the card is set a pixel smaller at a time until it
    // shows whole (its last line's blank inset aside), and scrolls only
    // below the smallest size.
    QLayout* inset = m_scroll->widget()->layout();
    const QList<GuideTextView*> texts = m_scroll->widget()->findChildren<GuideTextView*>();
    const int room = m_scroll->height() + inset->contentsMargins().bottom();
    const auto needed = [this, inset] {
        inset->invalidate();
        const int width = m_scroll->width();
        return inset->hasHeightForWidth() ? inset->totalHeightForWidth(width) : inset->totalSizeHint().height();
    };
    for (int size = GuideText::font().pixelSize(); size >= GuideText::smallestPixelSize; --size) {
        for (GuideTextView* text : texts) {
            text->setTextPixelSize(size);
            // The sizes the layouts hold of what holds the text go stale with it.
            for (QWidget* up = text->parentWidget(); up && up != m_scroll->widget(); up = up->parentWidget())
                up->updateGeometry();
        }
        if (needed() <= room)
            return;
    }
}

QString GuideCard::counterText(int order, int count)
{
    return QStringLiteral("%1/%2").arg(order).arg(count);
}

QWidget* GuideCard::buildFooter()
{
    const CardDecoration& decoration = m_options.decoration;
    const int order = m_options.geometry.order;
    const int count = m_controller ? m_controller->stepCount() : order;

    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("guide-card-footer"));
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(footerInset, footerInset, footerInset, footerInset);
    row->setSpacing(0);
    row->addSpacing(counterInset);
    GuideTextView* counter = GuideText::rich({GuideText::tp(counterText(order, count))});
    counter->setObjectName(QStringLiteral("guide-card-counter"));
    row->addWidget(counter, 1, Qt::AlignVCenter);

    const auto add = [&](const QString& key, const std::optional<QString>& label, const QString& fallback,
                         const std::optional<CardButtonStyle>& style, void (GuideController::*step)()) {
        auto* button = new GuideCardButton(
            label.value_or(fallback), style.value_or(CardButtonStyle{}),
            [controller = m_controller, step] {
                if (controller)
                    controller->later(step);
            },
            footer);
        button->setObjectName(key);
        row->addSpacing(buttonSpace);
        row->addWidget(button, 0, Qt::AlignVCenter);
    };
    if (order != 1)
        add(QStringLiteral("guide-card-back"), decoration.backLabel, QStringLiteral("Back"), decoration.backStyle, &GuideController::previous);
    if (decoration.showClose.value_or(true))
        add(QStringLiteral("guide-card-close"), decoration.closeLabel, QStringLiteral("Close"), decoration.closeStyle, &GuideController::close);
    if (order < count)
        add(QStringLiteral("guide-card-next"), decoration.nextLabel, QStringLiteral("Next"), decoration.nextStyle, &GuideController::next);
    return footer;
}

void GuideCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(Effects::effectiveOpacity(this));
    const qreal radius = m_options.decoration.cornerRadius.value_or(defaultRadius);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), radius, radius);
    // Over a blur of what lies behind it, dimmed as the overlay dims it.
    if (const GuideOverlay* overlay = overlayOf(this); overlay && !overlay->backdrop().isNull()) {
        painter.save();
        painter.setClipPath(box);
        painter.drawPixmap(-mapTo(overlay, QPoint(0, 0)), overlay->backdrop());
        painter.fillPath(box, overlay->settings().barrier);
        painter.restore();
    }
    painter.fillPath(box, m_options.decoration.background.value_or(defaultBackground));
}

void GuideCard::mousePressEvent(QMouseEvent* event)
{
    // A click on the card itself does nothing, and reaches nothing behind it.
    event->accept();
}

} // namespace panel
