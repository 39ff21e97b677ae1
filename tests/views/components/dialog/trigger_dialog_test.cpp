/*
 * Exercises the trigger dialog from its table of stored triggers to the editor page that slides in
 * over it, and back. Triggers are put into the shared configuration before the dialog opens; the
 * editor writes to that same configuration on submit, where the tests read the outcome.
 * Reachability checks go to a fake pinger that holds its answers, so a test decides when a row
 * moves on from its waiting state. Page changes, saves and checks complete later than the press
 * that starts them, hence the waits in between.
 */
#include "panel_app/domain/trigger/trigger.h"
#include "panel_app/views/components/dialog/show_trigger_dialog.h"
#include "panel_app/views/components/dialog/trigger_edit_page.h"
#include "panel_app/views/components/dialog/ui_trigger_dialog_content.h"
#include "panel_app/views/components/form/multiline_input.h"
#include "support/editor_buttons.h"
#include "support/fake_pinger.h"
#include "views/components/dialog/editor_dialog_test.h"

#include <QLineEdit>
#include <QTest>

#include "panel_app/platform/core/timings.h"

#include <QScrollArea>

namespace panel::test {
namespace {

using panel::detail::DeviceStatus;
using panel::detail::TriggerEditPage;

// By default a trigger gets one step that names no device, which is enough for the editor to open
// it with a filled row. Passing an empty list gives a trigger without rows.
std::shared_ptr<Trigger> makeTrigger(const QString& name, const QString& ip, int port, Protocol protocol = Protocol::udp,
    QList<TriggerDeviceCommand> steps = {TriggerDeviceCommand{.command = QStringLiteral("on")}})
{
    return std::make_shared<Trigger>(Trigger::Options{.name = name,
        .ip = ip,
        .port = port,
        .command = QStringLiteral("GO"),
        .protocol = protocol,
        .deviceCommandList = std::move(steps)});
}

// Adds a controllable pinger to the editor dialog fixture, plus helpers that reach the editor page
// and its rows through the topmost dialog.
class TriggerDialogTest : public EditorDialogTest {
protected:
    void SetUp() override
    {
        EditorDialogTest::SetUp();
        pinger = FakePinger::install();
        // Held checks stay running until a test releases their address, so the waiting state can
        // be observed and nothing depends on a real network.
        pinger->hold(true);
    }

    // Stored under the trigger's own uuid, the key by which the tests later find it again.
    void add(const std::shared_ptr<Trigger>& trigger) { config->triggers.insert(trigger->uuid, trigger); }

    UiTriggerDialogContent* open()
    {
        showTriggerDialog(state->config());
        settle();
        return top<UiTriggerDialogContent>(QStringLiteral("trigger-dialog"));
    }

    TriggerEditPage* page() const
    {
        // Looked up afresh on each call, since the editor page goes away when an edit ends. The
        // result is null while no trigger dialog or no editor is there.
        auto* dialogView = top<UiTriggerDialogContent>(QStringLiteral("trigger-dialog"));
        return dialogView ? qobject_cast<TriggerEditPage*>(dialogView->editorPage()) : nullptr;
    }

    void fill(const QString& name, const QString& port, const QString& address)
    {
        type(page()->nameText(), name);
        type(page()->commandText(), QStringLiteral("START"));
        type(page()->portText(), port);
        type(page()->addressText(), address);
        // Fills the rows that exist at the time of the call; a row added later starts without a
        // command and has to be typed into separately.
        for (int k = 0; k < page()->rowCount(); ++k)
            type(page()->rowCommand(k), QStringLiteral("power on"));
    }

    QString commandNote(int k) const
    {
        // As an empty note means a valid command, a missing row answers with a text that no note
        // check expects.
        auto* field = top<panel::detail::MultilineInput>(QStringLiteral("trigger-row-command-%1").arg(k));
        return field ? field->input()->noteText() : QStringLiteral("<no field>");
    }

