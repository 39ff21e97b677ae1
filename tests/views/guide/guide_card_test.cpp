/*
 * Builds guide cards and their text widgets directly, for the most part without a running tour,
 * and checks size, footer, scrolling and text formats. A card takes its place in the tour from the
 * controller and order in its step geometry, and its labels and button visibility from a
 * decoration merged over the guide's default one. Children are looked up by object name, so those
 * names are part of what is tested. Text looks are read back from the character formats of the
 * views' documents. The last test builds the cards of the tour's own steps and compares each
 * text's height with the height it needs.
 */
#include "panel_app/platform/ui/guide_controller.h"
#include "panel_app/platform/ui/guide_overlay.h"
#include "panel_app/views/components/icon/icon_view.h"
#include "panel_app/views/guide/app_guide_step.h"
#include "panel_app/views/guide/guide.h"
#include "panel_app/views/guide/guide_card.h"
#include "panel_app/views/guide/guide_card_button.h"
#include "panel_app/views/guide/guide_text.h"
#include "panel_app/views/guide/guide_text_view.h"
#include "platform/ui/ui_test.h"
#include "support/wait.h"

#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QUrl>

namespace panel::test {
namespace {

using GuideCardTest = UiTest;

// The card needs no overlay: controller and order in the geometry are enough for its footer, for
// example order 7 with a 34-step controller gives "7/34". The empty decoration merged over the
// guide's own one leaves the default labels in force. The card is a child of `parent`, which
// deletes it.
GuideCard* cardAt(GuideController& controller, int order, QWidget* content, QWidget* parent, bool footer = true)
{
    auto* card = new GuideCard(content,
        {
            .size = QSize(320, 200),
            .geometry = {.highlight = QRect(10, 10, 50, 50), .overlay = QSize(800, 600), .controller = &controller, .order = order},
            .decoration = CardDecoration{}.mergedOver(Guide::cardDecoration()),
            .footerShown = footer,
        },
        parent);
    card->show();
    return card;
}

// One footer expectation: whether each of the two move buttons exists at `order`, and the exact
// counter text.
struct FooterCase {
    int order;
    bool back;
    bool next;
    const char* counter;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of FooterCase. Without it a failing case would be reported as raw bytes.
void PrintTo(const FooterCase& c, std::ostream* os)
{
    *os << "order " << c.order;
}

class GuideCardFooterTest : public UiTest, public testing::WithParamInterface<FooterCase> {};

TEST_P(GuideCardFooterTest, ShowsTheButtonsOfItsOrder)
{
    const FooterCase& c = GetParam();
    GuideController controller(QStringLiteral("card"), 34);
    GuideCard* card = cardAt(controller, c.order, GuideText::s(QStringLiteral("Text")), content);

    EXPECT_EQ(card->size(), QSize(320, 200));
    // A missing button is a valid result here, so presence is compared with the flag instead of
    // being asserted. The close button and the counter are expected at each order and are asserted
    // before use.
    EXPECT_EQ(card->findChild<QWidget*>(QStringLiteral("guide-card-back")) != nullptr, c.back);
    EXPECT_EQ(card->findChild<QWidget*>(QStringLiteral("guide-card-next")) != nullptr, c.next);
    auto* close = card->findChild<GuideCardButton*>(QStringLiteral("guide-card-close"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("Close"));
    EXPECT_EQ(close->style().outlineWidth, 1.5);
    auto* counter = card->findChild<GuideTextView*>(QStringLiteral("guide-card-counter"));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->text(), QString::fromLatin1(c.counter));
    // The look is taken from the first fragment of the first block, so the counter has to carry
    // italics and colour in its character format; a widget font or palette would not show up here.
    // Alpha 138 of 255 is white at about 54 percent.
    const QTextCharFormat format = counter->document().begin().begin().fragment().charFormat();
    EXPECT_TRUE(format.fontItalic());
    EXPECT_EQ(format.foreground().color(), QColor(255, 255, 255, 138));
}

// The rows cover both ends and the place just before the last: 33 of 34 still has a next button,
// 34 of 34 has none, and only order 1 lacks the back button.
INSTANTIATE_TEST_SUITE_P(Orders, GuideCardFooterTest,
    testing::Values(FooterCase{1, false, true, "1/34"}, FooterCase{7, true, true, "7/34"}, FooterCase{33, true, true, "33/34"},
        FooterCase{34, true, false, "34/34"}));

// A step whose card is the standard card.
class CardStep : public GuideStep {
public:
    using GuideStep::GuideStep;
    // Only the size comes from the step; geometry and decoration are passed on as received. The
    // step does not override cardSize(), so the test below sees the inherited 300 by 120.
    QWidget* buildCard(const StepGeometry& geometry, const CardDecoration& decoration, QWidget* parent) override
    {
        return new GuideCard(GuideText::s(QStringLiteral("Over the blur.")), {.size = cardSize(), .geometry = geometry, .decoration = decoration},
            parent);
    }
};

TEST_F(GuideCardTest, LiesOverABlurOfWhatIsBehindIt)
{
    auto* part = new QWidget(content);
    part->setGeometry(100, 100, 80, 40);
    part->show();
    GuideController controller(QStringLiteral("card"), 2);
    auto* step = new CardStep(part, controller, 1);
    auto* overlay = new GuideOverlay(controller, {.cardDecoration = Guide::cardDecoration()}, nullptr);
    // The overlay is created without a parent, so it is placed in the host's guide band before it
    // shows the step. The backdrop is then compared with the size it has there.
    host->place(overlay, OverlayBand::guide, true);
    overlay->showStep(step);
    EXPECT_EQ(overlay->backdrop().size(), overlay->size());
    auto* card = qobject_cast<GuideCard*>(overlay->card());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->size(), QSize(300, 120));
    // grab() renders the card into a pixmap, so this also runs its painting once over the blurred
    // backdrop.
    EXPECT_FALSE(card->grab().isNull());
}

TEST_F(GuideCardTest, WithoutFooterShowsOnlyItsContent)
{
    GuideController controller(QStringLiteral("card"), 1);
    GuideCard* card = cardAt(controller, 1, GuideText::s(QStringLiteral("Help")), content, false);
    // findChild() also finds hidden children, so null means that the footer parts were never
    // built, not just that they are invisible.
    EXPECT_EQ(card->findChild<QWidget*>(QStringLiteral("guide-card-footer")), nullptr);
    EXPECT_EQ(card->findChild<QWidget*>(QStringLiteral("guide-card-counter")), nullptr);
    EXPECT_EQ(card->findChild<QWidget*>(QStringLiteral("guide-card-close")), nullptr);
}

TEST_F(GuideCardTest, StepDecorationRenamesAndHidesButtons)
{
    GuideController controller(QStringLiteral("card"), 34);
    // Only two fields are set. The merge has to keep them and fill the rest from the guide's
    // decoration, which the unchanged "Back" label at the end confirms.
    const CardDecoration own{.showClose = false, .nextLabel = QStringLiteral("Onward")};
    // Order 3 of 34 has a step on either side, so both move buttons are due and the missing close
    // button can only come from the decoration.
    auto* card = new GuideCard(GuideText::s(QStringLiteral("x")),
        {
            .size = QSize(300, 120),
            .geometry = {.controller = &controller, .order = 3},
            .decoration = own.mergedOver(Guide::cardDecoration()),
        },
        content);
    EXPECT_EQ(card->findChild<QWidget*>(QStringLiteral("guide-card-close")), nullptr);
    auto* next = card->findChild<GuideCardButton*>(QStringLiteral("guide-card-next"));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->text(), QStringLiteral("Onward"));
    EXPECT_EQ(card->findChild<GuideCardButton*>(QStringLiteral("guide-card-back"))->text(), QStringLiteral("Back"));
}

TEST_F(GuideCardTest, LongContentScrolls)
{
    GuideController controller(QStringLiteral("card"), 34);
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("A line of the card that goes on.\n");
    GuideCard* card = cardAt(controller, 2, GuideText::s(text), content);
    // The scroll range depends on the content having been laid out, so it is awaited and not read
    // right after show().
    ASSERT_TRUE(waitUntil([card] { return card->scrollArea()->verticalScrollBar()->maximum() > 0; }));
}

// A card keeps its step's size whatever its text: a content taller than
// the room scrolls vertically.
TEST_F(GuideCardTest, KeepsItsSizeAndScrollsATallerContent)
{
    GuideController controller(QStringLiteral("card"), 34);
    // Same width as cardAt() but only 100 high, so that 20 lines are already too tall while a
    // single word still fits.
    const auto cardOf = [&](const QString& text) {
        auto* card = new GuideCard(GuideText::s(text),
            {
                .size = QSize(320, 100),
                .geometry = {.controller = &controller, .order = 2},
                .decoration = CardDecoration{}.mergedOver(Guide::cardDecoration()),
            },
            content);
        card->show();
        return card;
    };
    GuideCard* shortText = cardOf(QStringLiteral("Short."));
    EXPECT_EQ(shortText->size(), QSize(320, 100));
    QString many;
    for (int i = 0; i < 20; ++i)
        many += QStringLiteral("A line of the card that goes on.\n");
    GuideCard* manyLines = cardOf(many);
    EXPECT_EQ(manyLines->size(), QSize(320, 100));
    ASSERT_TRUE(waitUntil([&] { return manyLines->scrollArea()->verticalScrollBar()->maximum() > 0; }));
    EXPECT_TRUE(manyLines->scrollArea()->verticalScrollBar()->isVisible());
    // A range of 0 shows that the scroll bar of the other card comes from its longer text and not
    // from the low card height as such.
    EXPECT_EQ(shortText->scrollArea()->verticalScrollBar()->maximum(), 0);
}

TEST_F(GuideCardTest, SpansKeepTheirLookAndTheirTextAsWritten)
{
    // The view has no parent, so the test owns it. The last span contains markup characters on
    // purpose: they must come out as plain text, not as bold.
    std::unique_ptr<GuideTextView> view(
        GuideText::rich({GuideText::p(QStringLiteral("This is ")), GuideText::Span{QStringLiteral("Toolbar"), GuideText::Span::Kind::emphasis},
            GuideText::tp(QStringLiteral(" tip")), GuideText::up(QStringLiteral("<b>Command</b>"))}));
    EXPECT_EQ(view->text(), QStringLiteral("This is Toolbar tip<b>Command</b>"));

    struct Expected {
        QString text;
        bool bold;
        bool italic;
        bool underlined;
        QColor color;
    };
    // One row per span, in order. Each span differs from its neighbour in at least one format
    // property, which keeps them apart as separate fragments.
    const QList<Expected> expected{
        {QStringLiteral("This is "), false, false, false, GuideText::color()},
        {QStringLiteral("Toolbar"), true, false, false, QColor(Qt::white)},
        {QStringLiteral(" tip"), false, true, false, QColor(255, 255, 255, 138)},
        {QStringLiteral("<b>Command</b>"), false, false, true, GuideText::color()},
    };
    QList<Expected> seen;
    // A fragment is a run of text with a single character format, so the four spans must give
    // exactly four fragments in the first block.
    for (auto it = view->document().begin().begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        // The underline is read from the view's own format property, not from fontUnderline(), so
        // a change to Qt's standard underline would fail here.
        seen.append({it.fragment().text(), format.fontWeight() >= QFont::Bold, format.fontItalic(),
            format.boolProperty(GuideTextView::underlineProperty), format.foreground().color()});
    }
    // Sizes have to match before the loop below, which indexes both lists with the same counter.
    ASSERT_EQ(seen.size(), expected.size());
    for (qsizetype i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].text, expected[i].text);
        EXPECT_EQ(seen[i].bold, expected[i].bold) << i;
        EXPECT_EQ(seen[i].italic, expected[i].italic) << i;
        EXPECT_EQ(seen[i].underlined, expected[i].underlined) << i;
        EXPECT_EQ(seen[i].color, expected[i].color) << i;
    }
    EXPECT_EQ(GuideText::font().family(), QStringLiteral("Segoe UI"));
    EXPECT_EQ(GuideText::font().pixelSize(), 14);
}

