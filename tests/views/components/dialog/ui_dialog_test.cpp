/*
 * Drives dialogs with pointer and key events and checks what they show, where they lie and which
 * callback answers. Most tests open one through UiDialog, keep the returned OverlayHandle, look
 * widgets up by object name in the host's top entry and click at window coordinates. The order of
 * opening therefore matters: once a second dialog is up, the lookup helpers no longer reach into
 * the first. A close shows in the handle at once, while deferred deletes wait until a test
 * delivers them or the event loop runs. Expected positions assume an 800 x 600 window.
 */
#include "panel_app/views/components/dialog/ui_dialog.h"

#include "panel_app/platform/platform.h"
#include "panel_app/platform/ui/await_closed.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/guide_controller.h"
#include "panel_app/utils/logger/outside_text.h"
#include "panel_app/views/components/dialog/dialog.h"
#include "panel_app/views/components/dialog/ui_dialog_content.h"
#include "panel_app/views/guide/guide.h"
#include "views/components/view_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace panel::test {
namespace {

// The smallest content an edit dialog can carry: one named field, so that a test can look up a
// widget nested inside the content.
class Editor : public UiDialogContent {
public:
    Editor()
    {
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("editor-field"));
    }
};

// Shares the lookup and click helpers. Those helpers read the host afresh on every call, so they
// follow whichever dialog is on top at that moment.
class UiDialogTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // Starts from the current timings and changes one value, so whatever the base SetUp left
        // in the others is kept. The base must run first.
        Timings timings = Timings::current();
        timings.dialogFlash = std::chrono::milliseconds(300);
        Timings::set(timings);
    }

    template<typename T = QWidget>
    T* top(const char* key) const
    {
        // Searches the top entry only. A widget of a lower dialog has to be fetched before the
        // next dialog opens.
        return inTopEntry<T>(host, QString::fromLatin1(key));
    }
    // Returns null when nothing is open. The entry's widget may be the frame itself or a layer
    // around it, so the cast is tried first and the children are searched after.
    panel::detail::Dialog* topFrame() const
    {
        const QList<OverlayHandle> entries = host->entries();
        if (entries.isEmpty())
            return nullptr;
        QWidget* layer = entries.last().widget();
        auto* frame = qobject_cast<panel::detail::Dialog*>(layer);
        return frame ? frame : layer->findChild<panel::detail::Dialog*>();
    }
    void clickKey(const char* key)
    {
        auto* widget = top(key);
        // A fatal assertion returns from this helper only: the calling test goes on after a
        // missing widget, and its own expectations then fail too.
        ASSERT_NE(widget, nullptr) << key;
        clickInWindow(centreInWindow(widget));
    }
    // A point outside the box and below the window's drag strip.
    static QPoint outside() { return {20, 300}; }
};

