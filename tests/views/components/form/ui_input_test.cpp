/*
 * Types, pastes and sets text in real UiInput fields and checks the text kept by the controller,
 * the message and note under the field, its height and what the owner is told. Two ways lead into
 * a field: edits by the user pass the filter for characters and length, while text set through the
 * controller is taken whole and only judged by the rules. Checks run when a field is shown and
 * when its text changes, and the fixture records each report. Checks after showing are posted, so
 * tests call settle() before they count reports. The last test looks at painted pixels to find the
 * text cursor.
 */
#include "views/components/form/form_test.h"

#include "panel_app/platform/ui/theme.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/form/ui_input.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace panel::test {
namespace {

// Fields made by one test share one list of reports, so a count covers all of them together.
class UiInputTest : public FormTest {
protected:
    // A field of the given options whose reports are recorded.
    UiInput* field(UiInputOptions options)
    {
        // A test that passes its own controller keeps it; otherwise the field gets a new empty
        // one, owned by the window's content.
        if (!options.controller)
            options.controller = new TextController(content);
        options.onError = [this](const std::optional<QString>& message) { reports.push_back(message); };
        // place() lets posted work run, so the first report, if there is one, is already recorded
        // when this returns.
        return place(new UiInput(std::move(options)));
    }

    // Only for single-line fields: a multi-line field holds a QPlainTextEdit, for which the cast
    // gives null.
    static QLineEdit* line(const UiInput* input) { return qobject_cast<QLineEdit*>(input->field()); }

    // An entry with a text is a new message; an empty entry says that the field has become valid.
    std::vector<std::optional<QString>> reports;
};

TEST_F(UiInputTest, RequiredEmptyFieldReportsOnceWhenShownAndAgainWhenValid)
{
    UiInput* input = field({.required = true});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], QStringLiteral("Required."));
    EXPECT_EQ(input->noteText(), QStringLiteral("Required."));

    // The first letter turns "Required." into no message, which is a change and is reported. The
    // second letter leaves the field valid, so the count stays at two.
    QTest::keyClicks(line(input), QStringLiteral("a"));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], std::nullopt);
    EXPECT_EQ(input->controller()->text(), QStringLiteral("a"));
    QTest::keyClicks(line(input), QStringLiteral("b"));
    EXPECT_EQ(reports.size(), 2u) << "an unchanged message is not told again";
}

// A field is 27 px taller while the line under it shows something, and a
// field with a length limit always shows what is left.
TEST_F(UiInputTest, TheLineUnderAFieldTakesRoomWhileItShowsSomething)
{
    UiInput* input = field({.required = true});
    EXPECT_EQ(input->height(), 32 + 27);
    QTest::keyClicks(line(input), QStringLiteral("a"));
    EXPECT_EQ(input->message(), std::nullopt);
    EXPECT_EQ(input->height(), 32);
    // Deleting the only letter brings "Required." back, and with it the 27 px.
    QTest::keyClick(line(input), Qt::Key_Backspace);
    EXPECT_EQ(input->height(), 32 + 27);
    EXPECT_EQ(field({})->height(), 32);
    UiInput* limited = field({.maxLength = 25});
    EXPECT_EQ(limited->noteText(), QStringLiteral("Characters remaining: 25"));
    EXPECT_EQ(limited->height(), 32 + 27);
}

TEST_F(UiInputTest, TrimDecidesWhetherBlanksCount)
{
    // Three blanks: trimmed they are an empty text and fail the rule, untrimmed they are three
    // characters and pass.
    auto* blanks = new TextController(QStringLiteral("   "), content);
    UiInput* trimmed = field({.controller = blanks, .required = true, .trim = true});
    EXPECT_EQ(trimmed->message(), QStringLiteral("Required."));
    UiInput* untrimmed = field({.controller = new TextController(QStringLiteral("   "), content), .required = true});
    EXPECT_EQ(untrimmed->message(), std::nullopt);
}

TEST_F(UiInputTest, FieldThatStartsValidOrHasNoRulesSaysNothing)
{
    // Valid from the start: the owner isn't told "no message", since there was none to take back.
    field({.controller = new TextController(QStringLiteral("x"), content), .required = true});
    UiInput* free = field({});
    QTest::keyClicks(line(free), QStringLiteral("anything"));
    // Without a rule even an emptied field has nothing to report.
    free->controller()->setText({});
    settle();
    EXPECT_TRUE(reports.empty());
}

