/*
 * Builds touch configurations, exports them through ConfigIO and reads them back in two ways: from
 * the file's path with loadAsInstance, and from its bytes with readPack. The fixture puts scripted
 * file dialogs in place, so an export gets its save path without a user. The shared roundTrip step
 * takes the configuration's JSON as the expected value and compares both readings with it. The
 * helpers above the fixture fill a configuration up to the bounds in ConfigLimits. One further
 * test goes past the bound on the whole and expects a ConfigLimitError and no file.
 */
#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/domain/device/touch_device.h"
#include "panel_app/domain/json/json_object_reader.h"
#include "panel_app/domain/trigger/trigger.h"
#include "panel_app/modules/io/config_io.h"
#include "panel_app/modules/io/pack.h"

#include "support/app_test.h"
#include "support/scripted_file_dialogs.h"
#include "support/source_folders.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>

namespace panel {
namespace {

using testing::HasSubstr;

// The name has exactly the allowed length, so one more character would be over the bound. Callers
// pass a different letter for each field of a record, which makes swapped fields, such as name and
// surname, show in the JSON comparison.
QString name(QChar fill)
{
    return QString(ConfigLimits::maxNameLength, fill);
}

// The running number keeps the entries distinct, so a lost or reordered entry changes the JSON.
// For example, texts(3, "SET ") gives "SET 0", "SET 1" and "SET 2"; a count of 0 gives an empty
// list.
QStringList texts(qsizetype count, const QString& prefix)
{
    QStringList list;
    for (qsizetype i = 0; i < count; ++i)
        list << prefix + QString::number(i);
    return list;
}

// The number makes each key unique, so the map really holds count entries; equal keys could not
// fill it up to a bound.
OrderedMap<QString> map(qsizetype count, const QString& prefix)
{
    OrderedMap<QString> entries;
    for (qsizetype i = 0; i < count; ++i)
        entries.insert(prefix + QString::number(i), QStringLiteral("value"));
    return entries;
}

// A configuration at every bound of reading at once: the most pages, a page
// of the most cells with an all-in-one button of them all, buttons of the
// most commands, the most devices and triggers, the longest texts and the
// longest intervals.
std::shared_ptr<TouchConfig> configAtEveryLimit()
{
    auto config = std::make_shared<TouchConfig>();
    const QString longText(JsonObjectReader::maxTextLength, QLatin1Char('c'));
    const qsizetype commands = ConfigLimits::maxCommandsPerButton;
    // The uuid is both the map key and the device's own field. Buttons and triggers below refer to
    // devices by this text, so "device-0" and "device-1" must keep this form.
    for (qsizetype d = 0; d < ConfigLimits::maxDevices; ++d) {
        const QString uuid = QStringLiteral("device-%1").arg(d);
        TouchDevice::Options options{.name = QStringLiteral("Device %1").arg(d),
            .uuid = uuid,
            .ip = QStringLiteral("127.0.0.1"),
            .port = 9,
            .protocol = Protocol::tcp,
            .survivalInterval = ConfigLimits::maxIntervalSeconds};
        // Only device 0 carries the full maps and the long text. The other devices just bring the
        // number of devices up to its bound.
        if (d == 0) {
            options.presetCommands = map(ConfigLimits::maxDeviceCommands, QStringLiteral("preset "));
            options.telnetUserNameMap = map(ConfigLimits::maxDeviceCommands, QStringLiteral("login: "));
            options.telnetPasswordMap = map(ConfigLimits::maxDeviceCommands, QStringLiteral("password: "));
            options.activateCommands = longText;
        }
        config->devices.insert(uuid, TouchDevice(options));
    }
    for (qsizetype t = 0; t < ConfigLimits::maxTriggers; ++t) {
        QList<TriggerDeviceCommand> steps;
        // Trigger 0 gets as many steps as a button may have commands, the others one step each.
        // This reaches the bound on steps and the bound on triggers without multiplying the two.
        for (qsizetype s = 0; s < (t == 0 ? commands : 1); ++s)
            steps << TriggerDeviceCommand{.device = QStringLiteral("device-0"),
                .command = QStringLiteral("ON"),
                .delayTime = ConfigLimits::maxIntervalSeconds};
        config->triggers.insert(QStringLiteral("trigger-%1").arg(t),
            std::make_shared<Trigger>(
                Trigger::Options{.uuid = QStringLiteral("trigger-%1").arg(t), .name = QStringLiteral("T%1").arg(t), .deviceCommandList = steps}));
    }
    // The device and delay lists have the same length as the command lists they go with, one entry
    // for each command.
    const QList<std::optional<QString>> devices(commands, QStringLiteral("device-0"));
    const QList<int> delays(commands, ConfigLimits::maxIntervalSeconds);
    QList<std::shared_ptr<TouchLayoutElement>> cells;
    // Stops one short of the limit, because the all-in-one button is appended as the last cell.
    // With a limit of N, this loop makes cells 0 to N-2 and the page ends up with exactly N.
    for (qsizetype e = 0; e < ConfigLimits::maxElementsPerPage - 1; ++e) {
        std::shared_ptr<ITouchButton> button;
        // Cells 0, 1 and 2 each take a different button type to its longest lists and texts. The
        // remaining cells hold one short command and serve to fill the page.
        if (e == 0) {
            button = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.name = name(QLatin1Char('n')),
                .surname = name(QLatin1Char('s')),
                .devices = devices,
                .commands = texts(commands, QStringLiteral("SET ")),
                .delayTimes = delays,
                .pressDevices = devices,
                .pressCommands = texts(commands, QStringLiteral("PRESS ")),
                .releaseCommands = texts(commands, QStringLiteral("RELEASE ")),
                .longPressInterval = ConfigLimits::maxIntervalTenths});
        } else if (e == 1) {
            button = std::make_shared<GetOnlyTouchButton>(GetOnlyTouchButton::Options{.device = QStringLiteral("device-0"),
                .name = name(QLatin1Char('g')),
                .commands = texts(commands, QStringLiteral("GET "))});
        } else if (e == 2) {
            button = std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButton::Options{.device = QStringLiteral("device-0"),
                .name = name(QLatin1Char('b')),
                .setCommands = texts(commands, QStringLiteral("SET ")),
                .getCommand = longText,
                .expResponses = texts(commands, QStringLiteral("OK ")),
                .delayTimes = delays,
                .longPressInterval = ConfigLimits::maxIntervalTenths});
        } else {
            button = std::make_shared<SetOnlyTouchButton>(
                SetOnlyTouchButton::Options{.devices = {QStringLiteral("device-1")}, .commands = {QStringLiteral("X")}});
        }
        // Each cell gets a place of its own: cell 3 has the position {3, 0, 4, 1}. The button is
        // made anew on each pass, so it can be moved into the element.
        cells << std::make_shared<TouchLayoutElement>(
            TouchLayoutElement::Options{.position = {double(e), 0, double(e) + 1, 1}, .button = std::move(button)});
    }
    // The all-in-one button runs every other cell of its page, and a record
    // of its own, as a file may hold, to the most members.
    QList<std::shared_ptr<TouchLayoutElement>> members = cells;
    // Goes into the copied list only, not into the page's cells, and has no button. With a limit
    // of N elements, the N-1 copied cells and this record make N members.
    members << std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.position = {-2, 0, -1, 1}});
    // The delays are sized from the member list itself, so there is one for each member even if
    // the limit changes.
    auto allInOne = std::make_shared<AllInOneTouchButton>(AllInOneTouchButton::Options{.name = name(QLatin1Char('a')),
        .touchLayoutElements = members,
        .delayTimes = QList<int>(members.size(), ConfigLimits::maxIntervalSeconds)});
    // Appended after the members were copied, so the button does not contain itself. A shared
    // pointer to its own element would also make the JSON endless. The position lies beside cell 0
    // and apart from the extra member at -2.
    cells << std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.position = {-1, 0, 0, 1}, .button = allInOne});
    // Page 0 alone gets the cells; the other pages have an empty layout but still a tab and names
    // of full length.
    for (qsizetype p = 0; p < ConfigLimits::maxPages; ++p) {
        auto tab = std::make_shared<TouchTab>();
        tab->name = name(QLatin1Char('t'));
        auto layout = std::make_shared<TouchLayout>(TouchLayout::Options{.elements = p == 0 ? cells : QList<std::shared_ptr<TouchLayoutElement>>{}});
        config->pages << std::make_shared<TouchPage>(TouchPage::Options{.friendlyName = name(QLatin1Char('p')), .tab = tab, .layout = layout});
    }
    config->stateRefreshInterval = ConfigLimits::maxIntervalSeconds;
    return config;
}

