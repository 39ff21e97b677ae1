/*
 * Drives the page that edits a device's preset commands and checks what a save leaves in the
 * configuration. A test stores a device with addDevice(), puts the page over it with place(),
 * works on the rows by index, then presses the submit or cancel button. The page and the test
 * share one config, so results are read from config->devices, while backs counts how often the
 * page asked to be left. Until the submit, edits and format changes stay in the page's own fields.
 */
#include "views/device/device_dialog_test.h"

#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/views/components/form/radio_button.h"
#include "panel_app/views/components/form/radio_row_selector.h"
#include "panel_app/views/device/commands_edit_page.h"

namespace panel::test {
namespace {

using panel::detail::CommandsEditPage;

class CommandsEditPageTest : public DeviceDialogTest {
protected:
    // TCP by default: a Telnet device has its format radios disabled, and chooseFormat() could not
    // switch it.
    QString addDevice(CommandFormat format, QList<std::pair<QString, QString>> presets, Protocol protocol = Protocol::tcp)
    {
        TouchDevice d = device(QStringLiteral("Matrix"), QStringLiteral("127.0.0.1"), 4998, protocol);
        d.commandFormat = format;
        for (const auto& [name, command] : presets)
            d.presetCommands.insert(name, command);
        return add(d);
    }
    CommandsEditPage* place(const QString& uuid)
    {
        // The count starts anew with each page. An earlier page is not removed here, so a test
        // that places a second one deletes the first itself.
        backs = 0;
        m_page = new CommandsEditPage(config, uuid, [this] { ++backs; });
        m_page->setParent(content);
        m_page->resize(780, 600);
        m_page->show();
        settle();
        settle();
        return m_page;
    }
    // Rows are numbered from 0 and looked up anew at each call, so an index means the row's
    // present place after an add or a delete. This row() hides the base's row(uuid). A missing row
    // gives null, and key() passes that on as null.
    QWidget* row(int k) const { return key(m_page, QStringLiteral("command-row-%1").arg(k)); }
    UiInput* name(int k) const { return key<UiInput>(row(k), QStringLiteral("command-name")); }
    UiInput* contentOf(int k) const { return key<UiInput>(row(k), QStringLiteral("command-content")); }
    bool saveEnabled() const { return key<ButtonBase>(m_page, QStringLiteral("editor-submit"))->isButtonEnabled(); }
    void chooseFormat(CommandFormat format)
    {
        // findChild() goes by the meta-object, so the C++ type is checked with dynamic_cast. The
        // asserts leave only this helper; the calling test runs on.
        auto* selector = dynamic_cast<panel::detail::CommandFormatSelector*>(m_page->findChild<panel::detail::RadioRowSelector*>());
        ASSERT_NE(selector, nullptr);
        // The radios stand in the order ASCII, HEX. The page's format may follow the click later,
        // so it is awaited before the rows are read.
        selector->radios()[format == CommandFormat::ascii ? 0 : 1]->click();
        ASSERT_TRUE(waitUntil([&] { return m_page->commandFormat() == format; }));
        settle();
        settle();
    }