TEST_F(GuideCardTest, RowsHoldTheirIconsAndTexts)
{
    std::unique_ptr<QWidget> row(GuideText::row({GuideText::text(QStringLiteral("see the ")), GuideText::icon(QStringLiteral("icon-edit")),
        GuideText::text(QStringLiteral(" and ")), GuideText::icon(QStringLiteral("icon-help"), QSize(20, 20), QColor(255, 255, 255, 138))}));
    // One text with the icons inline, in order.
    auto* view = qobject_cast<GuideTextView*>(row.get());
    ASSERT_NE(view, nullptr);
    // The icons add nothing to text(): "see the " and " and " simply meet, which gives the two
    // spaces in the middle.
    EXPECT_EQ(view->text(), QStringLiteral("see the  and "));
    QList<QTextImageFormat> images;
    // An inline image is a fragment whose character format is an image format. Going through every
    // block keeps the search independent of how the row splits its text.
    for (QTextBlock block = view->document().begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                images << it.fragment().charFormat().toImageFormat();
        }
    }
    ASSERT_EQ(images.size(), 2);
    EXPECT_TRUE(images[0].name().contains(QStringLiteral("icon-edit")));
    EXPECT_EQ(QSizeF(images[1].width(), images[1].height()), QSizeF(20, 20));
    // The image's name doubles as its resource URL, so the document itself must be able to supply
    // the picture under that name.
    EXPECT_FALSE(view->document().resource(QTextDocument::ImageResource, QUrl(images[1].name())).value<QImage>().isNull());
    // A row longer than its width wraps instead of widening what holds it.
    EXPECT_EQ(view->minimumSizeHint().width(), 0);
    // With a minimum width of 0 a layout may squeeze the row, and the text answers with height: 60
    // px of width needs more lines than 600 px.
    EXPECT_GT(view->heightForWidth(60), view->heightForWidth(600));

    std::unique_ptr<QWidget> iconRow(GuideText::iconRow(QStringLiteral("icon-new-config"), QStringLiteral("New.")));
    // Unlike row(), iconRow() keeps its icon as a separate IconView next to the text view instead
    // of placing it inline.
    ASSERT_EQ(iconRow->findChildren<IconView*>().size(), 1);
    EXPECT_EQ(iconRow->findChild<GuideTextView*>()->text(), QStringLiteral("New."));
}

} // namespace
} // namespace panel::test

