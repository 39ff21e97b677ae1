/*
 * Checks how settings come from environment variables, with defaults for what is absent or
 * invalid, and how Platform settles its role and operating system. The tests change the real
 * environment of the process through setEnv(), which notes the old state so that TearDown() can
 * put it back. Code that uses the shared settings needs Settings::reload() after a change, whereas
 * fromEnvironment() reads afresh.
 */
#include "panel_app/platform/platform.h"
#include "panel_app/platform/settings.h"

#include "support/app_test.h"

namespace panel {
namespace {

// Sets environment variables for one test and restores them afterwards.
class SettingsTest : public test::AppTest {
protected:
    void setEnv(const char* name, const QByteArray& value)
    {
        // The old state has to be saved before the write. qgetenv() gives an empty value for an
        // unset variable as well as for an empty one, so whether it was set is kept separately.
        m_saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv(name, value);
    }
    void TearDown() override
    {
        // Goes backwards so that a variable set twice ends with its oldest saved state, the one
        // from before the test.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
        // Must follow the restoring above, or the shared settings would keep this test's values.
        Settings::reload();
        AppTest::TearDown();
    }

private:
    struct Saved {
        // Only the pointer is kept, so the name has to live until TearDown(); the tests pass
        // string literals.
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    std::vector<Saved> m_saved;
};

TEST_F(SettingsTest, DefaultsAreTheProtocolValues)
{
    for (const char* name : {"VELMORA_ROLE", "VELMORA_DATA_DIR", "VELMORA_STORAGE_DIRS", "VELMORA_PANEL_UDP_PORT", "VELMORA_DESIGNER_UDP_PORT",
             "VELMORA_TRANSFER_PORT", "VELMORA_BROADCAST"}) {
        // Called just to save the old value, so that the removal on the next line is undone as
        // well.
        setEnv(name, {});
        qunsetenv(name);
    }
    const Settings s = Settings::fromEnvironment();
    EXPECT_FALSE(s.panelRole);
    EXPECT_FALSE(s.dataDir.isEmpty());
    EXPECT_EQ(s.storageDirs, QStringList{s.dataDir + QStringLiteral("/storage/emulated/0")});
    EXPECT_EQ(s.panelUdpPort, 8060);
    EXPECT_EQ(s.designerUdpPort, 8090);
    EXPECT_EQ(s.transferPort, 8070);
    EXPECT_EQ(s.broadcastAddress, QStringLiteral("255.255.255.255"));
}

TEST_F(SettingsTest, EnvironmentOverridesAndBadValuesFallBack)
{
    setEnv("VELMORA_ROLE", "panel");
    setEnv("VELMORA_DATA_DIR", tempPath().toUtf8());
    setEnv("VELMORA_STORAGE_DIRS", "/x/storage/emulated/0:/x/storage/1A2B-3C4D");
    setEnv("VELMORA_PANEL_IP", "127.0.0.5");
    setEnv("VELMORA_PANEL_UDP_PORT", "18060");
    // Above 65535, the highest port. Each bad value falls back by itself: this one to 8090 and
    // "abc" to 8070, while the valid 18060 is kept.
    setEnv("VELMORA_DESIGNER_UDP_PORT", "99999");
    setEnv("VELMORA_TRANSFER_PORT", "abc");
    setEnv("VELMORA_BROADCAST", "not-an-address");

    const Settings s = Settings::fromEnvironment();
    EXPECT_TRUE(s.panelRole);
    EXPECT_EQ(s.dataDir, tempPath());
    EXPECT_EQ(s.storageDirs, (QStringList{QStringLiteral("/x/storage/emulated/0"), QStringLiteral("/x/storage/1A2B-3C4D")}));
    EXPECT_EQ(s.panelIp, QStringLiteral("127.0.0.5"));
    EXPECT_EQ(s.panelUdpPort, 18060);
    EXPECT_EQ(s.designerUdpPort, 8090);
    EXPECT_EQ(s.transferPort, 8070);
    EXPECT_EQ(s.broadcastAddress, QStringLiteral("255.255.255.255"));
}

TEST_F(SettingsTest, RoleFromArgumentsOrEnvironment)
{
    setEnv("VELMORA_ROLE", "");
    qunsetenv("VELMORA_ROLE");
    Settings::reload();
    Platform::configure({QStringLiteral("Velmora_Touch")});
    EXPECT_FALSE(Platform::isPanel());
    EXPECT_TRUE(Platform::isDesktop());
    // The variable is still unset, so the argument alone makes this a panel.
    Platform::configure({QStringLiteral("Velmora_Touch"), QStringLiteral("--role=panel")});
    EXPECT_TRUE(Platform::isPanel());

    setEnv("VELMORA_ROLE", "panel");
    Settings::reload();
    Platform::configure({QStringLiteral("Velmora_Touch")});
    EXPECT_TRUE(Platform::isPanel());
}

TEST_F(SettingsTest, OperatingSystemIsInjectable)
{
    EXPECT_EQ(Platform::os(), OperatingSystem::linux);
    Platform::setOs(OperatingSystem::macos);
    EXPECT_TRUE(Platform::isMacOS());
    Platform::resetForTesting();
    EXPECT_EQ(Platform::os(), OperatingSystem::linux);
}

} // namespace
} // namespace panel
