/*
 * Drives the loading of a configuration from the panel's storage to its end and checks what is
 * left: the configuration held, the network call made on the fake device, the log and the alerts.
 * Each test first puts files into the storage, then calls load, which runs the task to completion
 * and counts the notifications. Alerts come after a delay, so tests wait for them separately. The
 * later tests put a FIFO, a device link, an oversized file or a symbolic link where the panel
 * keeps files of its own, and expect the pack to load all the same.
 */
#include "panel_app/app/app_logic.h"

#include "panel_app/app/source_and_sink_bindings.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/png_touch_icon.h"
#include "panel_app/platform/preferences.h"
#include "panel_app/platform/ui/icon_cache.h"
#include "panel_app/views/components/touch/touch_cell_cache.h"
#include "panel_app/views/components/touch/ui_touch_layout.h"
#include "panel_app/views/home/desktop_geometry.h"
#include "panel_app/views/home/first_page_warm_up.h"
#include "panel_app/views/home/perform_area.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/domain/preset_assets.h"
#include "panel_app/modules/io/pack.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/outside_text.h"

#include "app/app_test_helpers.h"
#include "support/files.h"
#include "support/one_colour_png.h"
#include "support/panel_test.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace panel {
namespace {

using namespace std::chrono_literals;
using test::findLogged;

class AppLogicLoadTest : public test::PanelTest {
protected:
    // The timings, the facts and the error handler are in place before init runs, so that the
    // state starts with the short delays and the test's own storage folder.
    void SetUp() override
    {
        PanelTest::SetUp();
        // Delays of 20 ms keep the tests quick yet still leave the alert to a later turn of the
        // event loop, which is why tests wait for it.
        Timings timings;
        timings.loadingEnd = 20ms;
        timings.configAlertDelay = 20ms;
        timings.themeNotifyDelay = 0ms;
        Timings::set(timings);
        AppInfo facts;
        facts.appName = QStringLiteral("Velmora Touch");
        facts.storagePath = storage->dataDir();
        AppInfo::setProvider([facts] { return facts; });
        state = &StateContainer::instance().put(std::make_unique<AppLogic>());
        // Alerts are collected as text, so a test can check both their wording and how many there
        // were.
        state->setAlertPresenter([this](const QString& text, QSize) { alerts << text; });
        // Errors that reach the handler end up in the log, where the tests look for "Uncaught
        // Error!".
        setErrorHandler(&AppLogic::reportError);
        test::runTask(state->init());
    }
    // The handler, the provider and the timings belong to the process, not to the fixture, so they
    // are put back before the base class takes its part down.
    void TearDown() override
    {
        setErrorHandler({});
        AppInfo::setProvider({});
        Timings::set(Timings());
        PanelTest::TearDown();
    }

    // A pack on the panel's internal storage holding `config`.
    void putPack(const TouchConfig& config) const
    {
        const QString path = storage->internal() + QStringLiteral("/panel.orvane");
        QDir().mkpath(QFileInfo(path).absolutePath());
        detail::Pack::pack(JsonText::dump(config.toJson()), path);
    }
    // Runs load and counts the notifications until it has ended.
    int load(bool loadAssets = true)
    {
        int notifications = 0;
        // Declared after the counter the callback refers to, so it is destroyed before the counter
        // on return.
        QObject context;
        state->subscribe(&context, [&] { ++notifications; });
        // A failed expectation here does not stop the test: the count is still returned and the
        // caller's own checks run.
        EXPECT_TRUE(test::runTask(state->load(loadAssets)));
        return notifications;
    }
    void putPackWithNetwork(TouchNetwork network) const
    {
        // The interval of 7 is a marker: finding it in the loaded configuration shows that this
        // pack was read, not a default one.
        TouchConfig config({.stateRefreshInterval = 7});
        config.network = std::move(network);
        putPack(config);
    }