// Gives each test its own scripted dialogs and the round trip that the tests share.
class ConfigRoundTripTest : public test::AppTest {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the dialogs are installed and removed
        // while it is in place.
        AppTest::SetUp();
        m_dialogs = test::ScriptedFileDialogs::install();
    }
    void TearDown() override
    {
        // The scripted dialogs are installed for the whole process, so they are taken out here and
        // do not reach into the next test.
        FileDialogs::install(nullptr);
        AppTest::TearDown();
    }

    // Exported as the designer exports, then read as the designer opens a
    // file and the panel checks an upload.
    void roundTrip(const std::shared_ptr<TouchConfig>& config, const QString& file)
    {
        const QString path = tempPath(file);
        // The answer has to be ready before the export runs, since the export asks the dialog for
        // its path.
        m_dialogs->answerSave(path);
        // The lambda holds its own shared pointer, so the configuration lives as long as the task
        // may call it. The text comes from checkedText, which throws when a limit is passed.
        const std::optional<QString> written = *test::runTask(
            ConfigIO::exportToFile([config] { return ConfigLimits::checkedText(*config); }, {.extension = QStringLiteral("orvane")}));
        // A failed ASSERT leaves only this function, not the test that called it. In the loop over
        // the examples, the next file is still tried.
        ASSERT_EQ(written, path);
        // Taken from the object in memory and not from the file, so a value lost in writing shows
        // up as well as one lost in reading.
        const Json expected = config->toJson();

        const std::shared_ptr<TouchConfig> opened = *test::runTask(ConfigIO::loadAsInstance({.filepath = path}));
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->toJson(), expected);

        QFile pack(path);
        ASSERT_TRUE(pack.open(QIODevice::ReadOnly));
        // The second reading starts from the bytes of the same file, so both readers are checked
        // against one and the same export.
        const std::shared_ptr<TouchConfig> uploaded = ConfigIO::readPack(pack.readAll(), file);
        ASSERT_TRUE(uploaded);
        EXPECT_EQ(uploaded->toJson(), expected);
    }

    std::shared_ptr<test::ScriptedFileDialogs> m_dialogs;
};