    std::shared_ptr<FakePinger> pinger;
};

TEST_F(TriggerDialogTest, AnEmptyTableShowsItsTextAndAddsANewUdpTrigger)
{
    UiTriggerDialogContent* dialogView = open();
    ASSERT_NE(dialogView, nullptr);
    EXPECT_EQ(topText(QStringLiteral("dialog-title")), QStringLiteral("Trigger Management"));
    EXPECT_TRUE(top(QStringLiteral("trigger-table-empty"))->isVisible());

    press(QStringLiteral("trigger-add"));
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(dialogView->currentPage(), 1);
    // A new trigger: UDP, no login fields, one row that cannot be removed.
    EXPECT_EQ(page()->protocol(), Protocol::udp);
    EXPECT_EQ(top(QStringLiteral("trigger-username")), nullptr);
    EXPECT_EQ(page()->rowCount(), 1);
    EXPECT_FALSE(enabled(QStringLiteral("trigger-row-remove-0")));
    EXPECT_TRUE(enabled(QStringLiteral("trigger-row-add-0")));
    EXPECT_FALSE(submitButtonOf(page())->isButtonEnabled());

    // A name of blanks counts as filled; a row without a device does not hold Save.
    fill(QStringLiteral("   "), QStringLiteral("7001"), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(submitButtonOf(page())->isButtonEnabled());
    press(QStringLiteral("trigger-row-add-0"));
    press(QStringLiteral("trigger-row-add-1"));
    ASSERT_EQ(page()->rowCount(), 3);
    type(page()->rowCommand(1), QStringLiteral("input 2"));
    type(page()->rowCommand(2), QStringLiteral("input 3"));
    // The delay slider runs from 0 to 1 over 30 seconds, so 0.5 gives 15 and 1.0 gives 30.
    page()->onDelayIntervalChanged(0.5, 1);
    page()->onDelayIntervalChanged(1.0, 2);
    EXPECT_EQ(topText(QStringLiteral("trigger-row-delay-1")), QStringLiteral("15s"));
    // Removing the middle row keeps each remaining row's delay with its row.
    press(QStringLiteral("trigger-row-remove-1"));
    ASSERT_EQ(page()->rowCount(), 2);
    EXPECT_EQ(page()->rowDelay(0), 0);
    // The former third row has moved up to index 1 and brought its 30 seconds and its command
    // along. Delays left behind by index would show 15 here.
    EXPECT_EQ(page()->rowDelay(1), 30);
    EXPECT_EQ(page()->rowCommand(1)->text(), QStringLiteral("input 3"));

    press(QStringLiteral("editor-submit"));
    ASSERT_TRUE(waitUntil([&] { return config->triggers.size() == 1; }));
    const std::shared_ptr<Trigger> saved = config->triggers.begin()->second;
    EXPECT_EQ(config->triggers.begin()->first, saved->uuid);
    EXPECT_EQ(saved->name, QStringLiteral("   "));
    EXPECT_EQ(saved->command, QStringLiteral("START"));
    EXPECT_EQ(saved->ip, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(saved->port, 7001);
    EXPECT_EQ(saved->protocol, Protocol::udp);
    EXPECT_TRUE(saved->username.isEmpty());
    EXPECT_TRUE(saved->password.isEmpty());
    ASSERT_EQ(saved->deviceCommandList.size(), 2);
    // A row without a device is saved with an empty device text and is not dropped.
    EXPECT_EQ(saved->deviceCommandList[0].device, QString());
    EXPECT_EQ(saved->deviceCommandList[1].command, QStringLiteral("input 3"));
    EXPECT_EQ(saved->deviceCommandList[1].delayTime, 30);

    // Back on the table: the new row, checked at once.
    ASSERT_TRUE(waitUntil([&] { return dialogView->currentPage() == 0 && top(QStringLiteral("trigger-cell-address-0")); }));
    EXPECT_EQ(topText(QStringLiteral("trigger-cell-address-0")), QStringLiteral("127.0.0.1:7001"));
    // The check is held, so the row stays in its waiting state until the release below lets it
    // turn to online.
    ASSERT_TRUE(waitUntil([&] { return dialogView->status(saved->uuid) == DeviceStatus::ping; }));
    EXPECT_EQ(topText(QStringLiteral("trigger-cell-status-0")), QStringLiteral("Ping..."));
    pinger->release(QStringLiteral("127.0.0.1"), true);
    settle();
    EXPECT_EQ(topText(QStringLiteral("trigger-cell-status-0")), QStringLiteral("Online"));
    EXPECT_EQ(dialogView->runningPings(), 0);
}

// The table's rows lie on the dialog's grey, as its header does, and every
// part of a command row of the editor lies inside the dialog.
TEST_F(TriggerDialogTest, RowsLieOnTheDialogsGroundAndWithinItsWidth)
{
    add(makeTrigger(QStringLiteral("Doors"), QStringLiteral("127.0.0.5"), 6100));
    UiTriggerDialogContent* dialogView = open();
    ASSERT_NE(dialogView, nullptr);
    QWidget* rows = top(QStringLiteral("trigger-table-rows"));
    ASSERT_NE(rows, nullptr);
    const QImage shot = window->grab().toImage();
    // Five pixels above the lower edge of the rows' area, halfway across: with a single trigger in
    // the table this point shows the ground beneath the row.
    const QPoint belowRows = rows->mapTo(window.get(), QPoint(rows->width() / 2, rows->height() - 5));
    EXPECT_EQ(shot.pixelColor(belowRows).rgb(), QColor(0x42, 0x42, 0x42).rgb()) << qPrintable(shot.pixelColor(belowRows).name());

    press(QStringLiteral("trigger-add"));
    ASSERT_NE(page(), nullptr);
    QWidget* desc = top(QStringLiteral("trigger-row-desc-0"));
    ASSERT_NE(desc, nullptr);
    QScrollArea* body = nullptr;
    // Climbs from the description field to the nearest scroll area around it, whose viewport is
    // the part of the page that can be seen.
    for (QWidget* up = desc->parentWidget(); up && !body; up = up->parentWidget())
        body = qobject_cast<QScrollArea*>(up);
    ASSERT_NE(body, nullptr);
    // Both rectangles are mapped to window coordinates, as they come from different parents and
    // could not be compared otherwise.
    const QRect shown(body->viewport()->mapTo(window.get(), QPoint()), body->viewport()->size());
    const QRect field(desc->mapTo(window.get(), QPoint()), desc->size());
    EXPECT_TRUE(shown.contains(field)) << field.right() << " beyond " << shown.right();
}

// The editor slides in over 200 ms, from the right, as the table slides out.
TEST_F(TriggerDialogTest, TheEditorSlidesInFromTheRight)
{
    // The scale is set before the dialog opens, so that the slide runs at its full length and a
    // position in between can be caught.
    Timings timings = Timings::current();
    timings.animationScale = 1;
    Timings::set(timings);
    UiTriggerDialogContent* dialogView = open();
    ASSERT_NE(dialogView, nullptr);
    QWidget* holder = top(QStringLiteral("trigger-editor-holder"));
    ASSERT_NE(holder, nullptr);
    // The holder travels from this x, just outside its parent on the right, down to 0.
    const int width = holder->parentWidget()->width();
    press(QStringLiteral("trigger-add"));
    // Both ends are excluded and the limit of 180 ms is shorter than the slide, so an editor that
    // jumps straight into place fails here.
    ASSERT_TRUE(waitUntil([&] { return holder->x() > 0 && holder->x() < width; }, std::chrono::milliseconds(180))) << "part way in";
    ASSERT_TRUE(waitUntil([&] { return holder->x() == 0; }, std::chrono::milliseconds(1000)));
}

TEST_F(TriggerDialogTest, APortThatAnyOtherTriggerUsesIsOccupied)
{
    // Whatever its protocol and address.
    add(makeTrigger(QStringLiteral("Doorbell"), QStringLiteral("127.0.0.9"), 6100, Protocol::telnet));
    open();
    press(QStringLiteral("trigger-add"));
    // Protocol and address both differ from the stored trigger's, which leaves the port as the
    // sole clash.
    fill(QStringLiteral("Lights"), QStringLiteral("6100"), QStringLiteral("127.0.0.2"));
    press(QStringLiteral("editor-submit"));
    ASSERT_TRUE(waitUntil([&] { return !shownToast().isEmpty(); }));
    EXPECT_EQ(shownToast(), QStringLiteral("Error: Port is occupied"));
    // Nothing saved, the form keeps what was typed.
    EXPECT_EQ(config->triggers.size(), 1);
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->nameText()->text(), QStringLiteral("Lights"));

    // The form is still open after the refusal, so changing the port and submitting again is
    // enough to save.
    type(page()->portText(), QStringLiteral("6101"));
    press(QStringLiteral("editor-submit"));
    EXPECT_TRUE(waitUntil([&] { return config->triggers.size() == 2; }));
}

TEST_F(TriggerDialogTest, AnEditCopiesIntoTheRecordAndKeepsItsOwnPort)
{
    QList<TriggerDeviceCommand> steps{{.command = QStringLiteral("a"), .delayTime = 2}};
    std::shared_ptr<Trigger> first = makeTrigger(QStringLiteral("First"), QStringLiteral("127.0.0.3"), 6200, Protocol::telnet, steps);
    first->username = QStringLiteral("admin");
    first->password = QStringLiteral("s3cret");
    std::shared_ptr<Trigger> second = makeTrigger(QStringLiteral("Second"), QStringLiteral("127.0.0.4"), 6201);
    add(first);
    add(second);
    const QString uuid = first->uuid;
    UiTriggerDialogContent* dialogView = open();
    // One check starts for each trigger. Only the first is released; the second stays held, so
    // later steps count the started checks and not the running ones.
    ASSERT_TRUE(waitUntil([&] { return pinger->started().size() == 2; }));
    pinger->release(QStringLiteral("127.0.0.3"), false);
    settle();
    EXPECT_EQ(topText(QStringLiteral("trigger-cell-status-0")), QStringLiteral("Offline"));

    press(QStringLiteral("trigger-edit-0"));
    ASSERT_NE(page(), nullptr);
    // A Telnet trigger shows its login, the password masked.
    EXPECT_EQ(page()->protocol(), Protocol::telnet);
    auto* password = top<UiInput>(QStringLiteral("trigger-password"));
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit*>(password->field())->echoMode(), QLineEdit::Password);
    EXPECT_EQ(page()->passwordText()->text(), QStringLiteral("s3cret"));
    EXPECT_EQ(page()->portText()->text(), QStringLiteral("6200"));
    EXPECT_EQ(page()->rowDelay(0), 2);

    // Its own, unchanged port is no conflict; a change of the port alone starts no check.
    type(page()->nameText(), QStringLiteral("Renamed"));
    type(page()->passwordText(), QStringLiteral("n3w"));
    // Taken just before submitting, so that a check started by the save would show up as a higher
    // count.
    const qsizetype runsBefore = pinger->started().size();
    press(QStringLiteral("editor-submit"));
    ASSERT_TRUE(waitUntil([&] { return first->name == QStringLiteral("Renamed"); }));
    // The edit goes into the existing object, so whoever holds the trigger sees the new values,
    // and its uuid and place in the order stay the same.
    EXPECT_EQ(config->triggers.find(uuid)->get(), first.get());
    EXPECT_EQ(first->uuid, uuid);
    EXPECT_EQ(first->password, QStringLiteral("n3w"));
    EXPECT_EQ(first->username, QStringLiteral("admin"));
    EXPECT_EQ(first->port, 6200);
    EXPECT_EQ(config->triggers.keys(), (QStringList{uuid, second->uuid}));
    ASSERT_TRUE(waitUntil([&] { return dialogView->currentPage() == 0 && top(QStringLiteral("trigger-cell-name-0")); }));
    EXPECT_EQ(top<QLabel>(QStringLiteral("trigger-cell-name-0"))->toolTip(), QStringLiteral("Renamed"));
    // The address did not change, so the earlier result is kept in the table and no check is
    // repeated.
    EXPECT_EQ(topText(QStringLiteral("trigger-cell-status-0")), QStringLiteral("Offline"));
    EXPECT_EQ(pinger->started().size(), runsBefore);

    // A new address is checked again.
    press(QStringLiteral("trigger-edit-0"));
    type(page()->addressText(), QStringLiteral("127.0.0.5"));
    press(QStringLiteral("editor-submit"));
    // The status was offline until now, so the return to waiting shows that the save itself
    // started a new check.
    ASSERT_TRUE(waitUntil([&] { return dialogView->status(uuid) == DeviceStatus::ping; }));
    EXPECT_EQ(pinger->started().last(), QStringLiteral("127.0.0.5"));
}

TEST_F(TriggerDialogTest, CancelChangesNothing)
{
    std::shared_ptr<Trigger> trigger = makeTrigger(QStringLiteral("Kept"), QStringLiteral("127.0.0.6"), 6300);
    add(trigger);
    UiTriggerDialogContent* dialogView = open();
    press(QStringLiteral("trigger-edit-0"));
    type(page()->nameText(), QStringLiteral("Changed"));
    press(QStringLiteral("editor-cancel"));
    // Waits for the editor to be gone as well as for the table, because otherwise the next step
    // could still reach the old page.
    ASSERT_TRUE(waitUntil([&] { return dialogView->currentPage() == 0 && !dialogView->editorPage(); }));
    EXPECT_EQ(trigger->name, QStringLiteral("Kept"));

    press(QStringLiteral("trigger-add"));
    press(QStringLiteral("editor-cancel"));
    ASSERT_TRUE(waitUntil([&] { return dialogView->currentPage() == 0 && !dialogView->editorPage(); }));
    // Cancelling a new trigger leaves no half-made entry behind; the count is still that of the
    // stored one.
    EXPECT_EQ(config->triggers.size(), 1);
}

TEST_F(TriggerDialogTest, DeleteAsksFirstAndALateAnswerChangesNothing)
{
    std::shared_ptr<Trigger> doomed = makeTrigger(QStringLiteral("Doomed"), QStringLiteral("127.0.0.7"), 6400);
    add(doomed);
    // The second trigger's address cannot be checked, so just one of the two starts a ping.
    add(makeTrigger(QStringLiteral("Stays"), QStringLiteral("bad address"), 6401));
    UiTriggerDialogContent* dialogView = open();
    ASSERT_TRUE(waitUntil([&] { return dialogView->runningPings() == 1; }));
    // An invalid address is not checked.
    EXPECT_EQ(topText(QStringLiteral("trigger-cell-status-1")), QStringLiteral("Invalid"));

    press(QStringLiteral("trigger-delete-0"));
    EXPECT_EQ(topText(QStringLiteral("trigger-delete-text")), QStringLiteral("Are you sure to delete this trigger?\n"));
    press(QStringLiteral("trigger-delete-no"));
    // Answering no takes the question away and leaves both triggers in place.
    EXPECT_EQ(top(QStringLiteral("trigger-delete-confirmation")), nullptr);
    EXPECT_EQ(config->triggers.size(), 2);

    press(QStringLiteral("trigger-delete-0"));
    press(QStringLiteral("trigger-delete-yes"));
    // Read without waiting: the trigger is out of the configuration as soon as yes has been
    // pressed.
    EXPECT_EQ(config->triggers.size(), 1);
    EXPECT_FALSE(config->triggers.contains(doomed->uuid));
    // This answer belongs to a trigger that no longer exists. It must not bring a status back, and
    // a uuid the dialog does not know reads as invalid.
    pinger->release(QStringLiteral("127.0.0.7"), true);
    settle();
    EXPECT_EQ(dialogView->status(doomed->uuid), DeviceStatus::invalid);
    EXPECT_EQ(dialogView->runningPings(), 0);
    EXPECT_EQ(topText(QStringLiteral("trigger-cell-name-0")), QStringLiteral("Stays"));
}

TEST_F(TriggerDialogTest, ClosingTheDialogStopsEveryCheck)
{
    add(makeTrigger(QStringLiteral("A"), QStringLiteral("127.0.0.8"), 6500));
    open();
    ASSERT_TRUE(waitUntil([&] { return pinger->started().size() == 1; }));
    press(QStringLiteral("dialog-close"));
    ASSERT_TRUE(waitUntil([&] { return openDialogs() == 0; }));
    settle();
    // The held check was never answered, so a count of zero means that closing the dialog ended
    // it.
    EXPECT_EQ(pinger->running(), 0);
}

TEST_F(TriggerDialogTest, AStoredTriggerWithoutStepsCanGetARow)
{
    // The explicit empty list overrides the default step, which gives the editor a trigger with no
    // rows at all.
    add(makeTrigger(QStringLiteral("Bare"), QStringLiteral("127.0.0.1"), 6600, Protocol::udp, {}));
    open();
    press(QStringLiteral("trigger-edit-0"));
    ASSERT_EQ(page()->rowCount(), 0);
    // Name, command, port and address come filled from the stored trigger, so the missing row
    // alone holds Save.
    EXPECT_FALSE(submitButtonOf(page())->isButtonEnabled());
    press(QStringLiteral("trigger-row-add-first"));
    ASSERT_EQ(page()->rowCount(), 1);
    // This button exists only while there are no rows; from then on each row has an add button of
    // its own.
    EXPECT_EQ(top(QStringLiteral("trigger-row-add-first")), nullptr);
    type(page()->rowCommand(0), QStringLiteral("x"));
    EXPECT_TRUE(submitButtonOf(page())->isButtonEnabled());
}

TEST_F(TriggerDialogTest, AtMostFiveRows)
{
    open();
    press(QStringLiteral("trigger-add"));
    // A new trigger starts with one row and each press uses the add button of the last one, so
    // four presses give 1 + 4 = 5 rows.
    for (int k = 0; k < 4; ++k)
        press(QStringLiteral("trigger-row-add-%1").arg(k));
    ASSERT_EQ(page()->rowCount(), TriggerEditPage::maxRows);
    for (int k = 0; k < TriggerEditPage::maxRows; ++k) {
        // At the limit no row can add another, but with more than one row present each can be
        // removed.
        EXPECT_FALSE(enabled(QStringLiteral("trigger-row-add-%1").arg(k)));
        EXPECT_TRUE(enabled(QStringLiteral("trigger-row-remove-%1").arg(k)));
    }
}

TEST_F(TriggerDialogTest, StoredAddressesThatDoNotSplitOpenEmpty)
{
    struct Case {
        QString ip;
        int port;
        QString address;
        QString portText;
    };
    // An address that contains colons cannot be told from the port behind its own colon. Both
    // fields then open empty, even though the port 7000 would be usable by itself.
    const QList<Case> cases{
        {QStringLiteral("10.0.0.1"), 7000, QStringLiteral("10.0.0.1"), QStringLiteral("7000")},
        {QStringLiteral("fe80::1"), 7000, QString(), QString()},
        {QStringLiteral("a:b"), 7000, QString(), QString()},
    };
    for (const Case& c : cases) {
        // The page is built directly on the stack, without a dialog around it, and is destroyed at
        // the end of each turn.
        TriggerEditPage form(config, makeTrigger(QStringLiteral("T"), c.ip, c.port), {});
        EXPECT_EQ(form.addressText()->text(), c.address) << c.ip.toStdString();
        EXPECT_EQ(form.portText()->text(), c.portText) << c.ip.toStdString();
    }
}

TEST_F(TriggerDialogTest, ARowTakesItsDeviceAndItsFormat)
{
    TouchDevice hex(TouchDevice::Options{.name = QStringLiteral("Matrix"),
        .ip = QStringLiteral("127.0.0.1"),
        .port = 23,
        .protocol = Protocol::tcp,
        .commandFormat = CommandFormat::hex});
    config->devices.insert(hex.uuid, hex);
    // The first step names a stored hex device but carries a command that is no hex. The second
    // names a device the configuration does not have.
    add(makeTrigger(QStringLiteral("T"), QStringLiteral("127.0.0.1"), 6700, Protocol::udp,
        {TriggerDeviceCommand{.device = hex.uuid, .command = QStringLiteral("zz")},
            TriggerDeviceCommand{.device = QStringLiteral("gone"), .command = QStringLiteral("x")}}));
    open();
    press(QStringLiteral("trigger-edit-0"));
    ASSERT_EQ(page()->rowCount(), 2);
    ASSERT_TRUE(page()->rowDevice(0).has_value());
    EXPECT_EQ(page()->rowDevice(0)->uuid, hex.uuid);
    // An unknown device leaves the row without one, so its command is not held to any device's
    // format and the row does not block Save.
    EXPECT_FALSE(page()->rowDevice(1).has_value());
    // A hex device's command must be hex.
    ASSERT_TRUE(waitUntil([&] { return !submitButtonOf(page())->isButtonEnabled(); }));
    EXPECT_EQ(commandNote(0), QStringLiteral("Invalid hex string."));
    // Hex bytes may be separated by blanks, and correcting this one row is enough to enable Save
    // again.
    type(page()->rowCommand(0), QStringLiteral("0A 0B"));
    EXPECT_TRUE(submitButtonOf(page())->isButtonEnabled());

    // A row given a device later is checked against its format.
    page()->onDeviceChanged(hex, 1);
    settle();
    EXPECT_EQ(commandNote(1), QStringLiteral("Invalid hex string."));
    EXPECT_FALSE(submitButtonOf(page())->isButtonEnabled());
}

} // namespace
} // namespace panel::test
