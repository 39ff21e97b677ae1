/*
 * Runs ConfigIO from end to end: configurations are exported to pack files and loaded back as
 * JSON, as upgraded JSON or as a TouchConfig. The fixture starts a logger whose lines stay
 * readable in memory and replaces the file dialogs with scripted ones, so a test queues its answer
 * before it starts the export or load that asks for it. Packs with chosen content are written
 * directly through Pack, which lets the tests store text that isn't valid JSON, has an old or too
 * new version, or goes past the size and interval limits.
 */
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/modules/compatibility/config_file_version_convertor.h"
#include "panel_app/modules/io/aes_crypt.h"
#include "panel_app/modules/io/config_io.h"
#include "panel_app/modules/io/pack.h"
#include "panel_app/modules/io/pack_error.h"
#include "panel_app/platform/core/build_info.h"
#include "panel_app/utils/logger/log_factory.h"

#include "support/app_test.h"
#include "support/files.h"
#include "support/scripted_file_dialogs.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <gmock/gmock.h>

namespace panel {
namespace {

using testing::HasSubstr;

// A version-3 configuration as the record writers produce it: floats for
// rectangles, byte lists for images, texts beyond ASCII.
Json sampleConfig()
{
    // "z" stands before "a" so that a writer sorting the keys would be noticed, and 94.0 shows
    // whether a whole number keeps its floating-point form.
    return Json::parse(R"({"fileVersion":3,"background":{"image":[137,80,78,71],"transparency":0.6},"logo":null,
        "network":{"mode":"static","ip":"192.168.1.20","prefixLength":24,"gateway":"192.168.1.1","dns1":null,"dns2":null},
        "theme":null,
        "pages":[{"friendlyName":"Salle de réunion ✓","tab":{"name":"Main","icon":null},
            "layout":{"elements":[{"position":[94.0,98.0,268.5,362.0],"shape":"entire","button":null}],
                "type":"normal","sourcePerCount":6,"sinkPerCount":6,"sourceButtonCount":0,"sinkButtonCount":0}}],
        "devices":{"z":{"uuid":"z"},"a":{"uuid":"a"}},"stateRefreshInterval":null,"triggers":{}})");
}

class ConfigIOTest : public test::AppTest {
protected:
    void SetUp() override
    {
        // The base class is set up first and torn down last. Logger and dialogs are installed for
        // each test, so neither log lines nor queued answers should carry over to the next.
        AppTest::SetUp();
        LogFactory::init(tempPath(QStringLiteral("support")));
        m_dialogs = test::ScriptedFileDialogs::install();
    }
    void TearDown() override
    {
        FileDialogs::install(nullptr);
        // destroy() is a task, so it is run to its end here, before the base class tears down what
        // is left.
        test::runTask(LogFactory::destroy());
        AppTest::TearDown();
    }

    QStringList logLines() const
    {
        QStringList lines;
        // One event can hold several lines, and they are flattened into a single list.
        for (const OutputEvent& event : LogFactory::memoryOutput()->events())
            lines << event.lines;
        return lines;
    }
    bool logged(const QString& text) const
    {
        // Kept in a variable because logLines() builds a new list on each call; begin() and end()
        // taken from two calls would belong to different lists.
        const QStringList lines = logLines();
        return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(text); });
    }
    // Goes around ConfigIO, so nothing checks the text before it is stored.
    void writePack(const QString& path, const QByteArray& text) const { detail::Pack::pack(text, path); }

    // The star takes the task's result out of what runTask() returns. The optional inside it is
    // empty when a dialog was cancelled, which can't happen here since a path is given. Errors
    // thrown in the task come out of runTask().
    static std::optional<Json> loadPath(const QString& path) { return *test::runTask(ConfigIO::loadAsJson({.filepath = path})); }
    static std::optional<Json> loadUpgraded(const QString& path) { return *test::runTask(ConfigIO::loadAsUpgradedJson({.filepath = path})); }
    // Returns a marker text when nothing was thrown, so a comparison with the expected message
    // fails readably.
    static std::string loadError(const QString& path)
    {
        try {
            loadUpgraded(path);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "(no error)";
    }

    // Holds the queued answers and records the requests that ConfigIO made, for the tests to
    // inspect.
    std::shared_ptr<test::ScriptedFileDialogs> m_dialogs;
};

