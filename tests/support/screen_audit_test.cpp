// Checks of the screen audit itself: what it counts as out of reach.
#include "support/app_test.h"
#include "support/screen_audit.h"

#include "panel_app/views/components/form/check_box_style.h"
#include "panel_app/views/components/form/radio_button.h"
#include "panel_app/views/guide/guide_text.h"
#include "panel_app/views/guide/guide_text_view.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <functional>
#include <memory>

namespace panel::test {
namespace {

using ScreenAuditReachTest = AppTest;

// Builds one control named "probe" into `window`.
struct ReachCase {
    // Streamed into both assertions, so a failing row of the table can be told from the others.
    const char* name;
    // Runs before the window is shown, so whatever it creates becomes visible together with the
    // window.
    std::function<void(QWidget* window)> build;
    // The first word of the audit's finding for the probe; empty for none.
    const char* finding;
};

// A button without text, so a row of the table tests where the control lies and not how its label
// fits. `geometry` is relative to `parent`, which owns the button.
QPushButton* probe(QWidget* parent, QRect geometry)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("probe"));
    button->setGeometry(geometry);
    return button;
}

// An unnamed plain widget used as a container. With a null `parent` nobody owns it yet, so the
// caller must hand it on, as the scroll area rows do with setWidget().
QWidget* box(QWidget* parent, QRect geometry)
{
    auto* widget = new QWidget(parent);
    widget->setGeometry(geometry);
    return widget;
}

TEST_F(ScreenAuditReachTest, AControlMustLieWholeInEveryAncestorOrBeScrolledTo)
{
    const QList<ReachCase> cases{
        {"whole in its parent",
            [](QWidget* window) {
                // The button spans x 10 to 70 in a parent 200 wide, so nothing is cut.
                probe(box(window, {10, 10, 200, 100}), {10, 10, 60, 30});
            },
            ""},
        {"half outside its parent",
            [](QWidget* window) {
                // The button spans x 170 to 230 in a parent 200 wide, so 30 of its 60 pixels are
                // lost.
                probe(box(window, {10, 10, 200, 100}), {170, 10, 60, 30});
            },
            "cut"},
        {"its column cut away by the row's parent",
            [](QWidget* window) {
                // The row overhangs its parent; the control's column lies in the overhang.
                QWidget* row = box(box(window, {10, 10, 200, 100}), {0, 0, 300, 100});
                // The button is whole inside its column and inside the row, which is 300 wide.
                // Only the outer box, 200 wide, cuts it off, since the column begins at x 220. A
                // check of the direct parent alone would miss this.
                probe(box(row, {220, 0, 60, 100}), {0, 10, 60, 30});
            },
            "cut"},
        {"its outline past its parent, its label inside",
            [](QWidget* window) {
                // The outline ends at x 210, 10 pixels past the parent, while the short label
                // centred near x 180 still fits. The finding must therefore come from the
                // control's outline and not from its text.
                probe(box(window, {10, 10, 200, 100}), {150, 10, 60, 30})->setText(QStringLiteral("..."));
            },
            "cut"},
        {"its group slid wholly away",
            [](QWidget* window) {
                // The group spans x -400 to -100, so no part of it shows in the outer box. That
                // counts as put away on purpose, unlike the row above that still shows in part,
                // and gives no finding.
                probe(box(box(window, {10, 10, 200, 100}), {-400, 0, 300, 100}), {10, 10, 60, 30});
            },
            ""},
        {"below a scroll area's view",
            [](QWidget* window) {
                auto* area = new QScrollArea(window);
                area->setGeometry(10, 10, 200, 100);
                // Created without a parent because setWidget() below reparents it and takes
                // ownership. At 400 high in an area 100 high, it leaves the button at y 300 out of
                // view but within reach of vertical scrolling.
                QWidget* content = box(nullptr, {0, 0, 180, 400});
                probe(content, {10, 300, 60, 30});
                area->setWidget(content);
            },
            ""},
        {"right of a scroll area that does not scroll across",
            [](QWidget* window) {
                auto* area = new QScrollArea(window);
                area->setGeometry(10, 10, 200, 100);
                // With this policy the user has no bar to scroll across, so the button at x 250 to
                // 310 can't be brought into a view at most 200 wide. Without it the row would
                // resemble the one above.
                area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                QWidget* content = box(nullptr, {0, 0, 400, 80});
                probe(content, {250, 10, 60, 30});
                area->setWidget(content);
            },
            "out"},
        {"covered at its centre",
            [](QWidget* window) {
                probe(window, {10, 10, 60, 30});
                // Created after the button, so it is stacked above it. It covers x 20 to 60 and y
                // 15 to 35, which takes in the button's centre near (40, 25) but leaves its edges
                // showing. Its own name keeps its findings apart from the probe's.
                box(window, {20, 15, 40, 20})->setObjectName(QStringLiteral("cover"));
            },
            "covered"},
    };
    for (const ReachCase& reach : cases) {
        // Each row gets a fresh window, so no widget or focus carries over from the row before.
        auto window = std::make_unique<QWidget>();
        window->resize(400, 300);
        reach.build(window.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get())) << reach.name;
        QString finding;
        // The first words are joined without a separator, so two findings for the probe, such as
        // "cut" and "covered", give "cutcovered" and fail the comparison. An empty expectation
        // therefore means no finding of any kind.
        for (const AuditFailure& failure : ScreenAudit::check(window.get(), QStringLiteral("test")))
            if (failure.object == QLatin1String("probe"))
                finding += failure.problem.section(QLatin1Char(' '), 0, 0);
        EXPECT_EQ(finding, QLatin1String(reach.finding)) << reach.name;
    }
}

