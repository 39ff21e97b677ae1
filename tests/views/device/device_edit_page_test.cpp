/*
 * Checks the page that creates or edits one device, from its first values to the record it hands
 * back. The tests place the page alone, and its callback puts the record into result; the last one
 * goes through the dialog, where the record ends up in config->devices. Fields are reached with
 * field() and loginField(), the radios with chooseTelnetMode() and the submit button with save(),
 * all through m_page, which the dialog test points at the dialog's own page. Protocol changes are
 * made by calling onProtocolChanged() on the page, not by a click.
 */
#include "views/device/device_dialog_test.h"

#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/views/components/form/address_input.h"
#include "panel_app/views/components/form/name_input.h"
#include "panel_app/views/components/form/port_input.h"
#include "panel_app/views/components/form/radio_button.h"
#include "panel_app/views/components/form/radio_row_selector.h"
#include "panel_app/views/device/device_edit_page.h"
#include "panel_app/views/device/two_page_view.h"
#include "support/screen_audit.h"

namespace panel::test {
namespace {

using panel::detail::DeviceEditPage;

// The page on its own in the window, handing its result to the test.
class DeviceEditPageTest : public DeviceDialogTest {
protected:
    DeviceEditPage* place(std::optional<QString> uuid)
    {
        // No uuid means a new device, a uuid an existing one in config. The callback runs when the
        // page is left: with a record after a save, with nothing after Cancel. place() leaves
        // backs and result as they are and does not delete an earlier page.
        m_page = new DeviceEditPage(config, std::move(uuid), [this](std::optional<TouchDevice> record) {
            ++backs;
            result = std::move(record);
        });
        m_page->setParent(content);
        // All of it in the window: what a click reaches is what shows.
        m_page->resize(600, content->height());
        m_page->show();
        settle();
        settle();
        return m_page;
    }
    UiInput* field(const char* name) const
    {
        const QString k = QString::fromLatin1(name);
        // The name, address and port inputs are wrappers that carry the object name, with the
        // UiInput to type into inside. Each type is tried in turn; a plain UiInput of that name
        // comes last.
        if (auto* n = key<panel::detail::NameInput>(m_page, k))
            return n->input();
        if (auto* a = key<panel::detail::AddressInput>(m_page, k))
            return a->input();
        if (auto* p = key<panel::detail::PortInput>(m_page, k))
            return p->input();
        return key<UiInput>(m_page, k);
    }
    bool saveEnabled() const { return key<ButtonBase>(m_page, QStringLiteral("editor-submit"))->isButtonEnabled(); }
    bool save() { return press(m_page, QStringLiteral("editor-submit")); }
    // The index is the radio's place: 0 normal, 1 custom, 2 no echo. The last one gives
    // DeviceTelnetMode::echo, so the value's name reads the other way round. The assert returns
    // from this helper only, and the test itself goes on after a failure.
    void chooseTelnetMode(int index)
    {
        auto* selector = shown<panel::detail::DeviceTelnetModeSelector>();
        ASSERT_NE(selector, nullptr);
        selector->radios()[index]->click();
        settle();
        settle();
    }
    // The selectors share one meta-object, so they are told apart by their C++ type.
    template<typename T>
    T* shown() const
    {
        for (auto* selector : m_page->findChildren<panel::detail::RadioRowSelector*>()) {
            // isVisibleTo() asks whether the selector would show along with the page, so one that
            // is hidden within it does not count, whether or not the window itself is on screen.
            if (auto* typed = dynamic_cast<T*>(selector); typed && selector->isVisibleTo(m_page))
                return typed;
        }
        return nullptr;
    }
    bool echoChoiceShown() const { return shown<panel::detail::DeviceTelnetEchoModeSelector>() != nullptr; }
    // A real click at the centre of a login row's icon as the window shows
    // it: false when the icon is missing or something else lies there.
    bool clickIcon(int row, const QString& name)
    {
        auto* button = key<ButtonBase>(loginRow(row), name);
        if (!button || !button->isButtonEnabled())
            return false;
        // Scrolling comes first: centre is in window coordinates and would be out of date after
        // it.
        scrollIntoView(button);
        const QPoint centre = centreInWindow(button);
        QWidget* hit = window->childAt(centre);
        // childAt() gives the innermost widget, which may be a child of the button; that counts as
        // the button too.
        if (hit != button && !button->isAncestorOf(hit)) {
            ADD_FAILURE() << name.toStdString() << " of row " << row << " is not what a click at its centre reaches";
            return false;
        }
        // Unlike press(), this click goes to a point of the window, so it lands on what a user
        // would hit.
        clickInWindow(centre);
        settle();
        settle();
        return true;
    }
    QWidget* loginRow(int k) const { return key(m_page, QStringLiteral("device-login-row-%1").arg(k)); }
    UiInput* loginField(int k, const char* name) const { return key<UiInput>(loginRow(k), QString::fromLatin1(name)); }

