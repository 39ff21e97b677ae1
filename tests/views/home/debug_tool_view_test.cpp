/*
 * Drives the debug tool as a user would, with clicks and drags in an offscreen window, and checks
 * what it shows, logs and changes. The fixture subscribes to the application state, so opening or
 * closing the tool there makes sync add or remove the view on the host. A click on the icon steps
 * the panel index from 1 to 2, 3, 0 and back to 1, and the tests count clicks to reach a panel.
 * The actions of the tool box are read back where they end: in the state, the log files, the
 * launcher or the simulated device.
 */
#include "panel_app/views/home/debug_tool_view.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/terminal_view.h"
#include "panel_app/views/components/internal/scroll_area.h"
#include "panel_app/views/home/debug_info_box.h"
#include "panel_app/views/home/debug_log_box.h"
#include "panel_app/views/home/debug_tool_box.h"

#include "support/files.h"
#include "support/screen_audit.h"
#include "views/components/view_helpers.h"
#include "views/home/debug_tool_test.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextDocumentFragment>

namespace panel::test {
namespace {

using panel::detail::DebugInfoBox;
using panel::detail::DebugLogBox;
using panel::detail::DebugToolBox;

// The info box's rows as a person reads them ("Label: value"), top to bottom.
QStringList rowTextsOf(const DebugInfoBox* info)
{
    QStringList texts;
    for (const QLabel* label : info->findChildren<QLabel*>()) {
        // isVisibleTo asks whether the label would show if the box did, so rows hidden on purpose
        // are left out whatever the state of the window.
        if (label->isVisibleTo(info))
            texts << QTextDocumentFragment::fromHtml(label->text()).toPlainText();
    }
    return texts;
}

// The home page's part: after each change of the application state the
// host holds one tool while the flag is on and none while it is off.
class DebugToolViewTest : public DebugToolTest {
protected:
    explicit DebugToolViewTest(bool panelRole = false)
        : DebugToolTest(panelRole)
    {
    }

    void SetUp() override
    {
        DebugToolTest::SetUp();
        // Has to follow the base SetUp, which creates state. The host is brought in line on each
        // notification, so the tests never call sync themselves.
        state->subscribe(host, [this] { DebugToolView::sync(host); });
    }

    DebugToolView* tool() const
    {
        // Direct children only, and visible ones: a view that is closed but not yet deleted may
        // still hang on the host and must not pass for the open tool.
        for (DebugToolView* view : host->findChildren<DebugToolView*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (view->isVisible())
                return view;
        }
        return nullptr;
    }

    // Opens the tool by the gesture and waits for its tool box.
    DebugToolView* opened()
    {
        // A failed ASSERT in openDebugTool leaves only that function, so the checks go on here and
        // the caller gets null if no view came up; hence the ASSERT_NE after each opened().
        openDebugTool();
        DebugToolView* view = tool();
        EXPECT_NE(view, nullptr);
        if (view) {
            // Index 1 is the tool box, the point from which the tests count their clicks.
            EXPECT_TRUE(waitUntil([view] { return view->panelIndex() == 1; }));
        }
        return view;
    }

    void clickIcon(DebugToolView* view) { clickInWindow(centreInWindow(view->icon())); }

