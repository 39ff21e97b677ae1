/*
 * Checks NativePlugin against a simulated panel device: what each method answers, what reaches the
 * device, and what is logged or shown in dialogs. apply() runs one plugin call to its end, and the
 * tests steer the device by setting its fields before the call and read the same fields after it.
 * Without the auxiliary application, a call that needs it answers none and brings up an offer;
 * closing the offer starts the install, and a second dialog reports how it went. The channels, the
 * log, the platform role and the exit handler are shared by the whole process, so SetUp puts them
 * in place and TearDown undoes them.
 */
#include "panel_app/plugin/native_plugin.h"

#include "panel_app/domain/touch_color.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/native_channel.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/process_exit.h"
#include "panel_app/platform/simulated_panel_device.h"
#include "panel_app/plugin/plugin_errors.h"
#include "panel_app/utils/logger/log_factory.h"

#include "app/app_test_helpers.h"
#include "support/files.h"
#include "views/components/view_helpers.h"

#include <QLabel>

namespace panel::test {
namespace {

// A device that answers every method with one fixed value.
class FixedAnswerChannel final : public NativeChannel {
public:
    explicit FixedAnswerChannel(std::optional<QVariant> answer)
        : m_answer(std::move(answer))
    {
    }
    QCoro::Task<std::optional<QVariant>> invoke(QString, QVariant) override { co_return m_answer; }

private:
    // May be empty, which plays a method that gives no answer at all.
    std::optional<QVariant> m_answer;
};

class NativePluginTest : public ViewTest {
protected:
    void SetUp() override
    {
        // Runs first, so that the timings changed below start from the ones it leaves behind.
        ViewTest::SetUp();
        LogFactory::init(tempPath(QStringLiteral("support")));
        Timings timings = Timings::current();
        timings.auxiliaryInstallPollStep = 10ms;
        // With a poll step of 10 ms this leaves room for about fifty polls, and an install that
        // never completes costs a test only half a second.
        timings.auxiliaryInstallLimit = 500ms;
        timings.dialogPollStep = 10ms;
        Timings::set(timings);
        // Off the panel the plugin answers none to every method, so the other tests need this
        // role.
        Platform::setPanel(true);
        device = SimulatedPanelDevice::install();
        // Records the code in place of ending the test process. The handler captures this fixture,
        // so TearDown has to remove it before the fixture is destroyed.
        ProcessExit::setHandler([this](int code) { exitCodes << code; });
    }
    void TearDown() override
    {
        ProcessExit::setHandler({});
        NativeChannels::clear();
        NativePlugin::resetForTesting();
        // Waits for the log to close while its temporary folder still exists; the folder goes with
        // the fixture.
        runTask(LogFactory::destroy());
        ViewTest::TearDown();
    }

    // Two optionals are nested here: the outer one from runTask is empty if the call did not end
    // in time, the inner one is the plugin's own answer. A call that hangs is reported as a
    // failure, so it can't pass for an answer of none. Exceptions of the plugin pass through to
    // the test.
    std::optional<QVariant> apply(PluginMethod method, const QVariant& argument = {})
    {
        auto answer = runTask(NativePlugin::apply(method, argument));
        EXPECT_TRUE(answer) << "apply did not end";
        return answer ? *answer : std::nullopt;
    }
    qsizetype logCount() const { return LogFactory::memoryOutput()->events().size(); }
    QString topMessage() const
    {
        // Gives an empty text while no dialog is open, so that it can be polled until one appears.
        auto* label = inTopEntry<QLabel>(host, QStringLiteral("dialog-message"));
        return label ? label->text() : QString();
    }
    bool showsMessage(const QString& text) const
    {
        // Dialogs open from the event loop after the call has returned, so this waits for the text
        // and, failing that, reports what is on top instead.
        const bool shown = waitUntil([&] { return topMessage() == text; });
        EXPECT_TRUE(shown) << "on top: " << topMessage().toStdString();
        return shown;
    }
    void closeTopDialog()
    {
        auto* button = inTopEntry<QWidget>(host, QStringLiteral("dialog-close"));
        // Ends only this helper if the button is missing; the test that called it goes on.
        ASSERT_NE(button, nullptr);
        clickInWindow(centreInWindow(button));
    }

