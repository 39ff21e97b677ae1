/*
 * Checks what a TerminalView shows once text with escape sequences has been written to it. The
 * tests feed write() and then compare either the plain text or the coloured runs that runsOf reads
 * back from the view's document. The view keeps its text and its current colour from one write to
 * the next, which some tests rely on. Tests that walk a table of cases therefore call reset()
 * before each case.
 */
#include "panel_app/platform/ui/terminal_view.h"

#include "support/app_test.h"

#include <QTest>
#include <QTextBlock>

namespace panel::test {
namespace {

// One stretch of text in one colour.
struct ColourRun {
    QString text;
    QColor foreground;
    bool operator==(const ColourRun&) const = default;
};

// Lets a failed comparison print the text and the colour. name() leaves out alpha, so two colours
// that differ only in alpha compare unequal yet print alike.
std::ostream& operator<<(std::ostream& out, const ColourRun& run)
{
    return out << '"' << run.text.toStdString() << "\" " << run.foreground.name().toStdString();
}

// The runs of the view, neighbours of one colour joined, line ends as "\n".
std::vector<ColourRun> runsOf(const TerminalView& view)
{
    std::vector<ColourRun> runs;
    // Joins by colour alone, so fragments that the document keeps apart for another reason still
    // make one run.
    const auto add = [&](const QString& text, const QColor& colour) {
        if (!runs.empty() && runs.back().foreground == colour)
            runs.back().text += text;
        else
            runs.push_back({text, colour});
    };
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        // A line end has no fragment of its own, so it is added here in the colour of the run
        // before it and never splits a run. If the document starts with an empty line, there is no
        // such run and the colour is an invalid QColor.
        if (block != view.document()->begin())
            add(QStringLiteral("\n"), runs.empty() ? QColor() : runs.back().foreground);
        for (auto it = block.begin(); !it.atEnd(); ++it)
            add(it.fragment().text(), it.fragment().charFormat().foreground().color());
    }
    return runs;
}

class TerminalViewTest : public AppTest {
protected:
    TerminalView view;
    const QColor plain = QColor::fromRgba(TerminalView::defaultForeground);
};

TEST_F(TerminalViewTest, LevelLabelColoursAreShownAndTheCodesHidden)
{
    view.write(QStringLiteral("\x1b[38;5;12m[I]\x1b[0m [10:20:30.000001] Sent `ON`.\r\n"));
    view.write(QStringLiteral("[D] plain\r\n"));
    view.write(QStringLiteral("\x1b[38;5;196m[E]\x1b[0m failed\r\nERROR: refused\r\n#0 a\r\n"));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("[I] [10:20:30.000001] Sent `ON`.\n[D] plain\n[E] failed\nERROR: refused\n#0 a\n"));
    // The line ends and the uncoloured second line join their neighbours, so the runs are "[I]",
    // then everything up to the end of "[D] plain", then "[E]", then the rest.
    const std::vector<ColourRun> runs = runsOf(view);
    ASSERT_GE(runs.size(), 4u);
    EXPECT_EQ(runs[0], (ColourRun{"[I]", TerminalView::paletteColor(12)}));
    EXPECT_EQ(runs[1].foreground, plain);
    EXPECT_EQ(runs[2], (ColourRun{"[E]", TerminalView::paletteColor(196)}));
    EXPECT_EQ(runs[3].foreground, plain);
}

TEST_F(TerminalViewTest, ColourCodesOfEveryKind)
{
    struct Case {
        const char* code;
        QColor colour;
    };
    // 31 is colour 31 - 30 = 1, and the bright 94 is 94 - 90 + 8 = 12. 208 lies in the colour
    // cube: 208 - 16 = 192 = 5 * 36 + 2 * 6 + 0, which gives the levels 255, 135 and 0. 244 is a
    // grey: 8 + 10 * (244 - 232) = 128.
    const Case cases[] = {
        {"\x1b[31m", TerminalView::paletteColor(1)},
        {"\x1b[1;94m", TerminalView::paletteColor(12)},
        {"\x1b[38;5;208m", QColor(255, 135, 0)},
        {"\x1b[38;5;244m", QColor(128, 128, 128)},
        {"\x1b[38;2;1;2;3m", QColor(1, 2, 3)},
        {"\x1b[31m\x1b[39m", QColor::fromRgba(TerminalView::defaultForeground)},
        {"\x1b[31m\x1b[m", QColor::fromRgba(TerminalView::defaultForeground)},
        // A colour code that names no colour changes nothing.
        {"\x1b[38;5m", QColor::fromRgba(TerminalView::defaultForeground)},
    };
    for (const Case& c : cases) {
        view.reset();
        view.write(QString::fromLatin1(c.code) + QStringLiteral("x"));
        const std::vector<ColourRun> runs = runsOf(view);
        // The + 1 skips the escape character, so that a failure message prints the code instead of
        // colouring the output.
        ASSERT_EQ(runs.size(), 1u) << c.code + 1;
        EXPECT_EQ(runs[0], (ColourRun{"x", c.colour})) << c.code + 1;
    }
}