    ButtonBase* toolButton(DebugToolView* view, const char* key) const
    {
        // Null while no panel is shown (index 0) as well as when the key is unknown; the keys are
        // object names.
        return view->panel() ? view->panel()->findChild<ButtonBase*>(QString::fromLatin1(key)) : nullptr;
    }
    void clickToolButton(DebugToolView* view, const char* key)
    {
        ButtonBase* button = toolButton(view, key);
        // Ends this helper only, not the calling test, which carries on without the click.
        ASSERT_NE(button, nullptr) << key;
        clickInWindow(centreInWindow(button));
    }
    void clickDialog(const char* key)
    {
        QWidget* button = inTopEntry(host, QString::fromLatin1(key));
        ASSERT_NE(button, nullptr) << key;
        clickInWindow(centreInWindow(button));
    }
    QString dialogMessage() const
    {
        auto* message = inTopEntry<QLabel>(host, QStringLiteral("dialog-message"));
        return message ? message->text() : QString();
    }
};

class PanelDebugToolViewTest : public DebugToolViewTest {
protected:
    PanelDebugToolViewTest()
        : DebugToolViewTest(true)
    {
    }
};

TEST_F(DebugToolViewTest, TheGestureOpensTheToolWithItsToolBoxAndCloseRemovesIt)
{
    EXPECT_EQ(tool(), nullptr);
    DebugToolView* view = opened();
    ASSERT_NE(view, nullptr);
    // The view spans the whole host although only the icon and the box are to be seen, so the
    // icon's position is in host coordinates.
    EXPECT_EQ(view->geometry(), host->rect());
    EXPECT_EQ(view->iconPosition(), QPoint(20, 20));
    EXPECT_EQ(view->icon()->geometry(), QRect(20, 20, 24, 24));
    EXPECT_EQ(view->iconColor(), QColor::fromRgba(DebugToolView::blue));
    ASSERT_NE(qobject_cast<DebugToolBox*>(view->panel()), nullptr);
    // The panel lies right of the icon, level with its top.
    const QPoint panelAt = view->panel()->mapTo(view, QPoint(0, 0));
    // For an icon at (20, 20), 24 wide, this is (59, 30): 15 to the right of the icon's edge and
    // 10 below its top.
    EXPECT_EQ(panelAt, QPoint(20 + 24 + 5 + 10, 20 + 10));

    clickToolButton(view, "debug-close");
    EXPECT_FALSE(state->debugToolOpened());
    // tool() turns null as soon as the view is hidden; the second condition waits until the object
    // is gone from the host too.
    EXPECT_TRUE(waitUntil([&] { return tool() == nullptr && host->findChildren<DebugToolView*>().isEmpty(); }));
    EXPECT_TRUE(findLogged(QStringLiteral("Close debug tool."), LogLevel::warning));
}

TEST_F(DebugToolViewTest, EachClickShowsTheNextPanel)
{
    DebugToolView* view = opened();
    ASSERT_NE(view, nullptr);
    struct Step {
        int index;
        QRgb colour;
        const char* panel;
    };
    // The tool opens at index 1, so the first click leads to 2; after 3 the index wraps to 0, the
    // state without a panel, and the fourth click is back at the tool box.
    const Step steps[] = {
        {2, DebugToolView::green, "debug-info-box"},
        {3, DebugToolView::purple, "debug-log-box"},
        {0, DebugToolView::blueGrey, nullptr},
        {1, DebugToolView::blue, "debug-tool-box"},
    };
    for (const Step& step : steps) {
        clickIcon(view);
        EXPECT_EQ(view->panelIndex(), step.index);
        EXPECT_EQ(view->iconColor(), QColor::fromRgba(step.colour));
        if (step.panel) {
            ASSERT_NE(view->panel(), nullptr);
            EXPECT_EQ(view->panel()->objectName(), QString::fromLatin1(step.panel));
            EXPECT_TRUE(view->panelBox()->isVisible());
        } else {
            EXPECT_EQ(view->panel(), nullptr);
            EXPECT_FALSE(view->panelBox()->isVisible());
        }
    }
}

TEST_F(DebugToolViewTest, DraggingKeepsTheIconOnTheScreen)
{
    DebugToolView* view = opened();
    ASSERT_NE(view, nullptr);
    const int w = view->width();
    const int h = view->height();
    struct Case {
        QPointF delta;
        QPoint expected;
    };
    // The moves add up, each starting from the clamped place before it. From (20, 20), -100 stops
    // at (0, 0); 30 and 40 then give (30, 40); 10000 stops at w - 24, the width less the icon. The
    // overshoot is not remembered, so the last -5 takes effect at once and gives w - 29.
    const Case cases[] = {
        {{-100, -100}, {0, 0}},
        {{30, 40}, {30, 40}},
        {{10000, 0}, {w - 24, 40}},
        {{0, 10000}, {w - 24, h - 24}},
        {{-5, -5}, {w - 29, h - 29}},
    };
    for (const Case& c : cases) {
        view->updatePosition(c.delta);
        EXPECT_EQ(view->iconPosition(), c.expected);
        EXPECT_EQ(view->icon()->pos(), c.expected);
    }
    // Near the right edge the box runs past it.
    EXPECT_GT(view->panelBox()->geometry().right(), w);

    // A drag of the real pointer moves it and is no click.
    view->updatePosition({-10000, -10000});
    view->updatePosition({100, 100});
    QWindow* handle = window->windowHandle();
    const QPoint start = centreInWindow(view->icon());
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    // Five moves of (10, 6) come to (50, 30), which is also the point of the release, so (100,
    // 100) becomes (150, 130).
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(handle, start + QPoint(10 * step, 6 * step));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(50, 30));
    EXPECT_EQ(view->iconPosition(), QPoint(150, 130));
    // Still the tool box: had the release counted as a click, the index would be 2.
    EXPECT_EQ(view->panelIndex(), 1);
}

TEST_F(DebugToolViewTest, OnlyTheIconAndTheBoxTakeClicks)
{
    auto* below = new QPushButton(QStringLiteral("below"), content);
    // Lies under the view, which covers the whole host, but clear of the icon and the box: the
    // click has to pass through the view.
    below->setGeometry(600, 400, 100, 40);
    below->show();
    QSignalSpy clicks(below, &QPushButton::clicked);
    DebugToolView* view = opened();
    ASSERT_NE(view, nullptr);

    clickInWindow(centreInWindow(below));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(window->childAt(QPoint(700, 20)), host->content());
    EXPECT_EQ(window->childAt(centreInWindow(view->icon())), view->icon());
    // The deepest widget at that point may be a child of the panel, so the check is for descent
    // from the box and not for the panel itself.
    QWidget* inBox = window->childAt(centreInWindow(view->panel()));
    ASSERT_NE(inBox, nullptr);
    EXPECT_TRUE(view->panelBox()->isAncestorOf(inBox));

    // Without a panel only the icon is left.
    for (int i = 0; i < 3; ++i)
        clickIcon(view);
    // Three clicks lead from 1 over 2 and 3 to 0.
    ASSERT_EQ(view->panelIndex(), 0);
    // This point is right of and below (59, 30), where the panel began, and now belongs to the
    // page again.
    EXPECT_EQ(window->childAt(QPoint(100, 60)), host->content());
}

TEST_F(DebugToolViewTest, EveryOpeningStartsAfresh)
{
    DebugToolView* view = opened();
    ASSERT_NE(view, nullptr);
    // Moves the icon to (220, 120), and the click after it leaves the info panel open; the second
    // opening must keep neither.
    view->updatePosition({200, 100});
    clickIcon(view);
    state->closeDebugTool();
    // Without this wait opened() could pick up the old view, which may stay visible until the
    // removal has run.
    ASSERT_TRUE(waitUntil([&] { return tool() == nullptr; }));

    view = opened();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->iconPosition(), QPoint(20, 20));
    EXPECT_NE(qobject_cast<DebugToolBox*>(view->panel()), nullptr);
}

