/*
 * Checks the help shown beside or inside the button and matrix editors, from its parts up to the
 * running window. The first tests build a step's card without a running guide and compare the side
 * it settles on, then check which button kinds share a help text. The last suite opens each
 * editor, clicks its help button and follows the shared edit guide controller through showing,
 * switching corners and closing. Layout and guide state settle through the event loop, so most of
 * these checks poll instead of reading a value once.
 */
#include "views/guide/tour_walk_test.h"

#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/layout_preset.h"
#include "panel_app/platform/ui/guide_overlay.h"
#include "panel_app/views/components/dialog/button/button_edit_dialog.h"
#include "panel_app/views/components/dialog/matrix/matrix_dialog.h"
#include "panel_app/views/components/dialog/matrix/special_matrix_dialog.h"
#include "panel_app/views/guide/edit_guide_step.h"
#include "panel_app/views/guide/edit_help_texts.h"
#include "panel_app/views/guide/guide_card.h"

namespace panel::test {
namespace {

// ---- The card's side, decided from the room beside the dialog ----

struct SideCase {
    // The room on the left equals this value; the room on the right is 1000 - left - width.
    int left; // of the highlighted dialog in an overlay 1000 wide
    int width;
    CardSide side;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SideCase. A failing case then prints its numbers instead of raw bytes.
void PrintTo(const SideCase& c, std::ostream* os)
{
    *os << "left " << c.left << ", width " << c.width;
}

class EditHelpSideTest : public AppTest, public ::testing::WithParamInterface<SideCase> {};

// Builds the card directly from a made-up highlight and overlay size, so the side depends on the
// numbers in the case and not on a real window's layout.
TEST_P(EditHelpSideTest, NarrowKindsTakeTheSideWithMoreRoom)
{
    const SideCase& c = GetParam();
    QWidget box;
    // The highlight passed below is 4 larger than the box both ways: 604 high for a box of 600.
    // The editor tests expect the same 4 around a real dialog.
    box.resize(c.width - 4, 600);
    EditGuideStep step(&box, TouchButtonType::setOnly);
    EXPECT_FALSE(step.cardSide().value()) << "undecided until the first frame";
    // The card has no parent, so the unique_ptr owns it. Declared after the step and the box, it
    // is destroyed before the controller it was given.
    std::unique_ptr<QWidget> card(
        step.buildCard({.highlight = QRect(c.left, 20, c.width, 604), .overlay = QSize(1000, 700), .controller = &step.controller(), .order = 1},
            step.cardDecoration(), nullptr));
    ASSERT_TRUE(waitUntil([&step] { return step.cardSide().value().has_value(); }));
    EXPECT_EQ(step.cardSide().value(), c.side);
    EXPECT_EQ(card->height(), 604) << "as high as the highlight";
    EXPECT_EQ(card->width(), EditGuideStep::cardWidth);
}

// Room left and right of the dialog: 100 against 400 gives the right, 450 against 50 the left, and
// 250 against 250 the right.
INSTANTIATE_TEST_SUITE_P(Room, EditHelpSideTest,
    ::testing::Values(SideCase{100, 500, CardSide::rightTop}, SideCase{450, 500, CardSide::leftTop},
        SideCase{250, 500, CardSide::rightTop})); // equal room: the right

TEST(EditHelpTexts, SourceSinkAndBothShareOneTextAndEveryKindHasOne)
{
    const std::optional<CardContent> source = panel::detail::editHelpContent(TouchButtonType::source);
    // Without this check two empty optionals would compare equal below and the test would pass
    // with no text at all.
    ASSERT_TRUE(source);
    EXPECT_EQ(panel::detail::editHelpContent(TouchButtonType::sink), source);
    EXPECT_EQ(panel::detail::editHelpContent(TouchButtonType::sourceAndSink), source);
    for (const TouchButtonType kind :
        {TouchButtonType::setOnly, TouchButtonType::getOnly, TouchButtonType::setAndGet, TouchButtonType::matrix, TouchButtonType::allInOne}) {
        const std::optional<CardContent> content = panel::detail::editHelpContent(kind);
        ASSERT_TRUE(content);
        // Each kind is compared with the source text only; two of these kinds sharing a text would
        // not fail here.
        EXPECT_NE(content, source);
        EXPECT_FALSE(content->plainText().isEmpty());
    }
}

// ---- Each editor's help, from its help button ----

struct HelpCase {
    // Becomes the suffix of the test's name, so it must be unique in the suite and hold only
    // characters GoogleTest accepts there.
    const char* name;
    // Called in the test body once the program has started; the suite is instantiated before any
    // window exists.
    std::function<void()> open;
    // The kind the help step reports, which can differ from the one opened: a sourceAndSink editor
    // starts with the help for source.
    TouchButtonType shown;
};

std::ostream& operator<<(std::ostream& out, const HelpCase& c)
{
    return out << c.name;
}

void openEditor(TouchButtonType type)
{
    showButtonEditDialog([](std::shared_ptr<ITouchButton>) {}, {.type = type});
}

class EditHelpTest : public TourTest, public ::testing::WithParamInterface<HelpCase> {
protected:
    // Takes the last overlay entry as the top one. Null while there is no entry, its widget is
    // gone or it holds no dialog box, so it can be polled while a dialog opens.
    QWidget* topBox() const
    {
        const QList<OverlayHandle> entries = host()->entries();
        return entries.isEmpty() || !entries.last().widget() ? nullptr : entries.last().widget()->findChild<QWidget*>(QStringLiteral("dialog-box"));
    }