TEST_F(ConfigIOTest, ExportedConfigurationLoadsBackEqual)
{
    const Json config = sampleConfig();
    const QString typed = tempPath(QStringLiteral("sites/Conference"));
    m_dialogs->answerSave(typed);
    const std::optional<QString> written = *test::runTask(ConfigIO::exportToFile(JsonText::dump(config),
        {.dialogTitle = QStringLiteral("Please select a path to save this configuration."),
            .extension = QStringLiteral("orvane"),
            .fileName = QStringLiteral("Conference")}));
    ASSERT_TRUE(written);
    // The typed name had no extension, so the export adds the one from its options and returns the
    // path it really wrote.
    EXPECT_EQ(*written, typed + QStringLiteral(".orvane"));
    EXPECT_EQ(m_dialogs->saveRequests()[0].proposedName, QStringLiteral("Conference"));

    m_dialogs->answerOpen({*written});
    QStringList picked;
    const std::optional<Json> loaded
        = *test::runTask(ConfigIO::loadAsJson({.dialogTitle = QStringLiteral("Please select a configuration file to load."),
            .extension = QStringLiteral("orvane"),
            .onFilepathChanged = [&picked](const QString& path) { picked << path; }}));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, config);
    EXPECT_EQ(JsonText::dump(*loaded), JsonText::dump(config)); // same key order, same number forms
    EXPECT_EQ(picked, QStringList{*written});
    EXPECT_EQ(m_dialogs->openRequests()[0].title, QStringLiteral("Please select a configuration file to load."));
    EXPECT_EQ(m_dialogs->openRequests()[0].extensions, QStringList{QStringLiteral("orvane")});
}

TEST_F(ConfigIOTest, TheEntryHoldsTheCompactText)
{
    const QString path = tempPath(QStringLiteral("a.orvane"));
    m_dialogs->answerSave(path);
    ASSERT_TRUE(*test::runTask(ConfigIO::exportToFile(JsonText::dump(sampleConfig()), {.extension = QStringLiteral("orvane")})));
    EXPECT_EQ(detail::Pack::unpack(path), JsonText::dump(sampleConfig()));
    EXPECT_FALSE(detail::Pack::unpack(path).contains('\n'));
}

TEST_F(ConfigIOTest, TheTextIsMadeOnlyOnceTheTargetIsChosen)
{
    int made = 0;
    // Passed as a function instead of finished text, so the counter shows whether and how often
    // the export asked for it.
    const auto make = [&made] {
        ++made;
        return QByteArray("{}");
    };
    m_dialogs->answerSave(std::nullopt);
    EXPECT_FALSE(*test::runTask(ConfigIO::exportToFile(make, {.extension = QStringLiteral("template")})));
    EXPECT_EQ(made, 0);

    m_dialogs->answerSave(tempPath(QStringLiteral("t")));
    EXPECT_EQ(*test::runTask(ConfigIO::exportToFile(make, {.extension = QStringLiteral("template")})), tempPath(QStringLiteral("t.template")));
    EXPECT_EQ(made, 1);
}

// Answers for confirmOverwrite, which is awaited and so has to be a coroutine even when the answer
// is known at once.
QCoro::Task<bool> refuse(QString)
{
    co_return false;
}
QCoro::Task<bool> allow(QString)
{
    co_return true;
}

TEST_F(ConfigIOTest, OverwriteHappensOnlyWhenAllowedAndOnlyWhenTheWriteSucceeds)
{
    const QString path = tempPath(QStringLiteral("site.orvane"));
    writePack(path, R"({"fileVersion":3,"old":true})");
    // Compared as raw file bytes, not as unpacked text, so even a rewrite with the same content
    // could be noticed.
    const QByteArray old = test::readFile(path);

    m_dialogs->answerSave(path);
    EXPECT_FALSE(*test::runTask(ConfigIO::exportToFile(QByteArray("{}"), {.extension = QStringLiteral("orvane"), .confirmOverwrite = refuse})));
    EXPECT_EQ(test::readFile(path), old);

    // Allowed, but the text can't be made: the old file stays.
    m_dialogs->answerSave(path);
    const auto failing = []() -> QByteArray { throw std::runtime_error("the configuration can't be written"); };
    EXPECT_THROW(test::runTask(ConfigIO::exportToFile(failing, {.extension = QStringLiteral("orvane"), .confirmOverwrite = allow})),
        std::runtime_error);
    EXPECT_EQ(test::readFile(path), old);
    // No half-written or temporary file may remain beside the old one. QDir::Files leaves out
    // folders, so they don't disturb the comparison.
    EXPECT_EQ(QDir(tempPath()).entryList(QDir::Files), QStringList{QStringLiteral("site.orvane")});

    m_dialogs->answerSave(path);
    EXPECT_EQ(*test::runTask(ConfigIO::exportToFile(QByteArray(R"({"new":1})"), {.extension = QStringLiteral("orvane"), .confirmOverwrite = allow})),
        path);
    EXPECT_EQ(*loadPath(path), Json::parse(R"({"new":1})"));
}