    AppLogic* state = nullptr;
    QStringList alerts;
};

TEST_F(AppLogicLoadTest, ThePanelRunsItsStoredPackAndSetsUpItsNetwork)
{
    // No DNS servers are given here, so the two addresses checked below are the ones the program
    // fills in itself.
    putPackWithNetwork({.mode = IpMode::static_, .ip = QStringLiteral("127.0.0.9"), .prefixLength = 24, .gateway = QStringLiteral("127.0.0.1")});

    EXPECT_GE(load(), 1);

    EXPECT_FALSE(state->loading());
    ASSERT_TRUE(state->config());
    EXPECT_EQ(state->config()->stateRefreshInterval, 7);
    EXPECT_TRUE(PresetAssets::isLoaded());
    ASSERT_TRUE(device->ethernet);
    EXPECT_EQ(device->ethernet->value(QStringLiteral("mode")).toString(), QStringLiteral("static"));
    EXPECT_EQ(device->ethernet->value(QStringLiteral("prefixLength")).toInt(), 24);
    EXPECT_EQ(device->ethernet->value(QStringLiteral("dns1")).toString(), QStringLiteral("8.8.8.8"));
    EXPECT_EQ(device->ethernet->value(QStringLiteral("dns2")).toString(), QStringLiteral("114.114.114.114"));
    EXPECT_TRUE(findLogged(QStringLiteral("Ethernet interface has been modified.")));
    EXPECT_TRUE(findLogged(QStringLiteral("Loading source and sink button map...")));
    // A pack that loads leaves a cached copy behind, which the fallback test further down relies
    // on.
    EXPECT_TRUE(QFile::exists(storage->cacheFile()));
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(AppLogicLoadTest, TheFirstPagesIconsAreDecodedWhileTheLoadingViewShows)
{
    TouchConfig config;
    auto layout = std::make_shared<TouchLayout>();
    for (int i = 0; i < 3; ++i) {
        // The cells start at 40, 260 and 480, each 200 wide, so they stand side by side with 20
        // between them.
        const double left = 40 + i * 220;
        layout->elements << std::make_shared<TouchLayoutElement>(TouchLayoutElementOptions{
            .position = {left, 100, left + 200, 300},
            .button = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButtonOptions{.name = QStringLiteral("Cell %1").arg(i),
                .icon = TouchIcon(PngTouchIcon(QStringLiteral("Customized"), test::oneColourPng(512, qRgb(i * 40, 0, 255))))}),
        });
    }
    config.pages << std::make_shared<TouchPage>(TouchPage::Options{.layout = layout});
    putPack(config);
    // Both caches outlive a single test. Cleared here, the icons counted after the load can only
    // have come from this load.
    IconCache::clear();
    TouchCellCache::clear();
    // As the program's start wires it.
    state->setWarmUp({
        .begin = [](const TouchConfig& loaded) { FirstPageWarmUp::run(loaded, DesktopGeometry::canvasSize); },
        .end = [](const TouchConfig& loaded) { FirstPageWarmUp::drawAgain(loaded, DesktopGeometry::canvasSize); },
    });

    load();
    ASSERT_TRUE(state->config());
    // The count is taken before anything is painted by the test, so it covers the warm-up alone.
    // At least three are expected, as each cell has a picture of another colour.
    const int kept = IconCache::keptCount();
    EXPECT_GE(kept, 3);

    // The first showing finds every icon decoded at the size it draws.
    UiTouchLayout page({.layout = state->config()->pages.first()->layout, .title = state->config()->pages.first()->friendlyName}, {});
    // The page gets the size of its frame on the same canvas the warm-up was given. At another
    // size the icons would be drawn at other sizes, and the comparison would say nothing about the
    // warm-up.
    page.resize(PerformArea::pageFrameRect(DesktopGeometry::canvasSize).size());
    QImage shown(page.size(), QImage::Format_ARGB32_Premultiplied);
    page.render(&shown);
    // An icon missing from the cache would be decoded while painting and raise the count, so an
    // unchanged count means the warm-up prepared the right sizes.
    EXPECT_EQ(IconCache::keptCount(), kept);
}

TEST_F(AppLogicLoadTest, ADhcpNetworkSendsEveryKeyAndLogsOnlyTheMode)
{
    putPackWithNetwork({.mode = IpMode::dhcp});
    load();
    ASSERT_TRUE(device->ethernet);
    // The device receives six keys although the configuration sets just the mode, while the log
    // line below names the mode alone.
    EXPECT_EQ(device->ethernet->size(), 6);
    EXPECT_TRUE(findLogged(QStringLiteral(R"(Will set ethernet interface to {"mode":"dhcp"}.)")));
}

TEST_F(AppLogicLoadTest, ADamagedPackEndsLoadingWithoutAConfigurationAndAlertsLater)
{
    QDir().mkpath(storage->internal());
    // The file has the extension of a pack but no pack's content, so it is found as a candidate
    // and then fails to be read.
    test::writeFile(storage->internal() + QStringLiteral("/broken.orvane"), QByteArray("not a pack at all"));

    EXPECT_GE(load(), 1);

    EXPECT_FALSE(state->loading());
    EXPECT_FALSE(state->config());
    EXPECT_TRUE(findLogged(QStringLiteral("Cannot load configuration file."), LogLevel::error));
    // The load has already ended at this point; the alert follows after its own delay and has to
    // be waited for.
    EXPECT_TRUE(test::waitUntil([&] { return !alerts.isEmpty(); }));
    EXPECT_EQ(alerts.value(0), QStringLiteral("Can't load configuration file. Please check the file format or version."));
}

TEST_F(AppLogicLoadTest, ANewestPackThatDoesNotLoadFallsBackToTheCachedCopyAndSaysSoOnce)
{
    // The first load succeeds and writes the cached copy. The interval of 9 identifies this
    // configuration when it comes back after the second load.
    putPack(TouchConfig({.stateRefreshInterval = 9}));
    load();
    ASSERT_TRUE(state->config());
    ASSERT_TRUE(QFile::exists(storage->cacheFile()));
    // A damaged pack newer than the cached copy, as a user might copy one in.
    test::PanelStorage::put(storage->internal() + QStringLiteral("/newer.orvane"), QByteArray("not a pack at all"),
        std::chrono::system_clock::now() + std::chrono::hours(1));

    // The damaged file is dated an hour ahead, so it counts as the newest and is tried before the
    // copy.
    load();

    ASSERT_TRUE(state->config());
    EXPECT_EQ(state->config()->stateRefreshInterval, 9);
    const std::optional<OutputEvent> why = findLogged(QStringLiteral("the cached copy runs instead."), LogLevel::warning);
    ASSERT_TRUE(why);
    EXPECT_TRUE(why->lines.join(QLatin1Char('\n')).contains(QStringLiteral("newer.orvane")));
    // Falling back is logged as a warning that names the refused file; the error for a load that
    // ends with no configuration must not appear.
    EXPECT_FALSE(findLogged(QStringLiteral("Cannot load configuration file.")));
    ASSERT_TRUE(test::waitUntil([&] { return !alerts.isEmpty(); }));
    // 100 ms is five times the alert delay of 20 ms, so a second alert would have arrived by now
    // and the exact list below would fail.
    test::processEventsFor(100ms);
    EXPECT_EQ(alerts, QStringList{QStringLiteral("The newest configuration file can't be loaded. The panel runs its last good configuration.")});
}

TEST_F(AppLogicLoadTest, APagePastTheElementLimitIsRefusedNamingTheKeyAndBuildsNothing)
{
    // 40,000 empty cells: a small file whose views would overflow the paint's stack.
    Json elements = Json::array();
    // Each element holds nothing but a position. 40,000 of them are almost ten times the 4096
    // entries allowed, so the refusal does not hang on the exact limit.
    for (int i = 0; i < 40000; ++i)
        elements.push_back({{"position", {0.0, 0.0, 1.0, 1.0}}});
    const Json config = {{"fileVersion", 3}, {"pages", {{{"tab", Json::object()}, {"layout", {{"elements", elements}}}}}}};
    QDir().mkpath(storage->internal());
    detail::Pack::pack(JsonText::dump(config), storage->internal() + QStringLiteral("/huge.orvane"));

    EXPECT_GE(load(), 1);

    EXPECT_FALSE(state->config());
    const std::optional<OutputEvent> logged = findLogged(QStringLiteral("Cannot load configuration file."), LogLevel::error);
    ASSERT_TRUE(logged);
    // The message gives the path of the key within the configuration, so the reader learns which
    // page is too large.
    EXPECT_TRUE(logged->lines.join(QLatin1Char('\n')).contains(QStringLiteral("\"pages[0].layout.elements\": holds more than the 4096 entries")));
    EXPECT_TRUE(test::waitUntil([&] { return !alerts.isEmpty(); }));
}

TEST_F(AppLogicLoadTest, APackWhoseReaderErrorQuotesMegabytesLogsLinesOfTheOutsideTextCap)
{
    // A few KB packed: a string of 5 MB that a control character ends badly,
    // which the JSON reader's message quotes as it read it.
    const QByteArray text = "{\"fileVersion\":3,\"pages\":\"" + QByteArray(5'000'000, 'x') + "\x01\"}";
    QDir().mkpath(storage->internal());
    const QString pack = storage->internal() + QStringLiteral("/quoting.orvane");
    detail::Pack::pack(text, pack);
    // Five million equal characters pack down to almost nothing. This guards the premise of the
    // test: a small file on disk can still lead to a huge error message.
    ASSERT_LT(QFileInfo(pack).size(), 100'000);

    EXPECT_GE(load(), 1);

    EXPECT_FALSE(state->config());
    ASSERT_TRUE(findLogged(QStringLiteral("Cannot load configuration file."), LogLevel::error));
    // The log file is read directly below, so pending lines have to be written out first.
    LogFactory::flush();
    QFile file(*LogFactory::logFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // The cap applies to each message; the extra 100 bytes leave room for what a log line holds
    // besides it.
    for (const QByteArray& line : written.split('\n'))
        EXPECT_LE(line.size(), OutsideText::maxMessageBytes + 100) << line.left(300).toStdString();
    // Capped lines alone would not do if the quoted text were split over many of them, so the
    // whole file is bounded too, at a twenty-fifth of the quoted string.
    EXPECT_LT(written.size(), 200'000);
}

TEST_F(AppLogicLoadTest, ARefusedNetworkSetUpIsReportedAndTheLoadGoesOn)
{
    // The fake device refuses this one call, so the failure comes from the network step while the
    // pack itself is good.
    device->failingMethods << QStringLiteral("setEthernetInfo");
    putPackWithNetwork({.mode = IpMode::dhcp});

    load();

    EXPECT_FALSE(state->loading());
    EXPECT_TRUE(state->config());
    EXPECT_TRUE(findLogged(QStringLiteral("Uncaught Error!"), LogLevel::error));
    // This line belongs to a later step, so finding it shows that the load went past the refused
    // call.
    EXPECT_TRUE(findLogged(QStringLiteral("Loading source and sink button map...")));
}

TEST_F(AppLogicLoadTest, NoStoredFileLeavesThePanelWithoutAConfiguration)
{
    // With false the assets are left out as well, which the last expectation confirms by the
    // absence of their log line.
    load(false);
    EXPECT_FALSE(state->config());
    EXPECT_FALSE(state->loading());
    EXPECT_TRUE(findLogged(QStringLiteral("No any configuration file was found.")));
    EXPECT_FALSE(findLogged(QStringLiteral("Loading static assets...")));
}

TEST_F(AppLogicLoadTest, TheDesignerReadsItsAssetsOnly)
{
    Platform::setPanel(false);
    // A good pack lies in the storage on purpose: the designer has to leave it alone, rather than
    // merely find nothing to load.
    putPackWithNetwork({.mode = IpMode::dhcp});
    load();
    EXPECT_FALSE(state->config());
    EXPECT_FALSE(state->loading());
    EXPECT_FALSE(findLogged(QStringLiteral("Loading configuration file...")));
    EXPECT_FALSE(findLogged(QStringLiteral("Ethernet interface has been modified.")));
}

// What a damaged data folder may hold in place of one of the panel's own
// files: a FIFO nobody writes, a link to an endless device (/dev/zero's
// kind), a file far past what the program writes.
enum class Hostile { fifo, linkToZero, huge };

// Runs the load fixture once for each kind of file, with the kind as the test's parameter.
class AppLogicHostileFileTest : public AppLogicLoadTest, public testing::WithParamInterface<Hostile> {
protected:
    // A failed assertion or a skip in here returns from this helper only, not from the test.
    // Callers therefore wrap it in ASSERT_NO_FATAL_FAILURE and then look at IsSkipped.
    void putHostile(const QString& path) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        switch (GetParam()) {
        case Hostile::fifo:
            // Opening a FIFO for reading normally blocks until someone opens it for writing, so a
            // program that simply opened this file would hang in its load.
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            break;
        case Hostile::linkToZero: {
            // A zero device of the test's own, not the system's: a program
            // that wrote through the link would replace the node it names.
            const QString zero = tempPath(QStringLiteral("zero"));
            // Making a device node usually needs privileges an ordinary user lacks, so a refusal
            // skips this kind instead of failing it.
            if (::mknod(QFile::encodeName(zero).constData(), S_IFCHR | 0666, makedev(1, 5)) != 0)
                GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);
            ASSERT_TRUE(QFile::link(zero, path));
            break;
        }
        case Hostile::huge: {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The file begins like JSON text, and the part added by the resize reads as zero
            // bytes.
            file.write("{\"k\":\"s\"");
            ASSERT_TRUE(file.resize(200'000'000)); // sparse: no disk taken
            break;
        }
        }
    }
    // Gives the whole text of the reported error when it contains the wanted words, and nothing
    // when no error was logged or the one found is about something else.
    static std::optional<QString> errorLogged(const QString& first)
    {
        const std::optional<OutputEvent> event = findLogged(QStringLiteral("Uncaught Error!"), LogLevel::error);
        if (!event)
            return std::nullopt;
        const QString text = event->lines.join(QLatin1Char('\n'));
        return text.contains(first) ? std::optional<QString>(text) : std::nullopt;
    }
};

// Used in the names of the generated tests, where GoogleTest accepts letters, digits and
// underscores but no spaces or dashes.
const char* nameOf(Hostile kind)
{
    switch (kind) {
    case Hostile::fifo:
        return "Fifo";
    case Hostile::linkToZero:
        return "LinkToAZeroDevice";
    case Hostile::huge:
        return "Huge";
    }
    return "";
}

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// Hostile. Without it a failure would print the parameter as raw bytes or a number.
void PrintTo(Hostile kind, std::ostream* out)
{
    *out << nameOf(kind);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AppLogicHostileFileTest, testing::Values(Hostile::fifo, Hostile::linkToZero, Hostile::huge),
    [](const testing::TestParamInfo<Hostile>& kind) { return std::string(nameOf(kind.param)); });

TEST_P(AppLogicHostileFileTest, ABindingsFileIsReportedUnreadAndThePanelRuns)
{
    // A page of one source and one sink: the bindings file is read.
    TouchConfig config({.stateRefreshInterval = 5});
    // Both a source and a sink are needed to have the bindings read; a page without them would let
    // the test pass by the file never being opened.
    const QList<std::shared_ptr<TouchLayoutElement>> elements = {
        std::make_shared<TouchLayoutElement>(
            TouchLayoutElement::Options{.button = std::make_shared<SourceTouchButton>(SourceTouchButton::Options{.id = QStringLiteral("s")})}),
        std::make_shared<TouchLayoutElement>(
            TouchLayoutElement::Options{.button = std::make_shared<SinkTouchButton>(SinkTouchButton::Options{.id = QStringLiteral("k")})}),
    };
    config.pages << std::make_shared<TouchPage>(
        TouchPage::Options{.layout = std::make_shared<TouchLayout>(TouchLayout::Options{.elements = elements})});
    putPack(config);
    ASSERT_NO_FATAL_FAILURE(putHostile(storage->dataDir() + QLatin1Char('/') + SourceAndSinkBindings::fileName));
    // The skip raised in the helper is no failure, so the line above lets it through and the test
    // has to leave by itself.
    if (IsSkipped())
        return;

    load();

    ASSERT_TRUE(state->config());
    EXPECT_EQ(state->config()->stateRefreshInterval, 5);
    const std::optional<QString> told = errorLogged(QStringLiteral("Cannot load the source and sink button map:"));
    ASSERT_TRUE(told);
    // Either reason will do: the file is refused for its type or for its size, depending on the
    // kind.
    EXPECT_TRUE(told->contains(QStringLiteral("is not a regular file")) || told->contains(QStringLiteral("more than the")))
        << told->left(300).toStdString();
}

TEST_P(AppLogicHostileFileTest, PreferencesAreReportedLeftAsTheyAreAndThePanelRuns)
{
    putPack(TouchConfig({.stateRefreshInterval = 6}));
    // Preferences are only a convenience for the next start, so the same three kinds of file must
    // cost no more than a warning here.
    ASSERT_NO_FATAL_FAILURE(putHostile(Preferences::path()));
    if (IsSkipped())
        return;

    load();

    ASSERT_TRUE(state->config());
    EXPECT_EQ(state->config()->stateRefreshInterval, 6);
    const std::optional<OutputEvent> told = findLogged(QStringLiteral("can't keep its choice for the next start."), LogLevel::warning);
    ASSERT_TRUE(told);
    // Refused unread, for what the file is.
    const QString why = told->lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(why.contains(QStringLiteral("is not a regular file")) || why.contains(QStringLiteral("more than the")))
        << why.left(300).toStdString();
    // lstat describes the link itself, where stat would follow it and report the device behind it.
    struct stat facts {};
    ASSERT_EQ(::lstat(QFile::encodeName(Preferences::path()).constData(), &facts), 0);
    // The comparison works for all three kinds: for a FIFO both sides are true, for the others
    // both are false. The next line does the same for the link, so a file replaced by a regular
    // one would be noticed.
    EXPECT_EQ(S_ISFIFO(facts.st_mode), GetParam() == Hostile::fifo);
    EXPECT_EQ(S_ISLNK(facts.st_mode), GetParam() == Hostile::linkToZero);
}

TEST_F(AppLogicLoadTest, PreferencesThatAreALinkAreReplacedByAFileOfTheirOwnAndTheTargetIsLeftAsItWas)
{
    putPack(TouchConfig({.stateRefreshInterval = 6}));
    // Unlike the kinds above, the link leads to an ordinary readable file, with a file name in it
    // that differs from the stored pack's.
    const QString outside = tempPath(QStringLiteral("outside/notes.ini"));
    QDir().mkpath(QFileInfo(outside).absolutePath());
    test::writeFile(outside, "[General]\nfileName=elsewhere.orvane\n");
    QDir().mkpath(storage->dataDir());
    ASSERT_TRUE(QFile::link(outside, Preferences::path()));

    load();

    ASSERT_TRUE(state->config());
    // Writing through the link would have put the new choice into this file, so its content is
    // compared in full.
    EXPECT_EQ(test::readFile(outside), "[General]\nfileName=elsewhere.orvane\n");
    EXPECT_FALSE(QFileInfo(Preferences::path()).isSymLink());
    // The name is that of the pack just loaded, not the "elsewhere.orvane" of the target, so the
    // choice was saved in the panel's own file.
    EXPECT_EQ(Preferences::getString(Preferences::fileName), QStringLiteral("panel.orvane"));
}

} // namespace
} // namespace panel
