/*
 * Drives the overlay host with real widgets, clicks and key presses to pin down stacking, closing,
 * input blocking, focus and Escape. Each opened widget gets a handle, and the tests ask that
 * handle, the host's entry list and the widget tree whether they agree. The host, window and
 * content widgets come from the base fixture. The last two tests destroy the window on purpose, so
 * after that they use only handles, the static lookup or results stored elsewhere.
 */
#include "platform/ui/ui_test.h"

#include "panel_app/platform/platform.h"
#include "panel_app/platform/ui/await_closed.h"
#include "support/wait.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTimer>

namespace panel::test {
namespace {

class OverlayHostTest : public UiTest {
protected:
    // A layer with a button that names it.
    QWidget* layer(const QString& name)
    {
        auto* widget = new QWidget;
        widget->setObjectName(name);
        auto* button = new QPushButton(name, widget);
        button->setObjectName(name + QStringLiteral("-button"));
        // The same rectangle in every layer makes the buttons overlap, so a hit test at a point
        // inside it, such as (320, 260), names the layer on top.
        button->setGeometry(300, 250, 100, 40);
        return widget;
    }

    // Qt keeps child widgets in stacking order, lowest first, so a larger index lies higher. A
    // widget that isn't a child of the host gives -1. The const_cast is needed because the child
    // list holds non-const pointers.
    qsizetype zOf(const QWidget* widget) const { return host->children().indexOf(const_cast<QWidget*>(widget)); }
};

TEST_F(OverlayHostTest, StackFollowsOpeningTimeAndBandsLieAbove)
{
    // The banded widgets are placed before any entry is opened, and the debug tool first of all,
    // so the expected order can't come from insertion order alone.
    auto* debugTool = new QWidget;
    debugTool->setGeometry(0, 0, 40, 40);
    host->place(debugTool, OverlayBand::debugTool);
    auto* toast = new QWidget;
    toast->setGeometry(500, 500, 80, 40);
    host->place(toast, OverlayBand::toasts);
    auto* guide = new QWidget;
    host->place(guide, OverlayBand::guide, true);
    guide->hide(); // no tour running: it must not swallow the clicks below

    const OverlayHandle dialog = host->open(layer(QStringLiteral("dialog")), {.tag = QStringLiteral("APP_UPDATE")});
    const OverlayHandle popup = host->open(layer(QStringLiteral("popup")), {.kind = OverlayKind::popup});
    const OverlayHandle canvas = host->open(layer(QStringLiteral("canvas")), {.kind = OverlayKind::zoomCanvas});
    // A notice opened from the popup lies above it; the canvas lies below it.
    const OverlayHandle notice = host->open(layer(QStringLiteral("notice")), {.tag = QStringLiteral("APP_NOTICE")});

    EXPECT_EQ(host->entries(), (QList<OverlayHandle>{dialog, popup, canvas, notice}));
    // Listed from bottom to top, so the indexes must rise: content, the four entries in opening
    // order, then toasts, guide and debug tool.
    const QList<qsizetype> order{zOf(content), zOf(dialog.widget()), zOf(popup.widget()), zOf(canvas.widget()), zOf(notice.widget()), zOf(toast),
        zOf(guide), zOf(debugTool)};
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << "z-order broken";
    EXPECT_EQ(host->childAt(320, 260)->objectName().toStdString(), "notice-button");

    // A widget that someone adds to the host later still lies under the overlays.
    auto* late = new QWidget(host);
    late->show();
    EXPECT_LT(zOf(late), zOf(dialog.widget()));

    canvas.close();
    EXPECT_FALSE(canvas.isOpen());
    EXPECT_EQ(host->entries(), (QList<OverlayHandle>{dialog, popup, notice}));
    // With the canvas gone the notice is on top, and closeTopmostDialog() must take it and leave
    // the popup below it open.
    EXPECT_EQ(host->topBlockingEntry(), notice);
    EXPECT_TRUE(host->closeTopmostDialog());
    EXPECT_EQ(host->entries(), (QList<OverlayHandle>{dialog, popup}));
}

TEST_F(OverlayHostTest, EntriesOfOneTagCloseByTheirOwnHandle)
{
    const QString tag = QStringLiteral("APP_UPDATE");
    int lowerClosed = 0;
    int upperClosed = 0;
    // Both entries carry the same tag, so a close that looked up the tag could hit the wrong one;
    // the separate counters show which entry really closed.
    const OverlayHandle lower = host->open(layer(QStringLiteral("lower")), {.tag = tag, .onClosed = [&] { ++lowerClosed; }});
    const OverlayHandle upper = host->open(layer(QStringLiteral("upper")), {.tag = tag, .onClosed = [&] { ++upperClosed; }});
    ASSERT_EQ(host->entriesTagged(tag).size(), 2);

    // The lower dialog's handle closes the lower dialog, not the top one.
    lower.close();
    EXPECT_FALSE(lower.isOpen());
    EXPECT_TRUE(upper.isOpen());
    EXPECT_EQ(lowerClosed, 1);

    lower.close(); // already closed: nothing more happens
    EXPECT_EQ(lowerClosed, 1);
    EXPECT_EQ(lower.widget(), nullptr);

    // A layer destroyed by someone else closes its entry all the same.
    delete upper.widget();
    // The widget was deleted directly, without close(), yet onClosed must still run exactly once.
    EXPECT_FALSE(upper.isOpen());
    EXPECT_EQ(upperClosed, 1);
    EXPECT_TRUE(host->entries().isEmpty());
}

TEST_F(OverlayHostTest, BlockingEntryTakesPointerAndKeyboard)
{
    auto* edit = new QLineEdit(content);
    edit->setGeometry(10, 10, 200, 30);
    auto* button = new QPushButton(QStringLiteral("under"), content);
    button->setGeometry(300, 250, 100, 40);
    int buttonClicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++buttonClicks; });
    int returns = 0;
    QObject::connect(edit, &QLineEdit::returnPressed, [&] { ++returns; });
    int shortcuts = 0;
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), content);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcuts; });
    edit->show();
    button->show();
    edit->setFocus();
    // Typing and the shortcut are shown to work before the dialog opens; otherwise the unchanged
    // counts later would prove nothing.
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(edit->text(), QStringLiteral("ab"));
    ASSERT_EQ(shortcuts, 1);

    auto* dialog = new QWidget;
    auto* first = new QLineEdit(dialog);
    first->setObjectName(QStringLiteral("first"));
    first->setGeometry(100, 100, 100, 30);
    auto* second = new QLineEdit(dialog);
    second->setObjectName(QStringLiteral("second"));
    second->setGeometry(100, 140, 100, 30);
    const OverlayHandle entry = host->open(dialog);
    // Opening the entry moves the focus from the covered field to the dialog's first field.
    EXPECT_EQ(QApplication::focusWidget(), first);

    clickInWindow(centreInWindow(button));
    // QTest hands these keys straight to the named widget, whatever has the focus, so covering the
    // widget isn't enough: the host has to stop the events themselves.
    QTest::keyClicks(edit, QStringLiteral("cd"));
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(edit, Qt::Key_Return);
    // This key goes to the dialog's own field, but a QShortcut works window-wide by default and
    // the dialog shares the window, so the shortcut below would fire if it weren't held back.
    QTest::keyClick(first, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(buttonClicks, 0);
    EXPECT_EQ(returns, 0);
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
    EXPECT_EQ(shortcuts, 1);
    // The key meant for the covered field brought the focus back to the dialog.
    EXPECT_EQ(QApplication::focusWidget(), first);

    QTest::keyClicks(first, QStringLiteral("in"));
    EXPECT_EQ(first->text(), QStringLiteral("in"));
    // Tab cycles among the dialog's own fields.
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), second);
    QTest::keyClick(second, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), first);
    // Going backwards from the first field wraps round to the last one.
    QTest::keyClick(first, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), second);

    entry.close();
    // The focus returns to the field that had it before the dialog opened. The later totals add
    // one use before and one after: "ab" plus "e", and two shortcuts.
    EXPECT_EQ(QApplication::focusWidget(), edit);
    QTest::keyClicks(edit, QStringLiteral("e"));
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    clickInWindow(centreInWindow(button));
    EXPECT_EQ(edit->text(), QStringLiteral("abe"));
    EXPECT_EQ(shortcuts, 2);
    EXPECT_EQ(buttonClicks, 1);
}