TEST_F(ConfigIOTest, CancelledOpenCallsNoCallback)
{
    // Both forms count as cancelled: no path at all, and a list whose only entry is an empty path.
    for (const QStringList& answer : {QStringList{}, QStringList{QString()}}) {
        m_dialogs->answerOpen(answer);
        bool called = false;
        EXPECT_FALSE(*test::runTask(ConfigIO::loadAsUpgradedJson({.onFilepathChanged = [&called](const QString&) { called = true; }})));
        EXPECT_FALSE(called);
    }
}

TEST_F(ConfigIOTest, ThePickedPathIsReportedBeforeTheFileIsRead)
{
    const QString path = tempPath(QStringLiteral("broken.template"));
    // The temporary QFile creates the file and closes it again at the end of the statement.
    QFile(path).open(QIODevice::WriteOnly); // empty: not a pack
    m_dialogs->answerOpen({path});
    QStringList picked;
    EXPECT_THROW(test::runTask(ConfigIO::loadAsJson({.onFilepathChanged = [&picked](const QString& p) { picked << p; }})), PackError);
    // The callback ran although the load failed, so a caller can't take it as a sign of success.
    EXPECT_EQ(picked, QStringList{path});

    // A given path asks nobody and reports nothing.
    picked.clear();
    EXPECT_THROW(loadPath(path), PackError);
    EXPECT_TRUE(picked.isEmpty());
    // Still the one request from the first load: the second was given its path and opened no
    // dialog.
    EXPECT_EQ(m_dialogs->openRequests().size(), 1u);
}