    CommandsEditPage* m_page = nullptr;
    int backs = 0;
};

TEST_F(CommandsEditPageTest, RowsComeFromThePresetsAndSaveRefillsThemInOrder)
{
    const QString uuid = addDevice(CommandFormat::ascii, {{"Power", "PWR ON"}, {"Mute", "MUTE"}});
    place(uuid);
    ASSERT_EQ(m_page->rowCount(), 2);
    EXPECT_EQ(name(1)->controller()->text(), QStringLiteral("Mute"));
    EXPECT_EQ(contentOf(0)->controller()->text(), QStringLiteral("PWR ON"));
    EXPECT_TRUE(saveEnabled());

    ASSERT_TRUE(press(m_page, QStringLiteral("command-add")));
    ASSERT_EQ(m_page->rowCount(), 3);
    EXPECT_FALSE(saveEnabled());
    type(name(2), QStringLiteral("Power"));
    type(contentOf(2), QStringLiteral("  "));
    // A repeated name: both rows say so.
    EXPECT_EQ(name(2)->noteText(), QStringLiteral("Must be unique."));
    // Row 0 was not touched, so its note comes from a re-check of the other rows and is awaited
    // instead of read at once.
    EXPECT_TRUE(waitUntil([&] { return name(0)->noteText() == QStringLiteral("Must be unique."); }));
    EXPECT_FALSE(saveEnabled());
    type(name(2), QStringLiteral("Blank"));
    EXPECT_TRUE(waitUntil([&] { return name(0)->noteText().isEmpty(); }));
    // Blanks are content under ASCII.
    EXPECT_TRUE(saveEnabled());
    ASSERT_TRUE(press(row(1), QStringLiteral("command-delete")));
    ASSERT_EQ(m_page->rowCount(), 2);
    EXPECT_EQ(name(1)->controller()->text(), QStringLiteral("Blank"));
    ASSERT_TRUE(press(m_page, QStringLiteral("editor-submit")));
    EXPECT_EQ(backs, 1);
    const TouchDevice& saved = *config->devices.find(uuid);
    EXPECT_EQ(saved.presetCommands.keys(), (QStringList{"Power", "Blank"}));
    EXPECT_EQ(*saved.presetCommands.find(QStringLiteral("Blank")), QStringLiteral("  "));
}

TEST_F(CommandsEditPageTest, NoPresetsOrEveryRowDeletedSavesNone)
{
    for (const bool withRows : {false, true}) {
        SCOPED_TRACE(withRows);
        const QString uuid = withRows ? addDevice(CommandFormat::ascii, {{"A", "1"}, {"B", "2"}}) : addDevice(CommandFormat::ascii, {});
        place(uuid);
        // Row 0 is deleted each time because the remaining rows move up: two presets take two
        // rounds, none takes no round.
        while (m_page->rowCount() > 0)
            ASSERT_TRUE(press(row(0), QStringLiteral("command-delete")));
        // press() is false for a disabled button, so this also shows that zero rows can be saved.
        ASSERT_TRUE(press(m_page, QStringLiteral("editor-submit")));
        EXPECT_TRUE(config->devices.find(uuid)->presetCommands.isEmpty());
        delete m_page;
    }
}

TEST_F(CommandsEditPageTest, AFormatChangeConvertsEveryContentAndChecksItAgain)
{
    const QString uuid = addDevice(CommandFormat::ascii, {{"Hi", "HI"}, {"Empty", ""}});
    place(uuid);
    chooseFormat(CommandFormat::hex);
    ASSERT_TRUE(waitUntil([&] { return contentOf(0)->controller()->text() == QStringLiteral("48 49"); }));
    // The empty content re-checked under HEX.
    EXPECT_EQ(contentOf(1)->noteText(), QStringLiteral("Required."));
    type(contentOf(1), QStringLiteral("zz"));
    EXPECT_EQ(contentOf(1)->noteText(), QStringLiteral("Invalid hex string."));
    EXPECT_FALSE(saveEnabled());
    chooseFormat(CommandFormat::ascii);
    ASSERT_TRUE(waitUntil([&] { return contentOf(0)->controller()->text() == QStringLiteral("HI"); }));
    // Not a hex text: empty, and so required.
    EXPECT_TRUE(contentOf(1)->controller()->text().isEmpty());
    EXPECT_EQ(contentOf(1)->noteText(), QStringLiteral("Required."));
    EXPECT_EQ(name(0)->controller()->text(), QStringLiteral("Hi"));
    // Nothing reached the device.
    EXPECT_EQ(config->devices.find(uuid)->commandFormat, CommandFormat::ascii);
}

TEST_F(CommandsEditPageTest, HexIsStoredInItsNormalForm)
{
    struct Case {
        const char* typed;
        const char* stored;
    };
    // Each byte becomes two upper-case digits, with one space between bytes. In "1a 2" the lone 2
    // is padded to 02; "abc" has an odd count, so the zero goes in front, 0abc, giving 0A BC;
    // outer and doubled spaces drop out.
    for (const Case& c : {Case{"1a 2", "1A 02"}, Case{"abc", "0A BC"}, Case{" ff  00 ", "FF 00"}}) {
        SCOPED_TRACE(c.typed);
        const QString uuid = addDevice(CommandFormat::hex, {{"Cmd", "00"}});
        place(uuid);
        type(contentOf(0), QString::fromLatin1(c.typed));
        ASSERT_TRUE(press(m_page, QStringLiteral("editor-submit")));
        EXPECT_EQ(*config->devices.find(uuid)->presetCommands.find(QStringLiteral("Cmd")), QString::fromLatin1(c.stored));
        delete m_page;
    }
}

TEST_F(CommandsEditPageTest, SavingANewFormatConvertsTheButtonsCommandsAndTheSameFormatLeavesThem)
{
    const QString uuid = addDevice(CommandFormat::ascii, {{"Hi", "HI"}});
    auto getOnly = std::make_shared<GetOnlyTouchButton>(GetOnlyTouchButton::Options{.device = uuid, .commands = {"ON"}});
    config->pages << pageOf({getOnly});
    runTask(state->setConfig(config));

    place(uuid);
    ASSERT_TRUE(press(m_page, QStringLiteral("editor-submit")));
    EXPECT_EQ(getOnly->commands, QStringList{"ON"});
    delete m_page;

    place(uuid);
    chooseFormat(CommandFormat::hex);
    ASSERT_TRUE(waitUntil([&] { return contentOf(0)->controller()->text() == QStringLiteral("48 49"); }));
    ASSERT_TRUE(press(m_page, QStringLiteral("editor-submit")));
    EXPECT_EQ(config->devices.find(uuid)->commandFormat, CommandFormat::hex);
    EXPECT_EQ(*config->devices.find(uuid)->presetCommands.find(QStringLiteral("Hi")), QStringLiteral("48 49"));
    // O is 0x4F and N is 0x4E: the button's own command is converted along with the device's
    // presets.
    EXPECT_EQ(getOnly->commands, QStringList{"4F 4E"});
}

TEST_F(CommandsEditPageTest, CancelChangesNothingAndTelnetCannotSwitch)
{
    const QString uuid = addDevice(CommandFormat::ascii, {{"Hi", "HI"}}, Protocol::telnet);
    // A copy, not a reference: the comparison at the end needs the state from before the page.
    const TouchDevice before = *config->devices.find(uuid);
    place(uuid);
    auto* selector = dynamic_cast<panel::detail::CommandFormatSelector*>(m_page->findChild<panel::detail::RadioRowSelector*>());
    ASSERT_NE(selector, nullptr);
    for (RadioButton* radio : selector->radios())
        EXPECT_FALSE(radio->isButtonEnabled());
    // Called directly because the disabled radios take no click. Neither this nor the blank row
    // may reach the record after Cancel.
    m_page->onCommandFormatChanged(CommandFormat::hex);
    ASSERT_TRUE(press(m_page, QStringLiteral("command-add")));
    ASSERT_TRUE(press(m_page, QStringLiteral("editor-cancel")));
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(*config->devices.find(uuid), before);
}

} // namespace
} // namespace panel::test