    // Card and dialog sit under different parents; window coordinates make their rectangles
    // comparable and fit for clicks sent to the window handle.
    QRect inWindow(const QWidget* widget) const { return QRect(widget->mapTo(main.window.get(), QPoint(0, 0)), widget->size()); }

    // Searches afresh on each call and skips hidden widgets, as more than one may carry the same
    // object name. Null when the overlay is absent or nothing matching is visible.
    QWidget* shownCard(const char* key) const
    {
        GuideOverlay* overlay = Guide::editCtrl().overlay();
        if (!overlay)
            return nullptr;
        for (QWidget* card : overlay->findChildren<QWidget*>(QString::fromLatin1(key))) {
            if (card->isVisible())
                return card;
        }
        return nullptr;
    }
};

TEST_P(EditHelpTest, OpensFromTheHelpButtonBesideOrInsideTheDialog)
{
    const HelpCase& c = GetParam();
    startLoaded();
    c.open();
    ASSERT_TRUE(waitUntil([this] { return topBox() != nullptr; }));
    QWidget* box = topBox();
    click(host()->entries().last().widget()->findChild<QWidget*>(QStringLiteral("dialog-help")));
    GuideController& help = Guide::editCtrl();
    ASSERT_TRUE(shows(help, 1));
    auto* step = qobject_cast<EditGuideStep*>(help.shownStep());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->buttonType(), c.shown);
    const QRect dialog = inWindow(box);