    DeviceEditPage* m_page = nullptr;
    int backs = 0;
    // The last record handed back; a Cancel after a save empties it again.
    std::optional<TouchDevice> result;
};

TEST_F(DeviceEditPageTest, ANewDeviceStartsWithTheDefaultsAndNeedsAnAddressAndAPort)
{
    runTask(state->setConfig(config));
    place(std::nullopt);
    EXPECT_EQ(field("device-name-input")->controller()->text(), QStringLiteral("New device"));
    EXPECT_EQ(m_page->category(), DeviceCategory::other);
    EXPECT_EQ(m_page->protocol(), Protocol::telnet);
    EXPECT_EQ(m_page->telnetMode(), DeviceTelnetMode::normal);
    EXPECT_EQ(m_page->telnetEchoMode(), DeviceTelnetEchoMode::accept);
    EXPECT_TRUE(echoChoiceShown());
    EXPECT_FALSE(saveEnabled());
    EXPECT_EQ(field("device-address-input")->noteText(), QStringLiteral("Required."));

    // 300 is above the 255 that a part of an IPv4 address can hold, and 70000 is above the highest
    // port, 65535. The address is now filled in, so its note turns from required to invalid.
    type(field("device-address-input"), QStringLiteral("10.0.0.300"));
    type(field("device-port-input"), QStringLiteral("70000"));
    EXPECT_EQ(field("device-address-input")->noteText(), QStringLiteral("Invalid address format."));
    EXPECT_EQ(field("device-port-input")->noteText(), QStringLiteral("Invalid port format."));
    EXPECT_FALSE(saveEnabled());
    type(field("device-address-input"), QStringLiteral("127.0.0.1"));
    type(field("device-port-input"), QStringLiteral("2323"));
    EXPECT_TRUE(saveEnabled());
    type(field("device-username"), QStringLiteral("admin"));
    type(field("device-password"), QStringLiteral("secret"));
    ASSERT_TRUE(save());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->name, QStringLiteral("New device"));
    EXPECT_EQ(result->ip, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(result->port, 2323);
    EXPECT_EQ(result->username, QStringLiteral("admin"));
    EXPECT_EQ(result->password, QStringLiteral("secret"));
    EXPECT_EQ(result->commandFormat, CommandFormat::ascii);
    EXPECT_TRUE(result->presetCommands.isEmpty());
    EXPECT_EQ(result->survivalInterval, 5);
    // The log line of the save names no secret.
    ASSERT_NE(LogFactory::memoryOutput(), nullptr);
    // Without this flag the loop would pass when no save was logged at all. The lines of an event
    // are joined, so a password on any of them is found.
    bool logged = false;
    for (const OutputEvent& event : LogFactory::memoryOutput()->events()) {
        const QString text = event.lines.join(QLatin1Char('\n'));
        if (text.contains(QStringLiteral("onSave:"))) {
            logged = true;
            EXPECT_FALSE(text.contains(QStringLiteral("secret")));
        }
    }
    EXPECT_TRUE(logged);
}

TEST_F(DeviceEditPageTest, AnExistingAddressOpensSplitOnlyWhenItReadsBack)
{
    struct Case {
        const char* ip;
        int port;
        const char* address;
        const char* portText;
    };
    for (const Case& c :
        {Case{"127.0.0.1", 23, "127.0.0.1", "23"}, Case{"", 23, "", "23"}, Case{"1.2.3.4:5", 23, "", ""}, Case{"127.0.0.1", -1, "127.0.0.1", "-1"}}) {
        SCOPED_TRACE(c.ip);
        TouchDevice d = device(QStringLiteral("Projector"), QString::fromLatin1(c.ip), 23, Protocol::tcp);
        // Set after construction, so -1 reaches the record without going through the constructor.
        d.port = c.port;
        const QString uuid = add(d);
        place(uuid);
        EXPECT_EQ(field("device-address-input")->controller()->text(), QString::fromLatin1(c.address));
        EXPECT_EQ(field("device-port-input")->controller()->text(), QString::fromLatin1(c.portText));
        delete m_page;
    }
}

TEST_F(DeviceEditPageTest, NoEchoDropsTheEchoChoiceAndTheLogin)
{
    TouchDevice d = device(QStringLiteral("Projector"), QStringLiteral("127.0.0.1"));
    d.username = QStringLiteral("admin");
    d.password = QStringLiteral("secret");
    const QString uuid = add(d);
    place(uuid);
    chooseTelnetMode(2);
    EXPECT_EQ(m_page->telnetMode(), DeviceTelnetMode::echo);
    EXPECT_FALSE(echoChoiceShown());
    auto* username = key(m_page, QStringLiteral("device-username"));
    EXPECT_TRUE(!username || !username->isVisibleTo(m_page));
    ASSERT_TRUE(save());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->telnetMode, DeviceTelnetMode::echo);
    // The choice changes the saved record, not just the display: the echo mode becomes ignore, and
    // the login that the device had before is dropped.
    EXPECT_EQ(result->telnetEchoMode, DeviceTelnetEchoMode::ignore);
    EXPECT_TRUE(result->username.isEmpty());
    EXPECT_TRUE(result->password.isEmpty());
    // The record comes back under a new uuid, so a caller that wants to replace the edited device
    // has to remember the old one.
    EXPECT_NE(result->uuid, uuid);