TEST_F(DebugToolViewTest, InformationPanelShowsTheClockTheFactsAndTheWindowSize)
{
    DebugToolView* view = opened();
    ASSERT_NE(view, nullptr);
    clickIcon(view);
    auto* info = qobject_cast<DebugInfoBox*>(view->panel());
    ASSERT_NE(info, nullptr);
    EXPECT_LE(info->width(), DebugInfoBox::maxWidth);

    const QStringList rows = rowTextsOf(info);
    // The clock and the fifteen labels listed below. An ASSERT, since the rows are indexed from
    // here on.
    ASSERT_EQ(rows.size(), 16) << rows.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Current Time: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(rows[0]).hasMatch())
        << rows[0].toStdString();
    const QStringList labels{"App Name: ", "Package Name: ", "Version: ", "Build Number: ", "Build Signature: ", "StoragePath: ", "SDK Version: ",
        "System: ", "Locale Name: ", "Local Hostname: ", "Executable Arguments: ", "Resolved Executable: ", "Script: ", "Compile Mode: ",
        "Window Size: "};
    // Row 0 is the clock, so labels[i] belongs to rows[i + 1]: Version is labels[2] and rows[3].
    for (int i = 0; i < labels.size(); ++i)
        EXPECT_TRUE(rows[i + 1].startsWith(labels[i])) << rows[i + 1].toStdString();
    EXPECT_EQ(rows[1], QStringLiteral("App Name: Velmora Touch"));
    EXPECT_EQ(rows[3], QStringLiteral("Version: 2.4.1"));
    EXPECT_EQ(rows[6], QStringLiteral("StoragePath: ") + facts.storagePath);
    EXPECT_EQ(rows[15], QStringLiteral("Window Size: 800.0×600.0"));
    // The labels are bold, the texts selectable.
    auto* time = info->findChild<QLabel*>(QStringLiteral("debug-info-time"));
    ASSERT_NE(time, nullptr);
    EXPECT_TRUE(time->text().startsWith(QStringLiteral("<b>Current Time: </b>")));
    EXPECT_TRUE(time->textInteractionFlags() & Qt::TextSelectableByMouse);

    window->resize(900, 640);
    // The panel is not reopened: the row has to follow the window by itself.
    EXPECT_TRUE(waitUntil([&] { return rowTextsOf(info).last() == QStringLiteral("Window Size: 900.0×640.0"); }));
    // No Ethernet rows off the panel.
    EXPECT_EQ(info->findChild<QWidget*>(QStringLiteral("debug-info-ethernet")), nullptr);
}