TEST_F(ConfigIOTest, MalformedUtf8IsReplacedBeforeParsing)
{
    const QString path = tempPath(QStringLiteral("a.orvane"));
    // E9 is "é" in Latin-1, but in UTF-8 it starts a three-byte sequence that never follows. It
    // becomes U+FFFD, the bytes EF BF BD checked below.
    writePack(path, "{\"name\":\"caf\xe9\"}");
    const std::optional<Json> loaded = loadPath(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ((*loaded)["name"], "caf\xef\xbf\xbd");

    // Here the replacement character lands after the closing brace, where JSON allows nothing but
    // white space, so parsing fails instead of dropping it.
    writePack(path, "{\"name\":\"a\"}\xff");
    EXPECT_THROW(loadPath(path), JsonReadError);
}

TEST_F(ConfigIOTest, LoadingFailuresAreErrors)
{
    const QString path = tempPath(QStringLiteral("a.orvane"));
    // The cases fail at successive stages: text that doesn't parse, valid JSON that isn't an
    // object, and an object that the upgrade from version 0 can't convert.
    const std::pair<QByteArray, const char*> cases[] = {
        {"", "not valid JSON"},
        {"{\"fileVersion\":3", "not valid JSON"},
        {"[1,2]", "not a JSON object"},
        {"\"text\"", "not a JSON object"},
        {"{\"fileVersion\":0,\"pages\":[{\"layout\":{\"elements\":[{\"button\":{\"type\":\"Fancy\"}}]}}]}",
            "Cannot upgrade the file version from 0 to 1: Unknown button type: Fancy."},
    };
    for (const auto& [text, error] : cases) {
        writePack(path, text);
        EXPECT_THAT(loadError(path), HasSubstr(error)) << text.toStdString();
    }
    EXPECT_THAT(loadError(tempPath(QStringLiteral("missing.orvane"))), HasSubstr("Can't read"));
}

TEST_F(ConfigIOTest, UpgradesOlderVersionsAndLogsIt)
{
    // The current version is loaded first because log lines add up during a test; after the old
    // file, the check for a missing line would fail.
    const QString current = tempPath(QStringLiteral("current.orvane"));
    writePack(current, R"({"fileVersion":3,"pages":[],"devices":{}})");
    ASSERT_TRUE(loadUpgraded(current));
    EXPECT_FALSE(logged(QStringLiteral("The version of configuration file")));

    const QString old = tempPath(QStringLiteral("old.orvane"));
    writePack(old, R"({"fileVersion":1,"pages":[],"devices":{"d":{"category":"thirdParty"}}})");
    const std::optional<Json> upgraded = loadUpgraded(old);
    ASSERT_TRUE(upgraded);
    EXPECT_EQ((*upgraded)["fileVersion"], 3);
    EXPECT_EQ((*upgraded)["devices"]["d"]["category"], "other");
    EXPECT_TRUE(logged(QStringLiteral("The version of configuration file `old.orvane` is 1, will upgrade to 3.")));
}

TEST_F(ConfigIOTest, RefusesNewerVersions)
{
    // The %2 in the name tests how the log message is put together. If the name were inserted
    // first with chained arg() calls, its %2 would be taken for the next placeholder and the line
    // would name "future7.orvane".
    const QString path = tempPath(QStringLiteral("future%2.orvane"));
    writePack(path, R"({"fileVersion":7,"pages":[]})");
    EXPECT_EQ(loadError(path), "The target file could not be parsed because its version is too high.");
    EXPECT_TRUE(
        logged(QStringLiteral("The version of configuration file `future%2.orvane` is 7, could not be parsed because the version is too high.")));
    // The refusal must come before any upgrade is announced.
    EXPECT_FALSE(logged(QStringLiteral("will upgrade")));
}

TEST_F(ConfigIOTest, NeverLogsThePackSecrets)
{
    // Two failures are provoked so that error paths get their chance to log: a version 2 text
    // without "devices", then a pack cut to 100 bytes.
    const QString path = tempPath(QStringLiteral("a.orvane"));
    writePack(path, R"({"fileVersion":2,"pages":[]})");
    EXPECT_ANY_THROW(loadUpgraded(path));
    writePack(path, "{}");
    QFile::resize(path, 100);
    EXPECT_ANY_THROW(loadPath(path));
    for (const QString& line : logLines()) {
        EXPECT_FALSE(line.contains(QString::fromLatin1(BuildInfo::packPassword())));
        EXPECT_FALSE(line.contains(BuildInfo::packEntryName()));
    }
}

TEST_F(ConfigIOTest, ALoadedConfigurationSavesToTheSameBytes)
{
    // The writer's text for a configuration holding every kind of byte list,
    // as read without binary byte lists.
    const QByteArray written = JsonText::dump(TouchConfig::fromJson(JsonText::parse(R"({"fileVersion":3,
        "background":{"imageBytes":[137,80,78,71,0,255],"transparency":0.6},"logo":[1,2,3],
        "pages":[{"friendlyName":"Main","tab":{"name":"Main","icon":{"type":"png","name":"Logo","bytes":[0,128,255],"color":null}},
            "layout":{"elements":[],"type":"normal","sourcePerCount":6,"sinkPerCount":6,"sourceButtonCount":0,"sinkButtonCount":0}}],
        "devices":{},"triggers":{}})"))
                                                  ->toJson());
    // Makes sure the reference text really holds all three lists as plain numbers. If the writer
    // had dropped one, the comparison at the end could succeed without testing it.
    for (const char* list : {"[137,80,78,71,0,255]", "[1,2,3]", "[0,128,255]"})
        ASSERT_TRUE(written.contains(list)) << list;
    const QString path = tempPath(QStringLiteral("a.orvane"));
    writePack(path, written);
    const std::shared_ptr<TouchConfig> config = *test::runTask(ConfigIO::loadAsInstance({.filepath = path}));
    ASSERT_TRUE(config);
    EXPECT_EQ(JsonText::dump(config->toJson()), written);
}

TEST_F(ConfigIOTest, LoadsAnInstanceThroughTheUpgradeAndTheRecordReaders)
{
    const QString old = tempPath(QStringLiteral("old.orvane"));
    writePack(old, R"({"fileVersion":2,"pages":[],"devices":{},"stateRefreshInterval":12})");
    m_dialogs->answerOpen({old});
    QStringList picked;
    const std::shared_ptr<TouchConfig> config = *test::runTask(
        ConfigIO::loadAsInstance({.extension = QStringLiteral("orvane"), .onFilepathChanged = [&picked](const QString& path) { picked << path; }}));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->stateRefreshInterval, 12);
    EXPECT_EQ(picked, QStringList{old});
    // loadAsInstance() takes the same upgrade path as loadAsUpgradedJson(), including its log
    // line.
    EXPECT_TRUE(logged(QStringLiteral("The version of configuration file `old.orvane` is 2, will upgrade to 3.")));

    m_dialogs->answerOpen({});
    // A cancelled dialog gives a null pointer, not an exception, so callers must check for it.
    EXPECT_EQ(*test::runTask(ConfigIO::loadAsInstance({})), nullptr);

    // A pack that decodes but holds no configuration fails naming the key.
    writePack(old, R"({"fileVersion":3,"pages":5})");
    EXPECT_THROW(test::runTask(ConfigIO::loadAsInstance({.filepath = old})), JsonReadError);
}