    // Back to another type: the echo choice returns as "Accept".
    place(uuid);
    // Switching to no echo and on to custom must not leave the ignore of the middle step behind.
    chooseTelnetMode(2);
    chooseTelnetMode(1);
    EXPECT_TRUE(echoChoiceShown());
    EXPECT_EQ(m_page->telnetEchoMode(), DeviceTelnetEchoMode::accept);
}

TEST_F(DeviceEditPageTest, ACustomLoginKeepsItsRowsInOrder)
{
    const QString uuid = add(device(QStringLiteral("Switcher"), QStringLiteral("127.0.0.1")));
    place(uuid);
    chooseTelnetMode(1);
    EXPECT_EQ(m_page->loginRowCount(), 1);
    EXPECT_FALSE(saveEnabled());
    // One row: no delete; the add sits on the last row only.
    EXPECT_EQ(key(loginRow(0), QStringLiteral("device-login-remove")), nullptr);
    // The first click makes rows 0 and 1 and moves the add icon to row 1, which is why the second
    // click goes there.
    ASSERT_TRUE(clickIcon(0, QStringLiteral("device-login-add")));
    ASSERT_TRUE(clickIcon(1, QStringLiteral("device-login-add")));
    ASSERT_EQ(m_page->loginRowCount(), 3);
    EXPECT_EQ(key(loginRow(0), QStringLiteral("device-login-add")), nullptr);
    EXPECT_NE(key(loginRow(0), QStringLiteral("device-login-remove")), nullptr);
    for (int k = 0; k < 3; ++k) {
        type(loginField(k, "device-login-user-echo"), QStringLiteral("user%1:").arg(k));
        type(loginField(k, "device-login-user-value"), QStringLiteral("u%1").arg(k));
        type(loginField(k, "device-login-password-echo"), QStringLiteral("pass%1:").arg(k));
        type(loginField(k, "device-login-password-value"), QStringLiteral("p%1").arg(k));
    }
    // Adding after row 1 of three puts the new row second.
    m_page->onItemAdd(0);
    settle();
    settle();
    ASSERT_EQ(m_page->loginRowCount(), 4);
    EXPECT_TRUE(loginField(1, "device-login-user-echo")->controller()->text().isEmpty());
    EXPECT_EQ(loginField(2, "device-login-user-echo")->controller()->text(), QStringLiteral("user1:"));
    EXPECT_FALSE(saveEnabled());
    ASSERT_TRUE(clickIcon(1, QStringLiteral("device-login-remove")));
    settle();
    type(field("device-successful-echo"), QStringLiteral("Welcome"));
    type(field("device-unsuccessful-echo"), QStringLiteral("Denied"));
    EXPECT_TRUE(saveEnabled());
    ASSERT_TRUE(save());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->telnetMode, DeviceTelnetMode::custom);
    EXPECT_EQ(result->successfulEcho, QStringLiteral("Welcome"));
    EXPECT_EQ(result->unSuccessfulEcho, QStringLiteral("Denied"));
    // User names and passwords go into two maps, keyed by the prompt they answer and kept in row
    // order.
    EXPECT_EQ(result->telnetUserNameMap.keys(), (QStringList{"user0:", "user1:", "user2:"}));
    EXPECT_EQ(*result->telnetPasswordMap.find(QStringLiteral("pass2:")), QStringLiteral("p2"));