// The texts stand out from the grey box as it is rendered over the window.
TEST_F(DebugToolViewTest, InformationPanelTextsAreLegibleOnItsBox)
{
    DebugToolView* view = opened();
    ASSERT_NE(view, nullptr);
    clickIcon(view);
    auto* info = qobject_cast<DebugInfoBox*>(view->panel());
    ASSERT_NE(info, nullptr);
    QCoreApplication::processEvents();
    // Grabbed from the window and not from the box, so that a translucent box counts with what
    // shines through it. Widget coordinates serve as pixel coordinates below, which needs a device
    // pixel ratio of 1.
    const QImage shot = window->grab().toImage();
    for (QLabel* row : info->findChildren<QLabel*>()) {
        if (!row->isVisible())
            continue;
        const QRect area(row->mapTo(window.get(), QPoint()), row->size());
        // The ground is the colour most of the row shows; the text is the
        // pixel that stands out from it the most.
        QHash<QRgb, int> counts;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                ++counts[shot.pixel(x, y)];
        }
        QRgb ground = 0;
        int most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                ground = it.key();
            }
        }
        // Equal colours have the contrast 1, the lowest there is. The 4.5 below is what WCAG asks
        // of normal text at level AA; smoothed glyph edges fall short of the full colour, so only
        // the best pixel counts.
        double best = 1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            best = std::max(best, contrastRatio(it.key(), ground));
        EXPECT_GE(best, 4.5) << row->objectName().toStdString() << " " << row->text().toStdString() << " on #"
                             << QString::number(ground & 0xFFFFFF, 16).toStdString();
    }
}

// Needs no fixture: both functions are called on the class, without a box or a started
// application.
TEST(DebugInfoBoxText, DecimalsAndEthernetRows)
{
    EXPECT_EQ(DebugInfoBox::decimalText(1370), QStringLiteral("1370.0"));
    EXPECT_EQ(DebugInfoBox::decimalText(890.5), QStringLiteral("890.5"));
    EXPECT_EQ(DebugInfoBox::decimalText(0), QStringLiteral("0.0"));

    using Rows = QList<std::pair<QString, QString>>;
    // The mode is put in capitals and the number becomes text. Without a mode its row says
    // UNKNOWN, and the other two rows stay, with an empty value.
    EXPECT_EQ(DebugInfoBox::ethernetRows({{"mode", "static"}, {"ip", "10.0.0.5"}, {"prefixLength", 24}}),
        (Rows{{"IP Mode: ", "STATIC"}, {"IP Address: ", "10.0.0.5"}, {"Prefix Length: ", "24"}}));
    EXPECT_EQ(DebugInfoBox::ethernetRows({}), (Rows{{"IP Mode: ", "UNKNOWN"}, {"IP Address: ", ""}, {"Prefix Length: ", ""}}));
}