// A widget hidden while another window has the keyboard gives up its
// window's focus, which the window would otherwise hand it when it is back.
TEST_F(OverlayHostTest, AWidgetHiddenWhileAnotherWindowIsActiveKeepsNoFocus)
{
    auto* dialog = new QWidget;
    auto* first = new QPushButton(QStringLiteral("first"), dialog);
    first->setGeometry(100, 100, 100, 30);
    auto* second = new QLineEdit(dialog);
    second->setGeometry(100, 140, 100, 30);
    host->open(dialog);
    ASSERT_EQ(QApplication::focusWidget(), first);

    // A second active window takes the application's focus away, so hiding the button now can't go
    // through the usual change of QApplication::focusWidget().
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    first->hide();
    // QWidget::focusWidget() gives the child that the window remembers for its next activation,
    // even while the window is inactive.
    EXPECT_EQ(window->focusWidget(), second);

    other.hide();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(QApplication::focusWidget(), second);
    // Sent to the native window rather than a widget, so Qt itself picks the receiver from the
    // focus.
    QTest::keyClick(window->windowHandle(), 'x');
    EXPECT_EQ(second->text(), QStringLiteral("x"));
}

TEST_F(OverlayHostTest, NonBlockingEntryLetsEverythingThrough)
{
    auto* button = new QPushButton(QStringLiteral("under"), content);
    button->setGeometry(300, 250, 100, 40);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    auto* badge = new QWidget;
    badge->setGeometry(0, 0, 20, 20);
    const OverlayHandle entry = host->open(badge, {.kind = OverlayKind::popup, .blocksInput = false});
    EXPECT_EQ(badge->geometry(), QRect(0, 0, 20, 20));
    clickInWindow(centreInWindow(button));
    EXPECT_EQ(clicks, 1);
    // With nothing blocking, the host returns a handle that reports closed, so callers can test
    // isOpen() without a separate check.
    EXPECT_FALSE(host->topBlockingEntry().isOpen());
}