    // Opened again, the record shows one row per user-name step.
    TouchDevice* record = config->devices.find(uuid);
    // The stored record gets three user-name steps but one password step. The row count follows
    // the user names, and the passwords are paired by position: row 0 gets "pass:", row 2 stays
    // blank.
    record->telnetMode = DeviceTelnetMode::custom;
    record->telnetUserNameMap = result->telnetUserNameMap;
    record->telnetPasswordMap.clear();
    record->telnetPasswordMap.insert(QStringLiteral("pass:"), QStringLiteral("p"));
    place(uuid);
    EXPECT_EQ(m_page->loginRowCount(), 3);
    EXPECT_EQ(loginField(0, "device-login-password-echo")->controller()->text(), QStringLiteral("pass:"));
    EXPECT_TRUE(loginField(2, "device-login-password-echo")->controller()->text().isEmpty());
}

TEST_F(DeviceEditPageTest, LeavingTelnetForgetsTheHiddenRequiredFields)
{
    const QString uuid = add(device(QStringLiteral("Switcher"), QStringLiteral("127.0.0.1")));
    place(uuid);
    chooseTelnetMode(1);
    EXPECT_FALSE(saveEnabled());
    m_page->onProtocolChanged(Protocol::tcp);
    settle();
    // The blank custom fields blocked the save a moment ago; once Telnet is left they must no
    // longer count.
    EXPECT_TRUE(saveEnabled());
    // findChild() finds hidden widgets as well, so null means the inputs are gone and not merely
    // out of sight. The telnet block itself stays.
    EXPECT_EQ(key(m_page, QStringLiteral("device-telnet"))->findChild<UiInput*>(), nullptr);
    ASSERT_TRUE(save());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->protocol, Protocol::tcp);
    // The custom type chosen before does not survive: the TCP record carries the default telnet
    // values.
    EXPECT_EQ(result->telnetMode, DeviceTelnetMode::normal);
    EXPECT_EQ(result->telnetEchoMode, DeviceTelnetEchoMode::accept);
    EXPECT_TRUE(result->telnetUserNameMap.isEmpty());
    EXPECT_TRUE(result->telnetPasswordMap.isEmpty());
    EXPECT_TRUE(result->username.isEmpty());
    EXPECT_EQ(result->port, 23);
}

