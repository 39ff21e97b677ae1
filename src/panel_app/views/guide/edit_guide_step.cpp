/*
 * Lays out the single help card of an editor dialog and keeps track of where it stands. The button
 * type decides between two forms: wide kinds start inside the dialog's top right corner with a
 * switch beside the card, narrow kinds start with no side and get one just after their first
 * build. The side is held in m_side, and each change of it leads back through rebuildCard() to a
 * new buildCard(). That is why changes caused by a build or a press are put off to the event loop.
 */
#include "panel_app/views/guide/edit_guide_step.h"

#include "panel_app/platform/ui/button_base.h"
#include "panel_app/views/guide/card_content.h"
#include "panel_app/views/guide/edit_help_texts.h"
#include "panel_app/views/guide/guide.h"
#include "panel_app/views/guide/guide_card.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>

namespace panel {

namespace {

constexpr int highlightInset = 2;
const QColor wideBackground(255, 255, 255, 31); // white at 12 %

bool wideKind(TouchButtonType type)
{
    return type == TouchButtonType::setAndGet || type == TouchButtonType::matrix;
}

} // namespace

// The starting side is set before the subscription, so it causes no rebuild by itself.
EditGuideStep::EditGuideStep(QWidget* dialogBox, TouchButtonType buttonType)
    : GuideStep(dialogBox, Guide::editCtrl(), 1)
    , m_buttonType(buttonType)
    , m_side(wideKind(buttonType) ? std::optional<CardSide>(CardSide::insideTopRight) : std::nullopt)
{
    m_side.subscribe(this, [this](const std::optional<CardSide>&) { rebuildCard(); });
}

bool EditGuideStep::isWide() const
{
    return wideKind(m_buttonType);
}

void EditGuideStep::switchSide()
{
    if (!isWide())
        return;
    // A wide card starts at the right, so the first switch moves it left and the next one back.
    m_side.set(m_side.value() == CardSide::insideTopLeft ? CardSide::insideTopRight : CardSide::insideTopLeft);
}

QSize EditGuideStep::cardSize() const
{
    // The inset counts at top and bottom: a target 600 high gives 604. Without a target the height
    // is 0.
    const int highlight = target() ? target()->height() + 2 * highlightInset : 0;
    if (!isWide())
        return {cardWidth, highlight};
    // Card, gap and switch together are 350 + 5 + 50 = 405 wide; a highlight of 604 leaves a
    // height of 592.
    return {cardWidth + switchSpace + switchSize, highlight - wideHeightCut};
}

CardDecoration EditGuideStep::cardDecoration() const
{
    CardDecoration decoration{.side = m_side.value(), .gap = 5, .barrierTapIsNext = true};
    if (isWide())
        decoration.background = wideBackground;
    return decoration;
}

void EditGuideStep::decideSide(const StepGeometry& geometry)
{
    // More room left of the dialog than right of it puts the card on the
    // left; equal room, on the right.
    const int roomLeft = geometry.highlight.left();
    // In an overlay 1200 wide, a highlight at x 300 and 700 wide has 300 free on the left and 200
    // on the right, so the card goes left.
    const int roomRight = geometry.overlay.width() - (geometry.highlight.x() + geometry.highlight.width());
    m_side.set(roomLeft > roomRight ? CardSide::leftTop : CardSide::rightTop);
}

QWidget* EditGuideStep::buildCard(const StepGeometry& geometry, const CardDecoration& decoration, QWidget* parent)
{
    // Setting the side here would start a rebuild while this card is still being built, so the
    // decision waits for the event loop. The side is tested again there because several builds may
    // have queued a decision; the first one wins.
    if (!m_side.value()) {
        QPointer<EditGuideStep> self(this);
        QTimer::singleShot(0, this, [self, geometry] {
            if (self && !self->m_side.value())
                self->decideSide(geometry);
        });
    }
    const int height = geometry.highlight.height() - (isWide() ? wideHeightCut : 0);
    const std::optional<CardContent> content = detail::editHelpContent(m_buttonType);
    // A kind without help text still gets a card, with an empty body.
    QWidget* body = content ? buildCardContent(*content) : new QWidget;
    const GuideCard::Options options{.size = QSize(cardWidth, height), .geometry = geometry, .decoration = decoration, .footerShown = false};
    if (!isWide()) {
        auto* card = new GuideCard(body, options, parent);
        card->setObjectName(QStringLiteral("edit-help-card"));
        return card;
    }

    const bool atLeft = m_side.value() == CardSide::insideTopLeft;
    auto* result = new QWidget(parent);
    auto* card = new GuideCard(body, options, result);
    card->setObjectName(QStringLiteral("edit-help-card"));
    result->setObjectName(QStringLiteral("edit-help"));
    auto* row = new QHBoxLayout(result);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* toggle = new ButtonBase;
    toggle->setObjectName(QStringLiteral("edit-help-side"));
    toggle->setFixedSize(switchSize, switchSize);
    // Alpha 179 of 255 is about 70 % white, which makes the arrow stand out from the 12 % fill.
    toggle->setLook({.fill = wideBackground, .content = QColor(255, 255, 255, 179)});
    // The arrow points the way the card will go.
    toggle->setIcon(atLeft ? QStringLiteral("icon-double-arrow-right") : QStringLiteral("icon-double-arrow-left"), 24);
    QPointer<EditGuideStep> self(this);
    toggle->setPressAction([self] {
        // The press rebuilds the card that holds the switch: after the click.
        QTimer::singleShot(0, self, [self] {
            if (self)
                self->switchSide();
        });
    });
    // The two orders mirror each other so that the switch stays on the card's inner side, towards
    // the middle of the dialog. Adding the switch to the layout also makes it a child of result.
    if (atLeft) {
        row->addWidget(card, 0, Qt::AlignTop);
        row->addSpacing(switchSpace);
        row->addWidget(toggle, 0, Qt::AlignTop);
    } else {
        row->addWidget(toggle, 0, Qt::AlignTop);
        row->addSpacing(switchSpace);
        row->addWidget(card, 0, Qt::AlignTop);
    }
    // This has to match the wide size from cardSize(), so change both together.
    result->setFixedSize(cardWidth + switchSpace + switchSize, height);
    return result;
}

} // namespace panel