    // Narrow kinds get a card beside the dialog, on a side decided later; wide kinds start in the
    // top-right corner inside it.
    if (!step->isWide()) {
        ASSERT_TRUE(waitUntil([step] { return step->cardSide().value().has_value(); }));
        QWidget* card = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (card = shownCard("edit-help-card")) != nullptr; }));
        EXPECT_EQ(card->width(), EditGuideStep::cardWidth);
        EXPECT_EQ(card->height(), dialog.height() + 4) << "as high as the highlight";
        ASSERT_TRUE(waitUntil([&] { return !inWindow(card).intersects(dialog); })) << "beside the dialog";
    } else {
        EXPECT_EQ(step->cardSide().value(), CardSide::insideTopRight);
        QWidget* row = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (row = shownCard("edit-help")) != nullptr && dialog.contains(inWindow(row)); }));
        QWidget* card = row->findChild<QWidget*>(QStringLiteral("edit-help-card"));
        QWidget* toggle = row->findChild<QWidget*>(QStringLiteral("edit-help-side"));
        ASSERT_TRUE(card && toggle);
        // The highlight is 4 higher than the dialog, and a wide card is shorter than that
        // highlight by wideHeightCut.
        EXPECT_EQ(card->height(), dialog.height() + 4 - EditGuideStep::wideHeightCut);
        EXPECT_LT(toggle->x(), card->x()) << "the switch faces the dialog's middle";
        EXPECT_GT(inWindow(row).center().x(), dialog.center().x()) << "at the top-right corner";

        click(toggle);
        ASSERT_TRUE(waitUntil([step] { return step->cardSide().value() == CardSide::insideTopLeft; }));
        ASSERT_TRUE(waitUntil([&] {
            // The row is looked up again on every poll, and the card and switch after it, so the
            // checks don't rely on widgets from before the move.
            row = shownCard("edit-help");
            return row && dialog.contains(inWindow(row)) && inWindow(row).center().x() < dialog.center().x();
        })) << "moved to the top-left corner";
        card = row->findChild<QWidget*>(QStringLiteral("edit-help-card"));
        toggle = row->findChild<QWidget*>(QStringLiteral("edit-help-side"));
        EXPECT_GT(toggle->x(), card->x()) << "the switch faces the dialog's middle";
        click(toggle);
        ASSERT_TRUE(waitUntil([step] { return step->cardSide().value() == CardSide::insideTopRight; }));
    }

    // A click on the card does nothing; one on the highlighted dialog ends
    // the help, and the dialog stays.
    QWidget* card = shownCard("edit-help-card");
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(main.window->windowHandle(), Qt::LeftButton, {}, inWindow(card).center());
    // That nothing happens can't be waited for, so a fixed pause gives a wrongly started close
    // time to show.
    processEventsFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(help.isRunning());
    const QPoint outsideCard = dialog.center();

    QTest::mouseClick(main.window->windowHandle(), Qt::LeftButton, {}, outsideCard);
    // Waits for the controller to stop moving as well as running, so the dialog is compared only
    // after the help has finished closing.
    ASSERT_TRUE(waitUntil([&help] { return !help.isRunning() && !help.isMoving(); }));
    EXPECT_EQ(topBox(), box);
}

INSTANTIATE_TEST_SUITE_P(Editors, EditHelpTest,
    ::testing::Values(HelpCase{"SetOnly", [] { openEditor(TouchButtonType::setOnly); }, TouchButtonType::setOnly},
        HelpCase{"GetOnly", [] { openEditor(TouchButtonType::getOnly); }, TouchButtonType::getOnly},
        HelpCase{"SetAndGet", [] { openEditor(TouchButtonType::setAndGet); }, TouchButtonType::setAndGet},
        HelpCase{"SourceAndSink", [] { openEditor(TouchButtonType::sourceAndSink); }, TouchButtonType::source},
        HelpCase{"Sink", [] { openEditor(TouchButtonType::sink); }, TouchButtonType::sink},
        HelpCase{"AllInOne", [] { openEditor(TouchButtonType::allInOne); }, TouchButtonType::allInOne},
        HelpCase{"MatrixWizard", [] { showMatrixDialog(4, [](auto) {}); }, TouchButtonType::matrix},
        HelpCase{"SpecialMatrixWizard",
            [] {
                auto slide = std::make_shared<TouchPage>(TouchPage::Options{.layout = LayoutPreset::uniform2xN()});
                showSpecialMatrixDialog(
                    false, [](std::shared_ptr<TouchPage>) {}, slide);
            },
            TouchButtonType::matrix}),
    [](const ::testing::TestParamInfo<HelpCase>& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace panel::test