TEST_F(DeviceEditPageTest, CancelHandsBackNothingAndChangesNothing)
{
    const QString uuid = add(device(QStringLiteral("Projector"), QStringLiteral("127.0.0.1")));
    const TouchDevice before = *config->devices.find(uuid);
    place(uuid);
    type(field("device-name-input"), QStringLiteral("Other"));
    m_page->onProtocolChanged(Protocol::udp);
    ASSERT_TRUE(press(m_page, QStringLiteral("editor-cancel")));
    // The callback did run, once, but without a record.
    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(result);
    EXPECT_EQ(*config->devices.find(uuid), before);
}

TEST_F(DeviceEditPageTest, AHexDeviceSavedWithTelnetTurnsAscii)
{
    struct Case {
        Protocol protocol;
        CommandFormat format;
        const char* preset;
        const char* command;
        const char* query;
    };
    // The TCP round is the control, where nothing converts. In the Telnet round hex turns into
    // ASCII: 48 49 into HI, 4F 4E into ON and 3F into a question mark.
    for (const Case& c :
        {Case{Protocol::tcp, CommandFormat::hex, "48 49", "4F 4E", "3F"}, Case{Protocol::telnet, CommandFormat::hex, "HI", "ON", "?"}}) {
        SCOPED_TRACE(static_cast<int>(c.protocol));
        // Devices pile up over the rounds under their own uuids; the pages are cleared so that
        // only this round's buttons are in config.
        config->pages.clear();
        TouchDevice d = device(QStringLiteral("Matrix"), QStringLiteral("127.0.0.1"), 4998, Protocol::tcp);
        d.commandFormat = CommandFormat::hex;
        d.presetCommands.insert(QStringLiteral("Hi"), QStringLiteral("48 49"));
        // "zz" is not hex, so converting it gives an empty command; the preset itself stays under
        // its name.
        d.presetCommands.insert(QStringLiteral("Bad"), QStringLiteral("zz"));
        const QString uuid = add(d);
        const QString other = add(device(QStringLiteral("Other"), QStringLiteral("127.0.0.2")));
        // commands runs parallel to devices, and both entries hold the same text: the one for uuid
        // must change, the one for other must not.
        auto setOnly = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.devices = {uuid, other},
            .commands = {"4F 4E", "4F 4E"},
            .delayTimes = {0, 0},
            .pressDevices = {uuid},
            .pressCommands = {"50"},
            .releaseCommands = {"51"}});
        auto getOnly = std::make_shared<GetOnlyTouchButton>(GetOnlyTouchButton::Options{.device = uuid, .commands = {"3F"}});
        auto setAndGet = std::make_shared<SetAndGetTouchButton>(
            SetAndGetTouchButton::Options{.device = uuid, .setCommands = {"4F 4E"}, .getCommand = "3F", .expResponses = {"4F 4E"}});
        config->pages << pageOf({setOnly, getOnly, setAndGet});
        runTask(state->setConfig(config));

        place(uuid);
        m_page->onProtocolChanged(c.protocol);
        ASSERT_TRUE(save());
        ASSERT_TRUE(result);
        const bool converted = c.protocol == Protocol::telnet;
        EXPECT_EQ(result->commandFormat, converted ? CommandFormat::ascii : CommandFormat::hex);
        EXPECT_EQ(*result->presetCommands.find(QStringLiteral("Hi")), QString::fromLatin1(c.preset));
        EXPECT_EQ(*result->presetCommands.find(QStringLiteral("Bad")), converted ? QString() : QStringLiteral("zz"));
        // The stored device under its old uuid carries the converted presets too, before the test
        // has done anything with the returned record.
        EXPECT_EQ(*config->devices.find(uuid)->presetCommands.find(QStringLiteral("Hi")), QString::fromLatin1(c.preset));
        EXPECT_EQ(setOnly->commands, (QStringList{QString::fromLatin1(c.command), "4F 4E"}));
        // The press command keeps its text in both rounds, though its device is the one converted.
        EXPECT_EQ(setOnly->pressCommands, QStringList{"50"});
        EXPECT_EQ(getOnly->commands, QStringList{QString::fromLatin1(c.query)});
        EXPECT_EQ(setAndGet->getCommand, QString::fromLatin1(c.query));
        EXPECT_EQ(setAndGet->setCommands, QStringList{QString::fromLatin1(c.command)});
        EXPECT_EQ(setAndGet->expResponses, QStringList{QString::fromLatin1(c.command)});
        delete m_page;
    }
}