// A text of `count` copies of `item` joined by commas.
QByteArray repeated(const QByteArray& item, qsizetype count)
{
    QByteArray text;
    // Room for each item and a comma; one byte stays unused because the first item has no comma
    // before it.
    text.reserve(count * (item.size() + 1));
    for (qsizetype i = 0; i < count; ++i)
        text += (i ? "," : "") + item;
    return text;
}

// Gives object members without the braces: keys(2, true) is "k0":0,"k1":0 and keys(2, false)
// repeats "k":0 twice.
QByteArray keys(qsizetype count, bool distinct)
{
    QByteArray text;
    for (qsizetype i = 0; i < count; ++i)
        text += (i ? ",\"k" : "\"k") + (distinct ? QByteArray::number(i) : QByteArray()) + "\":0";
    return text;
}

// There are two limits: 4096 entries in one list or object, and 1048576 values in all. The nested
// cases use 4000 entries per list to stay under the first. 1048576 / 4000 is 262, plus one makes
// 263 lists; the first 262 hold 1048000 values, so the total is passed inside the list with index
// 262, which the message has to name.
TEST_F(ConfigIOTest, TextThatWouldBuildTooMuchFailsNamingTheKey)
{
    // Small packs whose text expands to far more values than a record
    // holds: refused while read, by the loading of a file and by the check
    // of an upload alike.
    const std::pair<QByteArray, const char*> cases[] = {
        {"{\"fileVersion\":3,\"x\":[" + repeated("[]", JsonText::maxEntries + 1) + "]}", "\"x\": holds more than the 4096 entries"},
        {"{\"fileVersion\":3,\"x\":{" + keys(JsonText::maxEntries + 1, true) + "}}", "\"x\": holds more than the 4096 entries"},
        {"{\"fileVersion\":3,\"logo\":[" + repeated("256", JsonText::maxEntries + 1) + "]}", "\"logo\": holds more than the 4096 entries"},
        {"{\"fileVersion\":3,\"x\":[" + repeated("[" + repeated("[]", 4000) + "]", JsonText::maxValues / 4000 + 1) + "]}", "\"x[262]["},
        {"{\"fileVersion\":3,\"x\":[" + repeated("[" + repeated("[]", 4000) + "]", JsonText::maxValues / 4000 + 1) + "]}",
            "holds more than the 1048576 values a configuration may have."},
        // A key given again and again builds a value each time.
        {"{\"fileVersion\":3,\"x\":[" + repeated("{" + keys(4000, false) + "}", JsonText::maxValues / 4000 + 1) + "]}",
            "\"x[262].k\": holds more than the 1048576 values"},
    };
    const QString path = tempPath(QStringLiteral("a.orvane"));
    for (const auto& [text, error] : cases) {
        writePack(path, text);
        // Repetition packs very well: the nested lists are about 3 MB of text. A limit on the
        // file's size would therefore not stop them.
        EXPECT_LT(QFileInfo(path).size(), 64 * 1024) << error;
        EXPECT_THAT(loadError(path), HasSubstr(error)) << error;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        try {
            // The second way in takes the pack's bytes and a name instead of a path, and must give
            // the same message.
            ConfigIO::readPack(file.readAll(), QStringLiteral("a.orvane"));
            ADD_FAILURE() << error;
        } catch (const ConfigLimitError& e) {
            EXPECT_THAT(e.what(), HasSubstr(error));
        }
    }
}