// Values that are exactly at a bound must pass the check on export and then both readers. A limit
// that one side counts more strictly than the other fails here.
TEST_F(ConfigRoundTripTest, AConfigurationAtEveryLimitOpensInBothRoles)
{
    roundTrip(configAtEveryLimit(), QStringLiteral("limits.orvane"));
}

TEST_F(ConfigRoundTripTest, AnAllInOneButtonOfManyMembersOpensInBothRoles)
{
    // More members than a button has commands: one delay each.
    auto config = std::make_shared<TouchConfig>();
    QList<std::shared_ptr<TouchLayoutElement>> cells;
    for (int e = 0; e < 300; ++e)
        cells << std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.position = {double(e), 0, double(e) + 1, 1},
            .button = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.commands = {QStringLiteral("X")}})});
    // No delays are given here, yet the JSON below is expected to list one for each member. The
    // members are copied before the button's own cell is appended, so it stays out of its own
    // list.
    auto allInOne = std::make_shared<AllInOneTouchButton>(AllInOneTouchButton::Options{.touchLayoutElements = cells});
    cells << std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.position = {-1, 0, 0, 1}, .button = allInOne});
    config->pages << std::make_shared<TouchPage>(
        TouchPage::Options{.layout = std::make_shared<TouchLayout>(TouchLayout::Options{.elements = cells})});
    // Elements 0 to 299 are the plain cells, so index 300 is the all-in-one button. The check
    // comes before the round trip to show that the long delay list is really there.
    ASSERT_EQ(config->toJson()["pages"][0]["layout"]["elements"][300]["button"]["delayTimes"].size(), 300u);
    roundTrip(config, QStringLiteral("members.orvane"));
}

TEST_F(ConfigRoundTripTest, TheExamplesOpenWithinTheBounds)
{
    const QDir examples(test::examplesDir());
    const QStringList files = examples.entryList(QDir::Files);
    // Without this check an empty folder would let the test pass with no file read.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        const std::shared_ptr<TouchConfig> opened = *test::runTask(ConfigIO::loadAsInstance({.filepath = examples.filePath(file)}));
        ASSERT_TRUE(opened) << file.toStdString();
        // The loaded example is exported again under its own base name: "a.b.json" would become
        // "a.b.orvane".
        roundTrip(opened, QFileInfo(file).completeBaseName() + QStringLiteral(".orvane"));
    }
}

TEST_F(ConfigRoundTripTest, WhatNeitherRoleOpensIsNotExported)
{
    // Each list within its record's bound, the whole past the values one file may build.
    auto config = std::make_shared<TouchConfig>();
    // 64 pages of 64 cells make 4096 buttons. Spread over them, the limit of 1048576 values leaves
    // 256 for each button, so the test needs maxCommandsPerButton to be large enough to pass that
    // sum. If the limit is lowered, the numbers here must grow.
    for (int p = 0; p < 64; ++p) {
        QList<std::shared_ptr<TouchLayoutElement>> cells;
        for (int e = 0; e < 64; ++e)
            cells << std::make_shared<TouchLayoutElement>(
                TouchLayoutElement::Options{.button = std::make_shared<GetOnlyTouchButton>(
                                                GetOnlyTouchButton::Options{.commands = texts(ConfigLimits::maxCommandsPerButton, QString())})});
        config->pages << std::make_shared<TouchPage>(
            TouchPage::Options{.layout = std::make_shared<TouchLayout>(TouchLayout::Options{.elements = cells})});
    }
    const QString path = tempPath(QStringLiteral("large.orvane"));
    m_dialogs->answerSave(path);
    try {
        *test::runTask(ConfigIO::exportToFile([config] { return ConfigLimits::checkedText(*config); }, {.extension = QStringLiteral("orvane")}));
        // Reached only when the export did not throw; without it, a missing error would go
        // unnoticed.
        ADD_FAILURE() << "exported";
    } catch (const ConfigLimitError& e) {
        EXPECT_THAT(e.what(), HasSubstr("holds more than the 1048576 values a configuration may have."));
    }
    // The dialog had a path to give, so a refused export must also leave nothing behind at that
    // path.
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
} // namespace panel