// The dialog road: a device of each protocol, with its login and keep-alive.
TEST_F(DeviceEditPageTest, TheDialogAddsADeviceOfEachProtocol)
{
    UiDeviceManagementDialogContent* dialogContent = open();
    struct Case {
        Protocol protocol;
        int mode; // Telnet type radio: 0 normal, 1 custom, 2 no echo
        const char* name;
    };
    for (const Case& c : {Case{Protocol::telnet, 0, "Telnet normal"}, Case{Protocol::telnet, 1, "Telnet custom"},
             Case{Protocol::telnet, 2, "Telnet no echo"}, Case{Protocol::tcp, 0, "TCP"}, Case{Protocol::udp, 0, "UDP"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(press(dialogContent, QStringLiteral("device-add")));
        // editor() is null until the dialog has turned to its editor page. The helpers work
        // through m_page, so pointing it here lets them serve the dialog's page.
        m_page = editor<DeviceEditPage>();
        ASSERT_NE(m_page, nullptr);
        type(field("device-name-input"), QString::fromLatin1(c.name));
        type(field("device-address-input"), QStringLiteral("127.0.0.1"));
        type(field("device-port-input"), QStringLiteral("5000"));
        m_page->onProtocolChanged(c.protocol);
        settle();
        if (c.protocol == Protocol::telnet && c.mode != 0)
            chooseTelnetMode(c.mode);
        if (c.protocol == Protocol::telnet && c.mode == 0) {
            type(field("device-username"), QStringLiteral("admin"));
            type(field("device-password"), QStringLiteral("secret"));
        }
        if (c.mode == 1) {
            type(field("device-successful-echo"), QStringLiteral(">"));
            type(field("device-unsuccessful-echo"), QStringLiteral("denied"));
            type(loginField(0, "device-login-user-echo"), QStringLiteral("login:"));
            type(loginField(0, "device-login-user-value"), QStringLiteral("admin"));
            type(loginField(0, "device-login-password-echo"), QStringLiteral("Password:"));
            type(loginField(0, "device-login-password-value"), QStringLiteral("secret"));
        }
        ASSERT_TRUE(save());
        ASSERT_TRUE(backOnTable());
        // The test does not know the new uuid, but the devices keep their order of insertion, so
        // the last key is the one just added.
        const TouchDevice& added = *config->devices.find(config->devices.keys().last());
        EXPECT_EQ(added.name, QString::fromLatin1(c.name));
        EXPECT_EQ(added.protocol, c.protocol);
        EXPECT_EQ(added.address(), QStringLiteral("127.0.0.1:5000"));
        EXPECT_EQ(added.username, c.protocol == Protocol::telnet && c.mode == 0 ? QStringLiteral("admin") : QString());
        if (c.mode == 1) {
            EXPECT_EQ(*added.telnetPasswordMap.find(QStringLiteral("Password:")), QStringLiteral("secret"));
        }
    }
    EXPECT_EQ(config->devices.size(), 5);
    // One check for each added device: the dialog opened on an empty list, so nothing else was
    // there to ping.
    EXPECT_EQ(pinger->started().size(), 5);
}

} // namespace
} // namespace panel::test