TEST_F(ConfigIOTest, ObjectsOfManyKeysReadWhole)
{
    // Found by hash, not one by one: the last of many keys given twice keeps
    // its first place and its last value.
    const QString path = tempPath(QStringLiteral("a.orvane"));
    // 4099 members are given but only 4096 different keys, so the limit on entries isn't passed: a
    // repeated key replaces its value and adds no entry.
    writePack(path, "{\"fileVersion\":3,\"x\":{" + keys(JsonText::maxEntries, true) + ",\"k7\":1,\"k4095\":2,\"k0\":3}}");
    const std::optional<Json> loaded = loadPath(path);
    ASSERT_TRUE(loaded);
    const Json& x = (*loaded)["x"];
    EXPECT_EQ(x.size(), JsonText::maxEntries);
    EXPECT_EQ(x["k7"], 1);
    EXPECT_EQ(x["k4095"], 2);
    EXPECT_EQ(x["k0"], 3);
    EXPECT_EQ(x.begin().key(), "k0");
    // Also shows that the order of the text is kept; sorted by name, "k999" would come last.
    EXPECT_EQ((--x.end()).key(), "k4095");
}

TEST_F(ConfigIOTest, IntervalsPastADayFailNamingTheKey)
{
    // A timer counts int milliseconds: 4294968 s wrapped to a few ms.
    const auto config = [](const QByteArray& device, const QByteArray& button, const QByteArray& more) {
        // Builds a configuration except for its last closing brace, so a case can end it with "}"
        // or add a top-level member first. The three fragments follow a comma and can't be empty,
        // which is why cases pass a harmless name or a zero delay.
        return R"({"fileVersion":3,"devices":{"d":{"uuid":"d",)" + device + R"(}},"triggers":{"t":{"deviceCommandList":[{"device":"d","command":"X",)"
            + more + R"(}]}},"pages":[{"tab":{},"layout":{"elements":[{"position":[0.0,0.0,10.0,10.0],"shape":"entire","button":{)" + button
            + "}}]}}]";
    };
    // Ends in a comma, so another member must follow it.
    const QByteArray setOnly = R"("type":"setOnly","commands":["A"],)";
    struct Case {
        QByteArray text;
        const char* error;
    };
    // Each case puts a single value out of range and must be told its full key. 2147484 seconds is
    // the first whole second past int: 2147484000 ms against a maximum of 2147483647.
    // longPressInterval counts tenths of a second, so its bound of 864000 is the same one day.
    const Case cases[] = {
        {config("\"name\":\"x\"", setOnly + "\"delayTimes\":[0]", "\"delayTime\":0") + R"(,"stateRefreshInterval":4294968})",
            "\"stateRefreshInterval\": holds 4294968, more than the 86400 seconds (a day) a configuration may have."},
        {config("\"survivalInterval\":2147484", setOnly + "\"delayTimes\":[0]", "\"delayTime\":0") + "}",
            "\"devices.d.survivalInterval\": holds 2147484"},
        {config("\"survivalInterval\":86401", setOnly + "\"delayTimes\":[0]", "\"delayTime\":0") + "}",
            "\"devices.d.survivalInterval\": holds 86401"},
        {config("\"name\":\"x\"", setOnly + "\"delayTimes\":[86401]", "\"delayTime\":0") + "}",
            "\"pages[0].layout.elements[0].button.delayTimes[0]\": holds 86401"},
        {config("\"name\":\"x\"", setOnly + "\"longPressInterval\":864001", "\"delayTime\":0") + "}",
            "\"pages[0].layout.elements[0].button.longPressInterval\": holds 864001, more than the 864000 tenths of a second"},
        {config("\"name\":\"x\"", setOnly + "\"delayTimes\":[0]", "\"delayTime\":86401") + "}", "deviceCommandList[0].delayTime\": holds 86401"},
    };
    const QString path = tempPath(QStringLiteral("a.orvane"));
    // Loaded as an instance because the limits are checked on the way to a TouchConfig; other
    // exception types aren't caught and fail the test.
    for (const Case& c : cases) {
        writePack(path, c.text);
        try {
            *test::runTask(ConfigIO::loadAsInstance({.filepath = path}));
            ADD_FAILURE() << c.text.toStdString();
        } catch (const ConfigLimitError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.error)) << c.text.toStdString();
        }
    }
    // At the bound they read.
    writePack(path,
        config("\"survivalInterval\":86400", setOnly + "\"delayTimes\":[86400],\"longPressInterval\":864000", "\"delayTime\":86400")
            + R"(,"stateRefreshInterval":86400})");
    // All five intervals sit exactly on their bounds in one file, so the limit is inclusive. The
    // button and command values aren't compared below; that they load without an error is the
    // check.
    const std::shared_ptr<TouchConfig> read = *test::runTask(ConfigIO::loadAsInstance({.filepath = path}));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->stateRefreshInterval, 86400);
    EXPECT_EQ(read->devices.find(QStringLiteral("d"))->survivalInterval, 86400);
}

} // namespace
} // namespace panel