TEST_F(PanelDebugToolViewTest, InformationPanelAsksThePanelForItsEthernetState)
{
    // Has to be in place before the info panel opens and asks.
    device->ethernet = QVariantMap{{"mode", "dhcp"}, {"ip", "192.168.5.20"}, {"prefixLength", 24}};
    DebugToolView* view = opened();
    ASSERT_NE(view, nullptr);
    clickIcon(view);
    auto* info = qobject_cast<DebugInfoBox*>(view->panel());
    ASSERT_NE(info, nullptr);
    // The three Ethernet rows come on top of the usual 16 once the device has answered; they stand
    // right below the clock.
    ASSERT_TRUE(waitUntil([&] { return rowTextsOf(info).size() == 19; }));
    const QStringList rows = rowTextsOf(info);
    EXPECT_EQ(rows.mid(1, 3), (QStringList{"IP Mode: DHCP", "IP Address: 192.168.5.20", "Prefix Length: 24"}));
    const auto logged = findLogged(QStringLiteral("getEthernetInfo data:"), LogLevel::info);
    ASSERT_TRUE(logged);
    EXPECT_TRUE(logged->lines.first().contains(QStringLiteral("192.168.5.20")));

    // A device without an answer: no Ethernet rows.
    device->ethernet.reset();
    // Four clicks go over 3, 0 and 1 back to 2 and so build a new info box, which asks again; the
    // old pointer must not be used after them.
    clickIcon(view);
    clickIcon(view);
    clickIcon(view);
    clickIcon(view);
    info = qobject_cast<DebugInfoBox*>(view->panel());
    ASSERT_NE(info, nullptr);
    // Absence cannot be waited for, so a late answer gets 50 ms to show up.
    processEventsFor(50ms);
    EXPECT_EQ(rowTextsOf(info).size(), 16);
}

TEST_F(DebugToolViewTest, LogPanelReplaysTheLast200EventsThenFollows)
{
    for (int i = 1; i <= 250; ++i)
        Log::info(QStringLiteral("event %1.").arg(i));
    DebugToolView* view = opened();
    ASSERT_NE(view, nullptr);
    clickIcon(view);
    clickIcon(view);
    auto* log = qobject_cast<DebugLogBox*>(view->panel());
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->terminal()->size(), QSize(880, 500));
    ASSERT_TRUE(waitUntil([&] { return log->terminal()->toPlainText().contains(QStringLiteral("event 250.")); }));
    const QString replayed = log->terminal()->toPlainText();
    // The buffer's last 200 events, some of them logged after event 250.
    EXPECT_FALSE(replayed.contains(QStringLiteral("event 50.\n")));
    // If n events are logged after event 250, the oldest one kept is event 51 + n. So event 50 has
    // to be gone, while event 60 is still there as long as n is at most 9.
    EXPECT_TRUE(replayed.contains(QStringLiteral("event 60.\n")));
    // Each replayed event is a single line here, so the line ends count the events.
    EXPECT_EQ(replayed.count(QStringLiteral("\n")), 200);
    EXPECT_FALSE(replayed.contains(QLatin1Char('\x1b')));

    Log::info(QStringLiteral("live line."));
    Log::error(QStringLiteral("failed."), {.error = QStringLiteral("refused"), .stackTrace = QStringLiteral("#0 first\n#1 second")});
    // Read without a wait: unlike the replay, a live event must be in the terminal by the time the
    // log call returns.
    const QString shown = log->terminal()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("] live line.\n[E] [")));
    // The error follows the message on a line of its own, and the stack trace keeps its line
    // breaks.
    EXPECT_TRUE(shown.endsWith(QStringLiteral("] failed.\nERROR: refused\n#0 first\n#1 second\n"))) << shown.right(120).toStdString();

    // Away and back: replayed once more, without duplicates; the old panel's
    // subscriber went with it.
    for (int i = 0; i < 4; ++i)
        clickIcon(view);
    log = qobject_cast<DebugLogBox*>(view->panel());
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(waitUntil([&] { return log->terminal()->toPlainText().contains(QStringLiteral("live line.")); }));
    EXPECT_EQ(log->terminal()->toPlainText().count(QStringLiteral("live line.")), 1);
    EXPECT_EQ(log->terminal()->toPlainText().count(QStringLiteral("#0 first\n#1 second\n")), 1);
}