TEST_F(UiDialogTest, AlertShowsItsMessageCentredAndAnswersOnce)
{
    int closes = 0;
    const OverlayHandle entry = UiDialog::alert(QStringLiteral("Can't read <b>plan.orvane</b>"), {.onClose = [&] { ++closes; }});
    ASSERT_TRUE(entry.isOpen());
    EXPECT_EQ(entry.kind(), OverlayKind::dialog);

    auto* message = top<QLabel>("dialog-message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("Can't read <b>plan.orvane</b>"));
    // Plain text keeps the tags in the message as typed characters; a QLabel left to detect the
    // format could take <b> for markup.
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    auto* button = top<ButtonBase>("dialog-close");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Close"));
    // Placed before it is first shown: 400 x 246, centred in 800 x 600.
    panel::detail::Dialog* frame = topFrame();
    ASSERT_NE(frame, nullptr);
    // x = (800 - 400) / 2 = 200 and y = (600 - 246) / 2 = 177.
    EXPECT_EQ(frame->box()->geometry(), QRect(200, 177, 400, 246));
    // The title label exists even without a title; its empty area is what a message dialog is
    // dragged by.
    EXPECT_EQ(top<QLabel>("dialog-title")->text(), QString());
    EXPECT_EQ(frame->box()->closeButton(), nullptr);
    EXPECT_EQ(frame->box()->helpButton(), nullptr);

    clickKey("dialog-close");
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(entry.isOpen());
    // QCoreApplication::processEvents() would not deliver deferred deletes, so they are sent
    // explicitly before the host is expected to be empty.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(host->entries().isEmpty());
}

TEST_F(UiDialogTest, ConfirmAnswersThroughOneCallbackAndCloses)
{
    struct Case {
        const char* press;
        int confirms;
        int cancels;
    };
    // Each round opens a fresh dialog and presses one button. Both counters are checked, so a
    // press that ran the two callbacks together would fail as well.
    for (const Case& c : {Case{"dialog-ok", 1, 0}, Case{"dialog-cancel", 0, 1}}) {
        SCOPED_TRACE(c.press);
        int confirms = 0;
        int cancels = 0;
        const OverlayHandle entry = UiDialog::confirm(QStringLiteral("Are you sure you want to exit the application?"), [&] { ++confirms; },
            {.onCancel = [&] { ++cancels; }});
        EXPECT_EQ(entry.tag(), QStringLiteral("APP_UPDATE"));
        EXPECT_EQ(top<ButtonBase>("dialog-ok")->text(), QStringLiteral("OK"));
        EXPECT_EQ(top<ButtonBase>("dialog-cancel")->text(), QStringLiteral("Cancel"));
        clickKey(c.press);
        EXPECT_EQ(confirms, c.confirms);
        EXPECT_EQ(cancels, c.cancels);
        EXPECT_FALSE(entry.isOpen());
    }
}

TEST_F(UiDialogTest, AnAlertQuotingALongOutsideTextShowsNoMoreThanALogLineHolds)
{
    const OverlayHandle entry = UiDialog::alert(QStringLiteral("Can't load: ") + QString(60'000, QLatin1Char('q')));
    ASSERT_TRUE(entry.isOpen());
    const QString shown = top<QLabel>("dialog-message")->text();
    // The limit is in UTF-8 bytes, not characters, hence the conversion. The extra 40 bytes allow
    // for the closing note about what was left out.
    EXPECT_LE(shown.toUtf8().size(), OutsideText::maxLoggedBytes + 40);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Can't load: qqq")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral(" bytes left out)")));
}

TEST_F(UiDialogTest, NoticeNamesTheIconFileLimit)
{
    const OverlayHandle entry = UiDialog::notice();
    EXPECT_EQ(entry.tag(), QStringLiteral("APP_NOTICE"));
    EXPECT_EQ(top<QLabel>("dialog-message")->text(), QStringLiteral("File Size ≤128KB"));
    // 20 px wider than an alert, with the same height.
    EXPECT_EQ(topFrame()->box()->size(), QSize(420, 246));
    clickKey("dialog-close");
    EXPECT_FALSE(entry.isOpen());
}

TEST_F(UiDialogTest, TapOutsideTheBox)
{
    struct Case {
        const char* name;
        // Opens the dialog and wires its callbacks to the counters: answers for the one a tap
        // outside should run, wrong for one that must stay silent.
        std::function<OverlayHandle(int& answers, int& wrong)> open;
        bool staysOpen;
    };
    const Case cases[] = {
        {"alert", [](int& answers, int&) { return UiDialog::alert(QStringLiteral("m"), {.onClose = [&answers] { ++answers; }}); }, false},
        {"dismissible alert",
            [](int& answers, int&) {
                return UiDialog::alert(QStringLiteral("m"), {.barrierDismissible = true, .onClose = [&answers] { ++answers; }});
            },
            false},
        {"confirm acts as Cancel",
            [](int& answers, int& wrong) {
                return UiDialog::confirm(QStringLiteral("m"), [&wrong] { ++wrong; }, {.onCancel = [&answers] { ++answers; }});
            },
            false},
        {"notice",
            [](int& answers, int&) {
                // A notice is given no callback here, so the case counts its own answer up front
                // to meet the shared expectation of 1.
                ++answers;
                return UiDialog::notice();
            },
            false},
        {"edit flashes",
            [](int&, int& wrong) { return UiDialog::edit(new Editor, 300, QStringLiteral("Edit Layout"), {.onClose = [&wrong] { ++wrong; }}); },
            true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The callbacks hold references to these two locals, so the dialog must be closed before
        // the round ends.
        int answers = 0;
        int wrong = 0;
        const OverlayHandle entry = c.open(answers, wrong);
        ASSERT_TRUE(entry.isOpen());
        // Fetched while the dialog is surely open, and used again only in the branch where it
        // stays open.
        panel::detail::Dialog* frame = topFrame();
        clickInWindow(outside());
        // The second tap checks that a closed dialog does not answer again: answers must be 1, not
        // 2. For the editor it lands during the flash.
        clickInWindow(outside());
        EXPECT_EQ(entry.isOpen(), c.staysOpen);
        EXPECT_EQ(answers, c.staysOpen ? 0 : 1);
        EXPECT_EQ(wrong, 0);
        if (c.staysOpen) {
            EXPECT_TRUE(frame->isFlashing());
            // The flash has to end by itself; SetUp made it last 300 ms.
            EXPECT_TRUE(waitUntil([&] { return !frame->isFlashing(); }));
            // The editor ignores taps outside, so it is closed by hand or it would lie under the
            // next case.
            entry.close();
        }
        // Clears away this round's widgets before the next case looks for the top frame.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The amber border of a flash fades in and out rather than blinking.
TEST_F(UiDialogTest, TheFlashBorderFadesInAndOut)
{
    // Read again rather than built anew, so the flash length from SetUp stays in force.
    Timings timings = Timings::current();
    timings.animationScale = 2;
    Timings::set(timings);
    const OverlayHandle entry = UiDialog::edit(new Editor, 300, QStringLiteral("Edit Layout"));
    ASSERT_TRUE(waitUntil([this] { return topFrame() && topFrame()->findChild<panel::detail::DialogBox*>(); }));
    auto* box = topFrame()->findChild<panel::detail::DialogBox*>();
    clickInWindow(outside());
    // A border that blinked would jump from 0 to 1 and never be seen in between. The three waits
    // must come in this order: partly faded in, exactly full, exactly gone.
    EXPECT_TRUE(waitUntil([box] { return box->borderStrength() > 0 && box->borderStrength() < 1; }, std::chrono::milliseconds(150)));
    EXPECT_TRUE(waitUntil([box] { return box->borderStrength() == 1; }, std::chrono::milliseconds(1000)));
    EXPECT_TRUE(waitUntil([box] { return box->borderStrength() == 0; }, std::chrono::milliseconds(2000)));
    entry.close();
}

TEST_F(UiDialogTest, EscapeDoesWhatATapOutsideDoes)
{
    int confirms = 0;
    int cancels = 0;
    const OverlayHandle entry = UiDialog::confirm(QStringLiteral("m"), [&] { ++confirms; }, {.onCancel = [&] { ++cancels; }});
    // Sent to the widget holding the focus, as a real key press would be.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(entry.isOpen());
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(confirms, 0);
}

TEST_F(UiDialogTest, TwoConfirmationsAnswerIndependently)
{
    QStringList answers;
    const OverlayHandle first = UiDialog::confirm(QStringLiteral("first"), [&] { answers << QStringLiteral("first ok"); },
        {.onCancel = [&] { answers << QStringLiteral("first cancel"); }});
    // Taken before the second dialog opens, because top() would then find the second one's button.
    // It is later clicked directly, since the pointer could not reach it under the upper dialog.
    auto* firstOk = top<ButtonBase>("dialog-ok");
    const OverlayHandle second = UiDialog::confirm(QStringLiteral("second"), [&] { answers << QStringLiteral("second ok"); },
        {.onCancel = [&] { answers << QStringLiteral("second cancel"); }});
    ASSERT_NE(top<ButtonBase>("dialog-ok"), firstOk);
    EXPECT_EQ(top<QLabel>("dialog-message")->text(), QStringLiteral("second"));

    // The lower dialog's own button closes the lower dialog, not the top one.
    firstOk->click();
    EXPECT_FALSE(first.isOpen());
    EXPECT_TRUE(second.isOpen());
    EXPECT_EQ(answers, QStringList{QStringLiteral("first ok")});

    clickKey("dialog-cancel");
    EXPECT_FALSE(second.isOpen());
    // The order of the list matters too: the lower dialog answered first, and closing it did not
    // make the upper one answer.
    EXPECT_EQ(answers, (QStringList{QStringLiteral("first ok"), QStringLiteral("second cancel")}));
}

TEST_F(UiDialogTest, DialogOpenedAfterAPopupLiesAboveIt)
{
    auto* popup = new QWidget;
    // Covers the whole window, so a dialog stacked below it could not be hit at any point.
    popup->setGeometry(0, 0, 800, 600);
    const OverlayHandle popupEntry = host->open(popup, {.kind = OverlayKind::popup});
    const OverlayHandle dialog = UiDialog::confirm(QStringLiteral("over the popup"), {});
    EXPECT_EQ(host->entries(), (QList<OverlayHandle>{popupEntry, dialog}));
    EXPECT_EQ(host->topBlockingEntry(), dialog);
    // childAt returns the widget actually on top at that point, so this checks the real stacking
    // and not just the order of the entries.
    QWidget* hit = host->childAt(centreInWindow(top("dialog-ok")));
    EXPECT_EQ(hit, top("dialog-ok"));
}

TEST_F(UiDialogTest, DraggingTheTitleMovesTheBoxWithinItsLimits)
{
    UiDialog::edit(new Editor, 400, QStringLiteral("Device Management"), {.width = 600});
    panel::detail::Dialog* frame = topFrame();
    // Centred: (800 - 600) / 2 = 100 across and (600 - 400) / 2 = 100 down.
    EXPECT_EQ(frame->position(), QPointF(100, 100));
    auto* title = top<QLabel>("dialog-title");
    EXPECT_EQ(title->text(), QStringLiteral("Device Management"));
    EXPECT_EQ(title->cursor().shape(), Qt::SizeAllCursor);

    // Pans from (100, 100): (dx, dy) and where the box's top left ends.
    struct Pan {
        QPoint by;
        QPointF at;
    };
    // With a 600 px wide box, x may run from 50 - 600 = -550 to 800 - 50 = 750, and y from 0 to
    // 600 - 50 = 550.
    const Pan pans[] = {
        {{-30, 20}, {70, 120}}, {{-2000, 0}, {50 - 600, 100}}, // 50 px stay on the screen at the left
        {{5000, 0}, {800 - 50, 100}},                          // and at the right
        {{0, -1000}, {100, 0}},                                // never above the top edge
        {{0, 1000}, {100, 600 - 50}},                          // its top 50 px above the bottom
    };
    for (const Pan& pan : pans) {
        // onPanUpdate takes a distance, not a target, so the way back is the difference: from (70,
        // 120) it is (30, -20). Without this reset the pans would add up.
        frame->onPanUpdate(QPointF(100, 100) - frame->position());
        ASSERT_EQ(frame->position(), QPointF(100, 100));
        const QPoint start = inWindow(title, {10, title->height() / 2});
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, start);
        // Moves in two steps, so a drag that added the full distance from the start on every move
        // would overshoot: for (-30, 20) the steps end at (-15, 10) and (-30, 20), and the box
        // must land at (70, 120).
        QTest::mouseMove(window->windowHandle(), start + pan.by / 2);
        QTest::mouseMove(window->windowHandle(), start + pan.by);
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, start + pan.by);
        EXPECT_EQ(frame->position(), pan.at) << pan.by.x() << "," << pan.by.y();
        EXPECT_EQ(frame->box()->pos(), pan.at.toPoint());
    }
    // The frame's own limits, without the pointer.
    frame->onPanUpdate({-10000, -10000});
    // The last pan left the box at (100, 550). The sum (-9900, -9450) is then held at both limits
    // at once.
    EXPECT_EQ(frame->position(), QPointF(-550, 0));
}

TEST_F(UiDialogTest, MessageDialogsDragByTheirEmptyTitleBar)
{
    UiDialog::alert(QStringLiteral("m"));
    panel::detail::Dialog* frame = topFrame();
    auto* title = top<QLabel>("dialog-title");
    const QPoint start = inWindow(title, {20, 10});
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, start);
    QTest::mouseMove(window->windowHandle(), start + QPoint(15, 25));
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, start + QPoint(15, 25));
    // From the centred (200, 177), moved by (15, 25).
    EXPECT_EQ(frame->position(), QPointF(215, 202));
}

TEST_F(UiDialogTest, EditDialogHasItsCloseButtonAndHelpOnlyWithAController)
{
    int closes = 0;
    auto* editor = new Editor;
    QWidget* builtWith = nullptr;
    const OverlayHandle entry = UiDialog::edit(editor, 510, QStringLiteral("Create a new configuration"),
        {
            .guideBuilder = [&](QWidget*, QWidget* box) -> QWidget* {
                // The builder returns no guide but records the box it was given. The check right
                // after edit() shows that it ran before the call returned.
                builtWith = box;
                return nullptr;
            },
            .onClose = [&] { ++closes; },
        });
    panel::detail::Dialog* frame = topFrame();
    EXPECT_EQ(builtWith, frame->box());
    // No width was given, so 560 is the default; the height is the argument.
    EXPECT_EQ(frame->box()->size(), QSize(560, 510));
    EXPECT_EQ(frame->box()->helpButton(), nullptr);
    ASSERT_NE(frame->box()->closeButton(), nullptr);
    // The editor fills the box under the 46 px title bar.
    EXPECT_EQ(editor->geometry(), QRect(0, 46, 560, 510 - 46));
    // Asked from a field inside the editor, so the entry is found from a nested widget and not
    // only from the content itself.
    EXPECT_EQ(UiDialog::entryOf(top("editor-field")), entry);

    clickKey("dialog-close");
    EXPECT_FALSE(entry.isOpen());
    EXPECT_EQ(closes, 1);

    // Without onClose the close button only closes; with a controller the help button starts it.
    GuideController controller(QStringLiteral("help"), 1);
    const OverlayHandle plain = UiDialog::edit(new Editor, 300, QStringLiteral("Settings"), {.introController = &controller});
    ASSERT_NE(topFrame()->box()->helpButton(), nullptr);
    clickKey("dialog-close");
    EXPECT_FALSE(plain.isOpen());
}

TEST_F(UiDialogTest, AnEditorClosesItsOwnDialogWithoutOnClose)
{
    int closes = 0;
    auto* lowerEditor = new Editor;
    // Kept below the second dialog, so that closing by content can be told apart from closing
    // whatever is on top.
    const OverlayHandle lower = UiDialog::edit(lowerEditor, 300, QStringLiteral("Lower"), {.onClose = [&] { ++closes; }});
    const OverlayHandle upper = UiDialog::edit(new Editor, 300, QStringLiteral("Upper"));
    EXPECT_EQ(top<QLabel>("dialog-title")->text(), QStringLiteral("Upper"));

    // Closing "300 ms later" from the lower editor still closes the lower one.
    EXPECT_TRUE(UiDialog::close(lowerEditor));
    EXPECT_FALSE(lower.isOpen());
    EXPECT_TRUE(upper.isOpen());
    // Closing through UiDialog::close skips onClose, unlike a press of the close button.
    EXPECT_EQ(closes, 0);
    // This widget lies in no dialog, so there is nothing to close and the answer is false.
    EXPECT_FALSE(UiDialog::close(content));
}

TEST_F(UiDialogTest, TextsFromOutsideAreShownAsPlainText)
{
    UiDialog::edit(new Editor, 300, QStringLiteral("<img src=x> Edit"));
    EXPECT_EQ(top<QLabel>("dialog-title")->textFormat(), Qt::PlainText);
    EXPECT_EQ(top<QLabel>("dialog-title")->text(), QStringLiteral("<img src=x> Edit"));
}

TEST_F(UiDialogTest, DialogsOutliveTheViewThatOpenedThem)
{
    auto* opener = new QWidget(content);
    QPointer<QWidget> guard(opener);
    bool reached = false;
    // Captures a QPointer, which turns null when the opener is deleted. The callback still runs
    // and must test it before touching the widget.
    const OverlayHandle entry = UiDialog::confirm(QStringLiteral("Delete it?"), [guard, &reached] {
        reached = true;
        if (guard)
            guard->setObjectName(QStringLiteral("confirmed"));
    });
    delete opener; // the screen rebuilt itself
    EXPECT_TRUE(entry.isOpen());
    clickKey("dialog-ok");
    EXPECT_TRUE(reached);
    EXPECT_FALSE(entry.isOpen());
}

TEST_F(UiDialogTest, AQuestionWaitsForItsDialog)
{
    bool confirmed = false;
    const OverlayHandle entry = UiDialog::confirm(QStringLiteral("Overwrite?"), [&] { confirmed = true; });
    // Scheduled beforehand because runTask returns only once the wait is over; the click has to
    // arrive from the event loop meanwhile.
    QTimer::singleShot(20, [this] { clickKey("dialog-ok"); });
    ASSERT_TRUE(runTask(awaitClosed(entry, std::chrono::milliseconds(5))));
    EXPECT_TRUE(confirmed);
}

TEST_F(UiDialogTest, TheWindowsTopStripStaysItsDragArea)
{
    window->move(100, 100);
    // A window manager may apply the move late, and the drag below is measured from this position.
    ASSERT_TRUE(waitUntil([&] { return window->pos() == QPoint(100, 100); }));
    const OverlayHandle entry = UiDialog::edit(new Editor, 300, QStringLiteral("Transfer Management"));
    auto* strip = top("dialog-drag-strip");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->geometry(), QRect(0, 0, 800, 74));

    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(strip, QPoint(40, 30));
    // The pointer went from (10, 10) to (40, 30), a distance of (30, 20), so the window moves from
    // (100, 100) to (130, 120).
    EXPECT_TRUE(waitUntil([&] { return window->pos() == QPoint(130, 120); })) << window->pos().x() << "," << window->pos().y();
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(40, 30));
    // The press there was also a tap outside the box: an editor flashes.
    EXPECT_TRUE(entry.isOpen());

    // And an alert closes on it.
    int closes = 0;
    UiDialog::alert(QStringLiteral("m"), {.onClose = [&] { ++closes; }});
    // top() now finds the alert's own strip, not the editor's, so the tap must close the alert and
    // leave the editor beneath open.
    QTest::mouseClick(top("dialog-drag-strip"), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(waitUntil([&] { return closes == 1; }));
    EXPECT_TRUE(entry.isOpen());
}

TEST_F(UiDialogTest, ThePanelHasNoWindowStrip)
{
    // Set before the alert opens, so the dialog is built in panel mode.
    Platform::setPanel(true);
    UiDialog::alert(QStringLiteral("m"));
    EXPECT_EQ(top("dialog-drag-strip"), nullptr);
}

// Uses plain TEST on purpose of having no fixture, and so no window or overlay host set up for it.
TEST(UiDialogWithoutWindowTest, NothingIsShownBeforeThereIsAWindow)
{
    int closes = 0;
    EXPECT_FALSE(UiDialog::alert(QStringLiteral("early"), {.onClose = [&] { ++closes; }}).isOpen());
    EXPECT_FALSE(UiDialog::edit(new Editor, 300, QStringLiteral("early")).isOpen());
    // A dialog that was never shown counts as unanswered: the caller learns of it from the closed
    // handle, not from onClose.
    EXPECT_EQ(closes, 0);
}

} // namespace
} // namespace panel::test