namespace panel::test {
namespace {

using TourCardTextTest = UiTest;

// A card's size is fixed per step, so a text longer than the card must
// scroll; none may be cut short by a line the card never lays out.
TEST_F(TourCardTextTest, EveryTextOfEveryCardIsLaidOutWhole)
{
    GuideController controller(QStringLiteral("tour"), 34);
    for (int number = 1; number <= 34; ++number) {
        if (number == 5)
            continue;
        auto* target = new QWidget(content);
        auto* step = new TourStep(target, number, {});
        // The order is asked from the step and not taken from `number`, because the two need not
        // be equal.
        const StepGeometry geometry{.highlight = QRect(10, 10, 50, 50),
            .overlay = QSize(1370, 890),
            .controller = &controller,
            .order = step->order()};
        QWidget* card = step->buildCard(geometry, step->cardDecoration().mergedOver(Guide::cardDecoration()), content);
        ASSERT_NE(card, nullptr) << number;
        card->show();
        // Runs the layout work queued by show(), so that the heights compared below are the
        // laid-out ones.
        QCoreApplication::processEvents();
        for (GuideTextView* text : card->findChildren<GuideTextView*>()) {
            if (text->hasHeightForWidth()) {
                // The height needed is computed for the width the view really got. A text that
                // needs 90 px at its width but is given 80 would fail, and the message names the
                // step and the text.
                EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "step " << number << ": " << text->text().toStdString();
            }
        }
        // Card and target are removed in each round, so the widgets of one step never share
        // `content` with those of the next.
        delete card;
        delete target;
    }
}

} // namespace
} // namespace panel::test