TEST_F(UiInputTest, LengthLimitShowsWhatIsLeftAndRefusesMore)
{
    UiInput* input = field({.height = 32, .maxLength = 5});
    EXPECT_EQ(input->noteText(), QStringLiteral("Characters remaining: 5"));
    EXPECT_EQ(input->height(), 32 + 27);
    // The keys arrive one at a time: a to e fill the field, then f and g are each refused and the
    // text stays as it was.
    QTest::keyClicks(line(input), QStringLiteral("abcdefg"));
    EXPECT_EQ(input->controller()->text(), QStringLiteral("abcde"));
    EXPECT_EQ(input->noteText(), QStringLiteral("Characters remaining: 0"));
    // A full field is no error; refusing more is not reported to the owner.
    EXPECT_TRUE(reports.empty());
}

TEST_F(UiInputTest, LongTextSetByTheProgramStaysWholeAndIsReported)
{
    auto* controller = new TextController(content);
    UiInput* input = field({.controller = controller, .maxLength = 25});
    // Three characters over the limit of 25, hence "Exceeded: 3". The controller's text isn't cut,
    // so nothing stored is lost just by being shown.
    const QString stored = QString(28, u'n');
    controller->setText(stored);
    EXPECT_EQ(line(input)->text(), stored);
    EXPECT_EQ(input->message(), QStringLiteral("Exceeded: 3"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], QStringLiteral("Exceeded: 3"));
}

TEST_F(UiInputTest, RulesRunInOrderAndStopAtTheFirstFailure)
{
    int ownerRuns = 0;
    // Fails for every text, so the message under the field depends only on whether this rule was
    // reached.
    const Validator owner = [&ownerRuns](const QString&) -> std::optional<QString> {
        ++ownerRuns;
        return QStringLiteral("Must be unique.");
    };
    UiInput* input = field({.required = true, .validators = {owner}});
    EXPECT_EQ(input->message(), QStringLiteral("Required."));
    // The built-in rule failed first on the empty text, so the owner's rule was never called and
    // can count on a text that passed "Required.".
    EXPECT_EQ(ownerRuns, 0);
    QTest::keyClicks(line(input), QStringLiteral("a"));
    EXPECT_EQ(input->message(), QStringLiteral("Must be unique."));
}

