/*
 * Drives the simulated panel device through the same named channels and methods a caller would
 * use, and checks the answers, the errors and the state left in the device's public fields. SetUp
 * installs the device, the `call` helper carries a request to it and waits for the answer, and the
 * tests read or set `device` directly around those calls. Channels and permissions are global, so
 * TearDown clears both before the base fixture winds down. The permission test at the end runs
 * without this fixture and must put the global table back itself.
 */
#include "panel_app/platform/permissions.h"
#include "panel_app/platform/simulated_panel_device.h"

#include "support/app_test.h"
#include "support/wait.h"

#include <QFile>

namespace panel {
namespace {

class SimulatedPanelDeviceTest : public test::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        device = SimulatedPanelDevice::install();
    }
    void TearDown() override
    {
        NativeChannels::clear();
        Permissions::reset();
        AppTest::TearDown();
    }
    // Runs the asynchronous answer to its end and unwraps it. The result of `find` is used without
    // a check, so the channel must be installed when this is called. An error raised by the device
    // passes through to the caller, which the EXPECT_THROW tests depend on.
    std::optional<QVariant> call(const QString& channel, const QString& method, const QVariant& argument = {})
    {
        return *test::runTask(NativeChannels::find(channel)->invoke(method, argument));
    }
    std::shared_ptr<SimulatedPanelDevice> device;
};

TEST_F(SimulatedPanelDeviceTest, KeepsLockLightAndEthernetInMemory)
{
    EXPECT_EQ(call(NativeChannels::utils, "getLockStatus"), QVariant(false));
    call(NativeChannels::utils, "changeLockStatus", QVariantMap{{"status", true}});
    EXPECT_EQ(call(NativeChannels::utils, "getLockStatus"), QVariant(true));

    call(NativeChannels::utils, "turnOnLight", QVariantMap{{"colorCode", 3}, {"brightness", 0.3}});
    // `light` is empty while the light is off, so the ASSERT has to come before the dereference.
    ASSERT_TRUE(device->light);
    EXPECT_EQ(device->light->colorCode, QVariant(3));
    call(NativeChannels::utils, "turnOffLight");
    EXPECT_FALSE(device->light);

    // The whole map is compared on the way back, so a key dropped or added by the device would
    // fail the test.
    const QVariantMap network{{"mode", "static"}, {"ip", "127.0.0.9"}, {"prefixLength", 24}};
    call(NativeChannels::utils, "setEthernetInfo", network);
    EXPECT_EQ(call(NativeChannels::utils, "getEthernetInfo"), QVariant(network));
    EXPECT_EQ(call(NativeChannels::utils, "getAndroidVersion"), QVariant(33));
    EXPECT_EQ(call(NativeChannels::utils, "checkAppInstall"), QVariant(true));
}

TEST_F(SimulatedPanelDeviceTest, InstallsAreRecordedNeverPerformed)
{
    // Cleared first, so that the check below can pass only if the install call set it again.
    device->auxiliaryInstalled = false;
    const auto answer = call(NativeChannels::install, "installApk", QVariantMap{{"filePath", ""}, {"appId", "aux.app"}});
    EXPECT_TRUE(answer && answer->typeId() == QMetaType::QString);
    EXPECT_TRUE(device->auxiliaryInstalled);
    ASSERT_EQ(device->installs.size(), 1);
    EXPECT_EQ(device->installs.first().appId, QStringLiteral("aux.app"));
}

TEST_F(SimulatedPanelDeviceTest, PackageFactsComeFromTheSimulatedPackage)
{
    // The package is a plain JSON file; `getApkInfo` takes its facts from there, so the 15 written
    // here is the 15 read back.
    QFile apk(tempPath("upgrade.apk"));
    ASSERT_TRUE(apk.open(QIODevice::WriteOnly));
    apk.write(R"({"appName": "Velmora Touch", "packageName": "com.velmora.touch", "versionName": "1.2", "versionCode": 15})");
    apk.close();
    const auto facts = call(NativeChannels::utils, "getApkInfo", apk.fileName());
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->toMap().value("versionCode").toInt(), 15);
    EXPECT_THROW(call(NativeChannels::utils, "getApkInfo", tempPath("missing.apk")), NativeChannelError);
}

TEST_F(SimulatedPanelDeviceTest, ErrorsOfTheDeviceReachTheCaller)
{
    // The status must be a bool: a string is refused, not converted.
    EXPECT_THROW(call(NativeChannels::utils, "changeLockStatus", QVariantMap{{"status", "yes"}}), NativeChannelError);
    EXPECT_THROW(call(NativeChannels::utils, "noSuchMethod"), NativeChannelError);
    // Methods belong to their channel: this one answers on `utils` but is unknown on `install`.
    EXPECT_THROW(call(NativeChannels::install, "getLockStatus"), NativeChannelError);
    // A method named in this list fails even though it exists and its arguments are right.
    device->failingMethods << "getLockStatus";
    EXPECT_THROW(call(NativeChannels::utils, "getLockStatus"), NativeChannelError);
}

TEST_F(SimulatedPanelDeviceTest, OffThePanelNothingAnswers)
{
    NativeChannels::clear();
    EXPECT_EQ(NativeChannels::find(NativeChannels::utils), nullptr);
}

TEST(PermissionsTest, RequestsGrantDeniedPermissionsUnlessRefused)
{
    EXPECT_EQ(Permissions::status(Permission::storage), PermissionStatus::granted);
    Permissions::setStatus(Permission::storage, PermissionStatus::denied);
    EXPECT_EQ(Permissions::request(Permission::storage), PermissionStatus::granted);

    Permissions::setStatus(Permission::manageExternalStorage, PermissionStatus::denied);
    Permissions::setRequestGrants(Permission::manageExternalStorage, false);
    EXPECT_EQ(Permissions::request(Permission::manageExternalStorage), PermissionStatus::denied);

    // A request leaves a permanent denial as it is, although no refusal was set for this
    // permission.
    Permissions::setStatus(Permission::installPackages, PermissionStatus::permanentlyDenied);
    EXPECT_EQ(Permissions::request(Permission::installPackages), PermissionStatus::permanentlyDenied);
    Permissions::reset();
    EXPECT_EQ(Permissions::status(Permission::installPackages), PermissionStatus::granted);
}

} // namespace
} // namespace panel