TEST_F(OverlayHostTest, EscapeCancelsTheTopDialogOnlyAndElseReachesTheScreen)
{
    // The platform setting is global. The test switches it on here and ends with it off.
    Platform::setPanel(true);
    QSignalSpy back(host, &OverlayHost::backRequested);
    int lowerCancels = 0;
    int upperCancels = 0;
    const OverlayHandle lower = host->open(new QWidget, {.onCancel = [&] { ++lowerCancels; }});
    // The lambda captures upper by reference while upper is still being initialised. It may read
    // it only after open() has returned, which holds here because it runs on the Escape press.
    const OverlayHandle upper = host->open(new QWidget, {.onCancel = [&] {
        ++upperCancels;
        upper.close();
    }});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(upperCancels, 1);
    EXPECT_EQ(lowerCancels, 0);
    EXPECT_FALSE(upper.isOpen());
    // A dialog that takes Escape uses it up, so the screen gets no back request for the same key
    // press.
    EXPECT_EQ(back.count(), 0);

    lower.close();
    // An entry that refuses to close on Escape still keeps the key from the screen: it stays open
    // and the back count stays 0.
    const OverlayHandle canvas = host->open(new QWidget, {.kind = OverlayKind::zoomCanvas, .closeOnEscape = false});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(canvas.isOpen());
    EXPECT_EQ(back.count(), 0);

    canvas.close();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(back.count(), 1);

    // On the desktop Escape without a dialog is nobody's back key.
    Platform::setPanel(false);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(back.count(), 1);
}

TEST_F(OverlayHostTest, AQuestionWaitsForItsDialogToClose)
{
    const OverlayHandle entry = host->open(new QWidget);
    // The timer closes the entry through a copy of the handle, which refers to the same entry. It
    // fires from the event loop, so the waiting task must let the loop run.
    QTimer::singleShot(30, host, [entry] { entry.close(); });
    EXPECT_TRUE(runTask(awaitClosed(entry, 10ms), 5000ms));
    EXPECT_FALSE(entry.isOpen());
}

TEST_F(OverlayHostTest, HandlesOutliveTheirWindow)
{
    const OverlayHandle entry = host->open(new QWidget);
    EXPECT_EQ(OverlayHost::main(), host);
    // Destroys the host along with the window. The host pointer dangles from here on, so only the
    // handle and the static lookup are used.
    window.reset();
    EXPECT_FALSE(entry.isOpen());
    entry.close();
    EXPECT_EQ(OverlayHost::main(), nullptr);
}

// A view inside the host that closes its entry as it dies (a zoom preview
// closing its canvas) dies after the host's own destructor ran: its handle
// must then report closed instead of reading the half-destroyed host.
TEST_F(OverlayHostTest, HandlesAskedWhileTheHostDiesReportClosed)
{
    // Records, at the moment of its own destruction, what its handle reports. The flag is shared
    // because the object is gone by the time the test reads it.
    struct ClosesOnDestruction : QWidget {
        using QWidget::QWidget;
        ~ClosesOnDestruction() override
        {
            *wasOpen = entry.isOpen();
            entry.close();
        }
        OverlayHandle entry;
        std::shared_ptr<bool> wasOpen;
    };
    auto* view = new ClosesOnDestruction(host);
    view->entry = host->open(new QWidget);
    // Starts as true, so the false expected at the end can only have been written by the
    // destructor.
    view->wasOpen = std::make_shared<bool>(true);
    const std::shared_ptr<bool> wasOpen = view->wasOpen;
    ASSERT_TRUE(view->entry.isOpen());
    window.reset();
    EXPECT_FALSE(*wasOpen);
}

} // namespace
} // namespace panel::test