// The log scrolls with the thin bar of every list of the program, without
// arrow buttons: a bar no wider than the lists' own.
TEST_F(DebugToolViewTest, TheLogScrollsWithTheThinBarOfTheLists)
{
    // Enough lines to overflow the terminal's height of 500, so that there is a bar to measure.
    for (int i = 1; i <= 250; ++i)
        Log::info(QStringLiteral("event %1.").arg(i));
    DebugToolView* view = opened();
    ASSERT_NE(view, nullptr);
    clickIcon(view);
    clickIcon(view);
    auto* log = qobject_cast<DebugLogBox*>(view->panel());
    ASSERT_NE(log, nullptr);
    QScrollBar* bar = log->terminal()->verticalScrollBar();
    ASSERT_TRUE(waitUntil([bar] { return bar->isVisible() && bar->maximum() > 0; }));
    // A reference list with the thin bars. Its bar is forced on, as an empty list would show none,
    // and is measured by its size hint.
    QScrollArea list;
    ScrollArea::useThinBars(&list);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list.resize(200, 200);
    list.show();
    EXPECT_LE(bar->width(), list.verticalScrollBar()->sizeHint().width()) << "the log's bar is " << bar->width() << " px wide";
}

TEST_F(DebugToolViewTest, TheLivePanelShowsADevicesTextEscapedAndIsNotClearedByIt)
{
    // Logged first, so that there is text on the terminal which a clear sequence could wipe out.
    Log::info(QStringLiteral("before."));
    DebugToolView* view = opened();
    ASSERT_NE(view, nullptr);
    clickIcon(view);
    clickIcon(view);
    auto* log = qobject_cast<DebugLogBox*>(view->panel());
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(waitUntil([&] { return log->terminal()->toPlainText().contains(QStringLiteral("before.")); }));

    // One message that holds a line break, a header like that of an error, and the terminal
    // sequences for clearing the screen (ESC[2J) and for red (ESC[31m).
    Log::info(QStringLiteral("[Read] OK\n[E] [12:00:00.000000] FORGED LINE\x1b[2J\x1b[31mred"));
    const QString shown = log->terminal()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("] before.\n"))) << shown.toStdString();
    // Within a message the break appears as a backslash and an n, and ESC as \x1b, all on one
    // line. The breaks of a stack trace, by contrast, are kept, as the replay test shows.
    EXPECT_TRUE(shown.contains(QStringLiteral("[Read] OK\\n[E] [12:00:00.000000] FORGED LINE\\x1b[2J\\x1b[31mred\n"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("\n[E] [12:00:00.000000] FORGED")));
}

TEST_F(DebugToolViewTest, ToolBoxButtonsFollowTheRole)
{
    DebugToolView* view = opened();
    ASSERT_NE(view, nullptr);
    // Off the panel the two lock buttons are present but disabled; the others work.
    const std::pair<const char*, bool> expected[] = {
        {"debug-export-current-log", true},
        {"debug-export-all-logs", true},
        {"debug-open-logs-folder", true},
        {"debug-clean-all-logs", true},
        {"debug-reset-software", true},
        {"debug-unlock-app", false},
        {"debug-lock-app", false},
        {"debug-close", true},
    };
    QStringList texts;
    for (const auto& [key, enabled] : expected) {
        ButtonBase* button = toolButton(view, key);
        ASSERT_NE(button, nullptr) << key;
        EXPECT_EQ(button->isButtonEnabled(), enabled) << key;
        texts << button->text();
    }
    EXPECT_EQ(texts,
        (QStringList{"Export current log", "Export all logs", "Open logs folder", "Clean all logs", "Reset software", "unLock App", "Lock App",
            "Close this"}));
    // A disabled button does nothing.
    clickToolButton(view, "debug-unlock-app");
    EXPECT_FALSE(findLogged(QStringLiteral("changeLockStatus:unLockApp...")));
}