TEST_F(UiInputTest, PasteKeepsTheAllowedCharacters)
{
    UiInput* input = field({.allowedCharacters = CharacterClasses::digitsAndDots});
    // The clipboard is shared by the whole application, so a test that pastes first puts in its
    // own text.
    QGuiApplication::clipboard()->setText(QStringLiteral("192.168.a.1"));
    line(input)->setFocus();
    QTest::keyClick(line(input), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(input->controller()->text(), QStringLiteral("192.168..1"));
    QTest::keyClicks(line(input), QStringLiteral("x"));
    EXPECT_EQ(input->controller()->text(), QStringLiteral("192.168..1"));
}

// A character the field refuses, typed over a selection (Ctrl+A, or the
// whole text that Shift+Tab selects), changes nothing: the text and its
// selection stay. A refused paste over the selection changes nothing either.
TEST_F(UiInputTest, ARefusedCharacterOverASelectionChangesNothing)
{
    struct Case {
        const char* name;
        bool multiline;
        bool paste;
    };
    for (const Case& c : {Case{"line, typed", false, false}, Case{"line, pasted", false, true}, Case{"multi-line, typed", true, false},
             Case{"multi-line, pasted", true, true}}) {
        // Each case gets a new controller, because the case before it ends with the text "7".
        auto* controller = new TextController(QStringLiteral("10.0.0.1"), content);
        // The field is required so that a refused edit which emptied it would show twice: in the
        // text and as the message "Required.".
        UiInput* input
            = field({.controller = controller, .required = true, .allowedCharacters = CharacterClasses::digitsAndDots, .multiline = c.multiline});
        QWidget* edit = input->field();
        QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_TRUE(edit->hasFocus()) << c.name;
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (c.paste) {
            // None of these letters is allowed, so nothing of the paste is left to insert, and the
            // selection must not be removed for it.
            QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClick(edit, Qt::Key_X, Qt::ShiftModifier);
        }
        settle();
        EXPECT_EQ(controller->text(), QStringLiteral("10.0.0.1")) << c.name;
        EXPECT_EQ(input->message(), std::nullopt) << c.name;
        // QPlainTextEdit gives its selection only through its text cursor, and line() would return
        // null for it.
        const QString selected = c.multiline ? qobject_cast<QPlainTextEdit*>(edit)->textCursor().selectedText() : line(input)->selectedText();
        EXPECT_EQ(selected, QStringLiteral("10.0.0.1")) << c.name << ": the selection stays";
        // What the field takes still replaces the selection.
        QTest::keyClicks(edit, QStringLiteral("7"));
        EXPECT_EQ(controller->text(), QStringLiteral("7")) << c.name;
        // Removes the field before the next case puts its own at the same place.
        delete input;
    }
}

TEST_F(UiInputTest, MultiLineFieldFiltersTypingAndPasting)
{
    UiInput* input = field({.maxLength = 6, .allowedCharacters = CharacterClasses::digits, .multiline = true});
    auto* edit = qobject_cast<QPlainTextEdit*>(input->field());
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // The letter is dropped, and so is the line break of the Return key after it, as neither is a
    // digit: "12" remains.
    QTest::keyClicks(edit, QStringLiteral("1a2"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(input->controller()->text(), QStringLiteral("12"));
    // Characters are filtered before the length is cut: "3456789" is left of the paste and four of
    // it fit behind "12". Cutting first would keep only "3x4" and the line break, and end in
    // "1234".
    QGuiApplication::clipboard()->setText(QStringLiteral("3x4\n56789"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(input->controller()->text(), QStringLiteral("123456"));
}

// The command fields of table rows are multi-line fields one line high:
// the typed line shows whole inside the field, not cut at its bottom.
TEST_F(UiInputTest, OneLineHighMultiLineFieldShowsItsLineWhole)
{
    // The padding takes 8 px above and 8 below, so a field 31 high leaves just 15 px for the line.
    for (const int height : {31, 32, 64}) {
        UiInput* input = field({.width = 243, .height = height, .padding = QMargins(10, 8, 1, 8), .multiline = true});
        auto* edit = qobject_cast<QPlainTextEdit*>(input->field());
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("GET MUTE STATUS"));
        // The caret's rectangle stands for the line, and it comes in the viewport's coordinates.
        // It is mapped to the whole widget below because the viewport itself could reach beyond
        // the widget's edge.
        const QRect caret = edit->cursorRect();
        const QRect inField(edit->viewport()->mapTo(edit, caret.topLeft()), caret.size());
        EXPECT_GE(caret.top(), 0) << height;
        // The bottom of a QRect is its last row inside, so the lowest row allowed is the height
        // less one.
        EXPECT_LE(caret.bottom(), edit->viewport()->height() - 1) << height;
        EXPECT_GE(caret.height(), edit->fontMetrics().height()) << height;
        EXPECT_TRUE(edit->rect().contains(inField)) << height;
    }
}

TEST_F(UiInputTest, FieldShownAgainWhileInvalidReportsAgain)
{
    UiInput* input = field({.required = true});
    ASSERT_EQ(reports.size(), 1u);
    input->hide();
    settle();
    input->show();
    settle();
    // The message is the same as before, yet it is told again: showing a field starts its reports
    // afresh, unlike typing in a field that stays visible.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], QStringLiteral("Required."));

    // Made valid while hidden: shown again, it says so.
    input->hide();
    // The last report the owner had was "Required.", so it has to learn that this no longer holds.
    input->controller()->setText(QStringLiteral("x"));
    input->show();
    settle();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[2], std::nullopt);
}

TEST_F(UiInputTest, ReadOnlyAndDisabledFieldsKeepTheProgramsText)
{
    // Letters, slashes and a blank are outside the allowed class, but the class applies to edits
    // and not to the program's own text.
    auto* controller = new TextController(QStringLiteral("/tmp/a b.orvane"), content);
    UiInput* input = field({.controller = controller, .editable = false, .allowedCharacters = CharacterClasses::digitsAndDots});
    EXPECT_EQ(line(input)->text(), QStringLiteral("/tmp/a b.orvane"));
    // "1" is an allowed character, so it can only be refused because the field isn't editable.
    QTest::keyClicks(line(input), QStringLiteral("1"));
    EXPECT_EQ(controller->text(), QStringLiteral("/tmp/a b.orvane"));

    UiInput* disabled = field({.enabled = false});
    EXPECT_FALSE(disabled->field()->isEnabled());
}

TEST_F(UiInputTest, ObscuredFieldHidesItsText)
{
    UiInput* input = field({.obscure = true});
    EXPECT_EQ(line(input)->echoMode(), QLineEdit::Password);
}

TEST_F(UiInputTest, NewControllerOnRebuildIsListenedToAndReported)
{
    UiInput* input = field({.required = true});
    ASSERT_EQ(reports.size(), 1u);
    auto* old = input->controller();
    auto* next = new TextController(content);
    // A copy of the field's options with just the controller exchanged, so the recording callback
    // stays in place and the same rules apply.
    UiInputOptions options = input->options();
    options.controller = next;
    input->setOptions(options);
    settle();
    // The new controller is a new entry for the owner: it hears of it.
    ASSERT_EQ(reports.size(), 2u);
    // The old controller still exists and still takes text; the field must have stopped listening
    // to it.
    old->setText(QStringLiteral("ignored"));
    EXPECT_EQ(line(input)->text(), QString());
    next->setText(QStringLiteral("seen"));
    EXPECT_EQ(line(input)->text(), QStringLiteral("seen"));
    EXPECT_EQ(reports.back(), std::nullopt);
}

TEST_F(UiInputTest, DisposedControllerLeavesTheFieldAlone)
{
    UiInput* input = field({.required = true});
    input->controller()->dispose();
    // Lets deferred deletes run, so that the checks below meet the field after its controller is
    // gone for good.
    settle();
    EXPECT_EQ(input->controller(), nullptr);
    // Typing without a controller has no result to compare; the test passes by getting through it.
    QTest::keyClicks(line(input), QStringLiteral("a"));
    SUCCEED();
}

} // namespace
} // namespace panel::test

namespace panel::test {
namespace {

using UiInputCaretTest = UiInputTest;

// The columns of `field` where the theme's primary colour is painted, across its text's middle row.
QList<int> primaryColumns(QWidget* field)
{
    // Paints the widget into an image of its own, so the columns count from the field's left edge
    // and not from the window's.
    const QImage image = field->grab().toImage();
    const QColor primary = Theme::current().primaryColor();
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, image.height() / 2);
        // Each channel may differ by up to 7, so a slightly different shade from painting still
        // counts as the primary colour.
        if (std::abs(pixel.red() - primary.red()) < 8 && std::abs(pixel.green() - primary.green()) < 8 && std::abs(pixel.blue() - primary.blue()) < 8)
            columns << x;
    }
    return columns;
}

// The text cursor of both kinds of field is one pixel wide in the theme's
// primary colour, where the text ends; a field without the focus shows none.
TEST_F(UiInputCaretTest, TheTextCursorIsOnePixelInThePrimaryColour)
{
    for (const bool multiline : {false, true}) {
        UiInput* input = field({.height = 32, .multiline = multiline});
        QWidget* edit = input->field();
        // Shows that nothing else on the middle row has the primary colour while the field is
        // without focus.
        EXPECT_TRUE(primaryColumns(edit).isEmpty()) << multiline;
        edit->setFocus();
        ASSERT_TRUE(waitUntil([edit] { return edit->hasFocus(); }));
        QTest::keyClicks(edit, QStringLiteral("POWER"));
        const QList<int> columns = primaryColumns(edit);
        // One matching column means a cursor one pixel wide; a wider one, or text in the same
        // colour, would give more.
        ASSERT_EQ(columns.size(), 1) << multiline;
        EXPECT_GT(columns.first(), 30) << "after the typed text";
        edit->clearFocus();
        // The cursor goes with a later repaint, so the image is taken again until it is clear.
        ASSERT_TRUE(waitUntil([edit] { return primaryColumns(edit).isEmpty(); })) << multiline;
    }
}

} // namespace
} // namespace panel::test