    // Compared for equality with the label of the dialog, so a change of wording there needs the
    // same change here.
    static inline const QString offer
        = QStringLiteral("To ensure the normal operation of application functions, auxiliary applications must be installed!");
    static inline const QString installed = QStringLiteral("The auxiliary application was successfully installed. Please restart the application");
    static inline const QString notInstalled = QStringLiteral("The auxiliary application could not be installed. Please try again.");

    std::shared_ptr<SimulatedPanelDevice> device;
    QList<int> exitCodes;
};

TEST_F(NativePluginTest, LockIsChangedAndReadOverTheUtilsChannel)
{
    const auto answer = apply(PluginMethod::changeLockStatus, true);
    ASSERT_TRUE(answer);
    // Only the type is checked: a change of the lock answers with some text, while reading the
    // lock answers with a bool.
    EXPECT_EQ(answer->typeId(), QMetaType::QString);
    EXPECT_TRUE(device->lockOn);
    EXPECT_TRUE(findLogged(QStringLiteral("NativePlugin:changeLockStatus--true"), LogLevel::info));
    EXPECT_EQ(apply(PluginMethod::getLockStatus), QVariant(true));
    apply(PluginMethod::changeLockStatus, false);
    EXPECT_EQ(apply(PluginMethod::getLockStatus), QVariant(false));
}

TEST_F(NativePluginTest, EthernetSettingsGoToTheDeviceAndBack)
{
    const QVariantMap network{{"mode", "static"}, {"ip", "127.0.0.9"}, {"prefixLength", 24}, {"gateway", "127.0.0.1"}, {"dns1", "8.8.8.8"},
        {"dns2", "114.114.114.114"}};
    // Success also answers none here, so the proof is in what the device holds.
    EXPECT_EQ(apply(PluginMethod::setEthernetInfo, network), std::nullopt);
    EXPECT_EQ(device->ethernet, network);
    EXPECT_EQ(apply(PluginMethod::getEthernetInfo), QVariant(network));
    // A device without settings answers none, not an empty map.
    device->ethernet.reset();
    EXPECT_EQ(apply(PluginMethod::getEthernetInfo), std::nullopt);
}

TEST_F(NativePluginTest, SideLightGetsTheColoursCodeAndBrightness)
{
    const TouchColor red{QStringLiteral("Red"), 0xFFE13B00, 1};
    apply(PluginMethod::turnOnLight, QVariantMap{{"color", QVariant::fromValue(red)}, {"brightness", 0.3}});
    ASSERT_TRUE(device->light);
    // The device is sent the code of the colour, here 1, not its ARGB value.
    EXPECT_EQ(device->light->colorCode, QVariant(1));
    EXPECT_DOUBLE_EQ(device->light->brightness, 0.3);
    apply(PluginMethod::turnOffLight);
    EXPECT_FALSE(device->light);

    // Callers avoid it, but a colour without a code sends none.
    const TouchColor grey{QStringLiteral("Grey"), 0xFF808080, std::nullopt};
    apply(PluginMethod::turnOnLight, QVariantMap{{"color", QVariant::fromValue(grey)}, {"brightness", 0.3}});
    ASSERT_TRUE(device->light);
    // The light still goes on; the missing code arrives as an invalid QVariant.
    EXPECT_FALSE(device->light->colorCode.isValid());
}

TEST_F(NativePluginTest, PackagesAndTheSdkLevelAreReadAndInstallsGoOverTheInstallChannel)
{
    const QString apk = tempPath(QStringLiteral("upgrade.apk"));
    // The simulated device takes the facts about a package from JSON in the file, so no real
    // package is needed.
    writeFile(apk, R"({"appName": "Velmora Touch", "packageName": "com.velmora.touch", "versionName": "1.5", "versionCode": 15})");
    const auto facts = apply(PluginMethod::getApkInfo, apk);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->typeId(), QMetaType::QVariantMap);
    EXPECT_EQ(facts->toMap().value("versionName"), QVariant(QStringLiteral("1.5")));