// Check boxes, radio buttons and text fields show where they are against
// their ground at 3 : 1, in the pixels rendered.
TEST_F(ScreenAuditReachTest, AControlShowsItsBoundary)
{
    const QList<ReachCase> cases{
        {"a check box of the platform's style",
            [](QWidget* window) {
                auto* box = new QCheckBox(window);
                box->setObjectName(QStringLiteral("probe"));
                box->setGeometry(10, 10, 30, 30);
            },
            "boundary"},
        {"a check box of the program's style",
            [](QWidget* window) {
                auto* box = new QCheckBox(window);
                box->setObjectName(QStringLiteral("probe"));
                // A widget doesn't take ownership of a style set this way, so the shared style has
                // to outlive the box.
                box->setStyle(CheckBoxStyle::shared());
                box->setGeometry(10, 10, 30, 30);
            },
            ""},
        {"a radio button, its ring grey",
            [](QWidget* window) {
                auto* radio = new RadioButton(window);
                radio->setObjectName(QStringLiteral("probe"));
                radio->setGeometry(10, 10, 20, 28);
            },
            ""},
        {"a text field filled as its ground",
            [](QWidget* window) {
                auto* field = new QLineEdit(window);
                field->setObjectName(QStringLiteral("probe"));
                // #484848 on the window's #424242 is only about 1.1 : 1, and there is no border to
                // make up for it.
                field->setStyleSheet(QStringLiteral("background: #484848; border: none;"));
                field->setGeometry(10, 10, 200, 32);
            },
            "boundary"},
        {"a text field with a light border",
            [](QWidget* window) {
                auto* field = new QLineEdit(window);
                field->setObjectName(QStringLiteral("probe"));
                // The fill is as faint as in the row above, but the #BDBDBD border reaches about
                // 5.3 : 1 against the ground, well over 3 : 1.
                field->setStyleSheet(QStringLiteral("background: #484848; border: 1px solid #BDBDBD;"));
                field->setGeometry(10, 10, 200, 32);
            },
            ""},
    };
    for (const ReachCase& each : cases) {
        auto window = std::make_unique<QWidget>();
        window->resize(400, 300);
        QPalette palette = window->palette();
        // Fixes the ground that the boundaries are measured against, so the results don't depend
        // on the system's palette.
        palette.setColor(QPalette::Window, QColor(0x42, 0x42, 0x42));
        window->setPalette(palette);
        window->setAutoFillBackground(true);
        each.build(window.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get())) << each.name;
        QString finding;
        for (const AuditFailure& failure : ScreenAudit::check(window.get(), QStringLiteral("test")))
            if (failure.object == QLatin1String("probe"))
                finding += failure.problem.section(QLatin1Char(' '), 0, 0);
        EXPECT_EQ(finding, QLatin1String(each.finding)) << each.name;
    }
}

// A card's text casts a black shadow; on a mid grey the shadow stands out
// more than the light glyphs, but the glyphs are what is read.
TEST_F(ScreenAuditReachTest, AShadowedTextIsReadByItsGlyphsNotItsShadow)
{
    auto window = std::make_unique<QWidget>();
    window->resize(300, 100);
    QPalette palette = window->palette();
    // On #787878 black reaches about 4.8 : 1 and even pure white only about 4.4 : 1. The 4.5 : 1
    // limit thus lies between the two, and measuring the wrong colour changes the verdict.
    palette.setColor(QPalette::Window, QColor(0x78, 0x78, 0x78));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    GuideTextView* text = GuideText::rich({GuideText::tp(QStringLiteral("Seven of thirty-four"))});
    text->setObjectName(QStringLiteral("probe"));
    // The view is made without a parent; from here on the window owns it and shows it along with
    // itself.
    text->setParent(window.get());
    text->setGeometry(10, 10, 280, 60);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Light glyphs on a mid grey read at about 3 : 1: the audit must say so,
    // with the glyphs' colour, where the shadow's black would have passed.
    QString problem;
    for (const AuditFailure& failure : ScreenAudit::check(window.get(), QStringLiteral("test"))) {
        if (failure.object == QLatin1String("probe"))
            problem = failure.problem;
    }
    ASSERT_TRUE(problem.startsWith(QStringLiteral("contrast"))) << problem.toStdString();
    // Takes what stands between the first "(" and the next space as the colour's name, so this
    // test depends on the wording of the audit's contrast message.
    const QColor ink(problem.section(QLatin1Char('('), 1).section(QLatin1Char(' '), 0, 0));
    // The ground has lightness 0x78, so a lighter ink can only be the glyphs, never the black
    // shadow.
    EXPECT_GT(ink.lightness(), 0x78) << problem.toStdString();
}

} // namespace
} // namespace panel::test