TEST_F(TerminalViewTest, OtherSequencesAndControlsAreShownVisibly)
{
    struct Case {
        QString written;
        QString shown;
    };
    // A control character is shown as its Unicode control picture, U+2400 plus its code: ESC,
    // 0x1B, gives U+241B and BEL, 0x07, gives U+2407. DEL, 0x7F, has a picture of its own, U+2421.
    const Case cases[] = {
        // Clear screen, cursor moves, title changes: shown, never obeyed.
        {QStringLiteral("a\x1b[2Jb"), QStringLiteral("a\u241B[2Jb")},
        {QStringLiteral("a\x1b[1;1Hb"), QStringLiteral("a\u241B[1;1Hb")},
        {QStringLiteral("a\x1b]0;title\x07"), QStringLiteral("a\u241B]0;title\u2407")},
        {QStringLiteral("\x1b[?25lx"), QStringLiteral("\u241B[?25lx")},
        // A carriage return that ends no line would overwrite the line.
        {QStringLiteral("real\rfake"), QStringLiteral("real\u240Dfake")},
        {QStringLiteral("bell\x07 back\x08 nul") + QChar(0) + QStringLiteral(" del\x7f"),
            QStringLiteral("bell\u2407 back\u2408 nul\u2400 del\u2421")},
        // Windows line ends arrive as "\r\r\n": still one line end.
        {QStringLiteral("one\r\r\ntwo\r\n"), QStringLiteral("one\ntwo\n")},
        {QStringLiteral("tab\there"), QStringLiteral("tab\there")},
    };
    for (const Case& c : cases) {
        view.reset();
        view.write(c.written);
        EXPECT_EQ(view.toPlainText(), c.shown) << c.written.toStdString();
    }
}

TEST_F(TerminalViewTest, SequencesMaySpanWrites)
{
    view.write(QStringLiteral("\x1b[38;"));
    // The write ends between "\r" and "\n". The view has to hold the "\r" back until the next
    // character comes, or it would show as U+240D.
    view.write(QStringLiteral("5;196mred\r"));
    view.write(QStringLiteral("\n"));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("red\n"));
    EXPECT_EQ(runsOf(view).front(), (ColourRun{"red\n", TerminalView::paletteColor(196)}));
}

TEST_F(TerminalViewTest, ScrollBackIsCappedAndKeysGoNowhere)
{
    const int lines = TerminalView::defaultScrollback + 100;
    QString text;
    for (int i = 1; i <= lines; ++i)
        text += QStringLiteral("line %1\r\n").arg(i);
    view.write(text);
    // The empty block after the last line end counts too, so fewer full lines than the cap remain.
    EXPECT_LE(view.document()->blockCount(), TerminalView::defaultScrollback);
    EXPECT_TRUE(view.toPlainText().endsWith(QStringLiteral("line %1\n").arg(lines)));
    EXPECT_FALSE(view.toPlainText().startsWith(QStringLiteral("line 1\n")));

    const QString before = view.toPlainText();
    QTest::keyClicks(&view, QStringLiteral("typed"));
    EXPECT_EQ(view.toPlainText(), before);
    EXPECT_TRUE(view.isReadOnly());
}

TEST_F(TerminalViewTest, PaletteFollowsTheStandardTable)
{
    // 16 to 231 are a cube of 16 + 36 * red + 6 * green + blue with steps from 0 to 5, so 196 = 16
    // + 36 * 5 is pure red. 232 to 255 are greys of 8 + 10 * step, ending at 8 + 230 = 238.
    EXPECT_EQ(TerminalView::paletteColor(16), QColor(0, 0, 0));
    EXPECT_EQ(TerminalView::paletteColor(196), QColor(255, 0, 0));
    EXPECT_EQ(TerminalView::paletteColor(231), QColor(255, 255, 255));
    EXPECT_EQ(TerminalView::paletteColor(232), QColor(8, 8, 8));
    EXPECT_EQ(TerminalView::paletteColor(255), QColor(238, 238, 238));
    EXPECT_FALSE(TerminalView::paletteColor(256).isValid());
}

} // namespace
} // namespace panel::test