    EXPECT_EQ(apply(PluginMethod::getAndroidVersion), QVariant(qint64(33)));
    // Shows that the level is asked for at each call and not kept from the first.
    device->androidVersion = 28;
    EXPECT_EQ(apply(PluginMethod::getAndroidVersion)->toInt(), 28);
    EXPECT_EQ(apply(PluginMethod::checkAppInstall), QVariant(true));

    const auto answer = apply(PluginMethod::installApk, QVariantMap{{"filePath", apk}, {"appId", "com.velmora.touch"}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->typeId(), QMetaType::QString);
    ASSERT_EQ(device->installs.size(), 1);
    EXPECT_EQ(device->installs.first().filePath, apk);
    EXPECT_EQ(device->installs.first().appId, QStringLiteral("com.velmora.touch"));
}

TEST_F(NativePluginTest, OffThePanelEveryMethodAnswersNoneAndLogsNothing)
{
    // The device stays installed, so an answer of none comes from the platform role. Without any
    // channel the call would throw instead.
    Platform::setPanel(false);
    device->lockOn = true;
    const qsizetype before = logCount();
    for (const PluginMethod method : allPluginMethods) {
        // The lock is on and the argument would open it, so a call that slipped through to the
        // device would show in lockOn below.
        const QVariant argument = method == PluginMethod::changeLockStatus ? QVariant(false) : QVariant();
        EXPECT_EQ(apply(method, argument), std::nullopt) << pluginMethodName(method).toStdString();
    }
    EXPECT_EQ(logCount(), before);
    EXPECT_TRUE(device->lockOn);
    EXPECT_TRUE(host->entries().isEmpty());
}

TEST_F(NativePluginTest, AnArgumentOfTheWrongKindIsLoggedAndAnswersNone)
{
    const TouchColor red{QStringLiteral("Red"), 0xFFE13B00, 1};
    // The cases are values of the wrong type and maps that lack a key. QVariant itself could
    // convert the text "true" to a bool or 3 to a string, but the plugin has to refuse both.
    const struct {
        PluginMethod method;
        QVariant argument;
    } cases[] = {
        {PluginMethod::changeLockStatus, QStringLiteral("true")},
        {PluginMethod::installApk, QVariantMap{{"filePath", "/x.apk"}}},
        {PluginMethod::installApk, QVariantMap{{"filePath", 3}, {"appId", "a"}}},
        {PluginMethod::turnOnLight, QVariantMap{{"color", QVariant::fromValue(red)}}},
        {PluginMethod::turnOnLight, QVariantMap{{"color", "red"}, {"brightness", 0.3}}},
        {PluginMethod::setEthernetInfo, QStringLiteral("dhcp")},
        {PluginMethod::getApkInfo, 7},
    };
    for (const auto& c : cases) {
        const QString name = pluginMethodName(c.method);
        EXPECT_EQ(apply(c.method, c.argument), std::nullopt) << name.toStdString();
        // A refused call is logged with ":---" after the name, a call that goes through with "--"
        // and its argument.
        const auto logged = findLogged(QStringLiteral("NativePlugin:") + name + QStringLiteral(":---"), LogLevel::info);
        ASSERT_TRUE(logged) << name.toStdString();
        // The error comes with it.
        EXPECT_GT(logged->lines.join('\n').count('\n'), 0) << name.toStdString();
    }
    // No refused call may have got as far as the device.
    EXPECT_TRUE(device->installs.isEmpty());
    EXPECT_FALSE(device->light);
}

TEST_F(NativePluginTest, ANativeFailureReachesTheCaller)
{
    device->failingMethods << "getLockStatus"
                           << "installApk";
    // Unlike a wrong argument, which is logged and answered with none, an error of the device is
    // passed on to the caller.
    EXPECT_THROW(apply(PluginMethod::getLockStatus), NativeChannelError);
    EXPECT_THROW(apply(PluginMethod::installApk, QVariantMap{{"filePath", "/x.apk"}, {"appId", "a"}}), NativeChannelError);
    // With no channel registered, the caller gets the same kind of error as from a method that
    // fails.
    NativeChannels::clear();
    EXPECT_THROW(apply(PluginMethod::getAndroidVersion), NativeChannelError);
}

TEST_F(NativePluginTest, AnAnswerOfAnotherKindIsATypeError)
{
    // These take the place of the simulated device's channels: one answers nothing, the other
    // always true.
    NativeChannels::registerChannel(NativeChannels::utils, std::make_shared<FixedAnswerChannel>(std::nullopt));
    NativeChannels::registerChannel(NativeChannels::install, std::make_shared<FixedAnswerChannel>(QVariant(true)));
    for (const PluginMethod method : {PluginMethod::getLockStatus, PluginMethod::checkAppInstall, PluginMethod::getAndroidVersion,
             PluginMethod::getApkInfo, PluginMethod::changeLockStatus, PluginMethod::getEthernetInfo}) {
        // These two methods check their argument first. A wrong one would be answered with none
        // before the channel was asked, and nothing would be thrown.
        const QVariant argument = method == PluginMethod::changeLockStatus ? QVariant(true)
            : method == PluginMethod::getApkInfo                           ? QVariant(QStringLiteral("/x.apk"))
                                                                           : QVariant();
        // getEthernetInfo fails in its check of the auxiliary application.
        EXPECT_THROW(apply(method, argument), NativeAnswerTypeError) << pluginMethodName(method).toStdString();
    }
    // installApk has to answer with a text, so the true of the install channel is the wrong kind.
    EXPECT_THROW(apply(PluginMethod::installApk, QVariantMap{{"filePath", ""}, {"appId", "a"}}), NativeAnswerTypeError);

    NativeChannels::registerChannel(NativeChannels::utils, std::make_shared<FixedAnswerChannel>(QVariant(QStringLiteral("33"))));
    // QVariant could turn the text "33" into a number or a bool; the plugin must not accept it as
    // either.
    EXPECT_THROW(apply(PluginMethod::getAndroidVersion), NativeAnswerTypeError);
    EXPECT_THROW(apply(PluginMethod::getLockStatus), NativeAnswerTypeError);
}

TEST_F(NativePluginTest, WithoutTheAuxiliaryAppOnlyItsMethodsAreHeldBack)
{
    device->auxiliaryInstalled = false;
    EXPECT_EQ(apply(PluginMethod::getLockStatus), QVariant(false));
    EXPECT_EQ(apply(PluginMethod::getAndroidVersion)->toInt(), 33);
    EXPECT_TRUE(host->entries().isEmpty());

    EXPECT_EQ(apply(PluginMethod::getEthernetInfo), std::nullopt);
    // The call is held back before it is logged, so there is no line for it.
    EXPECT_FALSE(findLogged(QStringLiteral("NativePlugin:getEthernetInfo--")));
    ASSERT_TRUE(showsMessage(offer));
    // A second call while the offer shows does not stack another.
    EXPECT_EQ(apply(PluginMethod::turnOffLight), std::nullopt);
    // Gives a second offer the time to open, if one were on its way.
    processEventsFor(50ms);
    EXPECT_EQ(host->entries().size(), 1);
}

TEST_F(NativePluginTest, TheInstallNoticeComesOnceTheAppIsInstalledAndEndsTheProgram)
{
    device->auxiliaryInstalled = false;
    device->lockOn = true;
    // Returns with none while the offer is still to come; the dialogs run on by themselves from
    // here.
    apply(PluginMethod::setEthernetInfo, QVariantMap{{"mode", "dhcp"}});
    ASSERT_TRUE(showsMessage(offer));
    // Showing the offer is not enough: the install counts as started only once the dialog is
    // closed.
    EXPECT_FALSE(NativePlugin::auxiliaryInstallStarted());
    closeTopDialog();

    ASSERT_TRUE(showsMessage(installed));
    // The lock is taken off for the install, as the installer has to be reached on a locked panel.
    EXPECT_FALSE(device->lockOn);
    ASSERT_EQ(device->installs.size(), 1);
    // The auxiliary application is named by its id alone; the path stays empty.
    EXPECT_EQ(device->installs.first().filePath, QString());
    EXPECT_EQ(device->installs.first().appId, NativePlugin::auxiliaryAppId);
    EXPECT_TRUE(NativePlugin::auxiliaryInstallStarted());
    // The program ends only after the user has closed the notice, and then with code 0.
    EXPECT_TRUE(exitCodes.isEmpty());
    closeTopDialog();
    ASSERT_TRUE(waitUntil([&] { return !exitCodes.isEmpty(); }));
    EXPECT_EQ(exitCodes, QList<int>{0});
}

TEST_F(NativePluginTest, AFailedInstallIsReportedLocksAgainAndIsNotOfferedAgain)
{
    device->auxiliaryInstalled = false;
    device->auxiliaryInstallSucceeds = false;
    device->lockOn = true;
    apply(PluginMethod::turnOnLight, QVariantMap{{"color", QVariant::fromValue(TouchColor{"Red", 0xFFE13B00, 1})}, {"brightness", 0.3}});
    ASSERT_TRUE(showsMessage(offer));
    closeTopDialog();

    ASSERT_TRUE(showsMessage(notInstalled));
    // Waited for, as the lock may come back only after the message has appeared.
    ASSERT_TRUE(waitUntil([&] { return device->lockOn; }));
    // Stays true after a failure, and later calls bring no second offer.
    EXPECT_TRUE(NativePlugin::auxiliaryInstallStarted());
    closeTopDialog();
    ASSERT_TRUE(waitUntil([&] { return host->entries().isEmpty(); }));
    processEventsFor(50ms);
    EXPECT_TRUE(exitCodes.isEmpty());

    // Later calls answer none without another offer.
    EXPECT_EQ(apply(PluginMethod::getEthernetInfo), std::nullopt);
    processEventsFor(50ms);
    EXPECT_TRUE(host->entries().isEmpty());
    EXPECT_EQ(device->installs.size(), 1);
    // The call that brought up the offer is not made up for later, so the light never went on.
    EXPECT_FALSE(device->light);
}

TEST_F(NativePluginTest, AnInstallThatNeverCompletesIsAFailureAfterTheLimit)
{
    device->auxiliaryInstalled = false;
    // The installer starts but the application never turns up.
    device->failingMethods << "checkAppInstall";
    NativePlugin::resetForTesting();
    // Detached, because it waits on dialogs that this test has to close itself; running it to its
    // end here would block.
    detach(NativePlugin::noticeAppInstall());
    ASSERT_TRUE(showsMessage(offer));
    closeTopDialog();
    ASSERT_TRUE(waitUntil([&] { return device->installs.size() == 1; }));
    device->failingMethods.clear();
    // An install on this device makes the application turn up by itself, so that is undone here.
    // No events run between this line and the one above, so the plugin can't see the application
    // in between.
    device->auxiliaryInstalled = false;
    // Comes only once auxiliaryInstallLimit, 500 ms here, has run out.
    ASSERT_TRUE(showsMessage(notInstalled));
    EXPECT_TRUE(exitCodes.isEmpty());
}

} // namespace
} // namespace panel::test