TEST_F(DebugToolViewTest, ToolBoxActionsRunFromTheirButtons)
{
    DebugToolView* view = opened();
    ASSERT_NE(view, nullptr);

    // Fixes the system, so that the expected command is xdg-open on whatever machine the test
    // runs.
    Platform::setOs(OperatingSystem::linux);
    clickToolButton(view, "debug-open-logs-folder");
    ASSERT_EQ(launcher->started.size(), 1u);
    EXPECT_EQ(launcher->started[0], (LaunchCommand{"xdg-open", {logsDir()}}));

    const QString target = tempPath(QStringLiteral("all.zip"));
    // The answer has to be in place before the click that makes the tool ask for a target.
    dialogs->answerSave(target);
    clickToolButton(view, "debug-export-all-logs");
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(target); }));

    // Clean all logs asks first; Cancel leaves the files.
    writeFile(logsDir() + QStringLiteral("/a.log"), "x");
    clickToolButton(view, "debug-clean-all-logs");
    EXPECT_EQ(dialogMessage(), DebugToolBox::cleanQuestion);
    clickDialog("dialog-cancel");
    EXPECT_TRUE(QFileInfo::exists(logsDir() + QStringLiteral("/a.log")));
    // Taken before the clean, which removes this file too. Afterwards logFilePath is asked again,
    // as the path may have changed.
    const QString before = *LogFactory::logFilePath();
    clickToolButton(view, "debug-clean-all-logs");
    clickDialog("dialog-ok");
    EXPECT_FALSE(QFileInfo::exists(logsDir() + QStringLiteral("/a.log")));
    EXPECT_FALSE(QFileInfo::exists(before));
    Log::info(QStringLiteral("still logging"));
    // Lines may still be in a buffer; without the flush the file could be read before they are
    // written.
    LogFactory::flush();
    EXPECT_TRUE(readFile(*LogFactory::logFilePath()).contains("still logging"));
}

TEST_F(DebugToolViewTest, ResetReturnsToTheStartInEditMode)
{
    // The config, the locked editing and the maximized window are each the opposite of the
    // expected end state, so the reset has something to undo.
    ASSERT_TRUE(runTask(state->setConfig(std::make_shared<TouchConfig>())));
    state->setEditable(false);
    window->showMaximized();
    DebugToolView* view = opened();
    ASSERT_NE(view, nullptr);
    clickToolButton(view, "debug-reset-software");
    EXPECT_EQ(dialogMessage(), DebugToolBox::resetQuestion);
    clickDialog("dialog-ok");
    // All three must hold together, as the window may be hidden for a while during the reset.
    ASSERT_TRUE(waitUntil([&] { return !state->debugToolOpened() && window->isVisible() && window->size() == QSize(1370, 890); }));
    EXPECT_EQ(state->config(), nullptr);
    EXPECT_TRUE(state->editable());
    EXPECT_FALSE(window->isMaximized());
    EXPECT_TRUE(waitUntil([&] { return tool() == nullptr; }));
}

TEST_F(PanelDebugToolViewTest, LockAndUnlockFromTheToolBox)
{
    device->lockOn = true;
    DebugToolView* view = opened();
    ASSERT_NE(view, nullptr);
    // The reverse of the designer's role: here the lock buttons work, while the folder and the
    // reset are off.
    EXPECT_FALSE(toolButton(view, "debug-open-logs-folder")->isButtonEnabled());
    EXPECT_FALSE(toolButton(view, "debug-reset-software")->isButtonEnabled());

    clickToolButton(view, "debug-unlock-app");
    // Waits for the device before locking again. Otherwise lockOn could still be true from the
    // start, and the last check would pass without any change.
    EXPECT_TRUE(waitUntil([&] { return !device->lockOn; }));
    clickToolButton(view, "debug-lock-app");
    EXPECT_TRUE(waitUntil([&] { return device->lockOn; }));
}

} // namespace
} // namespace panel::test
