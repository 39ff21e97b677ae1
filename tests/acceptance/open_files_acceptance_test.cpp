// A panel running a configuration at the program's bounds of links, 512
// TCP devices with keep-alive and 512 UDP triggers. Started as Debian starts
// a program (a soft limit of 1,024 open files, a higher hard one), every
// link opens and an upload is received and stored; started with a hard
// limit of 1,024 too, the links can't all open, and an upload is still
// received and stored.

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/domain/layout_preset.h"
#include "panel_app/domain/trigger/trigger.h"
#include "panel_app/modules/io/pack.h"
#include "panel_app/modules/transmission/texts/discovery_protocol.h"
#include "panel_app/modules/transmission/texts/touch_file_announcement.h"

#include "support/files.h"
#include "support/local_peers.h"
#include "support/wait.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <iostream>

namespace panel::test {
namespace {

using namespace std::chrono_literals;

#if PANEL_TEST_CONTROL

constexpr int deviceCount = 512;
constexpr int triggerCount = 512;
// Each step has this long on a busy machine: 512 links open in seconds.
constexpr auto openFilesDeadline = 90s;
// The highest hard limit of the cases; the test's own must reach it.
constexpr rlim_t usualHardLimit = 4096;

struct OpenFilesCase {
    const char* name;
    // prlimit's setting of the panel's limits of open files.
    const char* limits;
    // Whether every link can open within them.
    bool allLinksOpen;
};

void PrintTo(const OpenFilesCase& c, std::ostream* out)
{
    *out << c.name;
}

// The panel binds its transfer port only once an upload is announced,
// seconds after its 512 device connections have drawn their own ends from
// the ephemeral range; its three ports and the triggers' lie below it.
constexpr int panelPortCount = 3;

// The devices all at one local peer, each on a connection of its own with
// its keep-alive; the triggers each on a UDP port of its own.
Json linksAtTheBounds(quint16 devicePort, const QList<quint16>& ports)
{
    TouchConfig config;
    for (int i = 0; i < deviceCount; ++i) {
        const QString uuid = QStringLiteral("device-%1").arg(i);
        TouchDevice device({.name = QStringLiteral("Device %1").arg(i),
            .uuid = uuid,
            .ip = QStringLiteral("127.0.0.1"),
            .port = devicePort,
            .protocol = Protocol::tcp});
        device.activateCommands = QStringLiteral("PING");
        device.survivalInterval = 2;
        config.devices.insert(uuid, device);
    }
    for (int i = 0; i < triggerCount; ++i) {
        auto trigger = std::make_shared<Trigger>(Trigger::Options{.uuid = QStringLiteral("trigger-%1").arg(i),
            .name = QStringLiteral("Trigger %1").arg(i),
            .ip = QStringLiteral("127.0.0.1"),
            .port = ports.at(i),
            .command = QStringLiteral("GO"),
            .protocol = Protocol::udp});
        config.triggers.insert(trigger->uuid, trigger);
    }
    config.pages = {std::make_shared<TouchPage>(TouchPage::Options{.friendlyName = QStringLiteral("Main"), .layout = LayoutPreset::uniform2x2()})};
    return config.toJson();
}

class OpenFilesAcceptanceTest : public testing::TestWithParam<OpenFilesCase> {
protected:
    void SetUp() override
    {
        // The test's own side holds a descriptor for each device's connection too.
        rlimit limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < usualHardLimit)
            GTEST_SKIP() << "The hard limit of open files here (" << limit.rlim_max << ") is below " << usualHardLimit << ".";
        if (QStandardPaths::findExecutable(QStringLiteral("prlimit")).isEmpty())
            GTEST_SKIP() << "prlimit (util-linux) is not installed.";
        m_savedLimit = limit;
        limit.rlim_cur = limit.rlim_max;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
        m_raised = true;
    }

    void TearDown() override
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
        if (HasFailure()) {
            // The transfer's lines; the keep-alives' would bury them.
            std::cerr << "---- the panel's lines of the transfer ----\n";
            std::cerr << m_transferLines.toStdString();
        }
        if (m_raised)
            ::setrlimit(RLIMIT_NOFILE, &m_savedLimit);
    }

    void startPanel(const QString& storage, quint16 panelUdp, quint16 designerUdp, quint16 transfer)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : environment.keys()) {
            if (name.startsWith(QLatin1String("VELMORA_")))
                environment.remove(name);
        }
        environment.insert(QStringLiteral("VELMORA_DATA_DIR"), dir.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("VELMORA_STORAGE_DIRS"), storage);
        environment.insert(QStringLiteral("VELMORA_PANEL_IP"), QStringLiteral("127.0.0.1"));
        environment.insert(QStringLiteral("VELMORA_BROADCAST"), QStringLiteral("127.0.0.1"));
        environment.insert(QStringLiteral("VELMORA_PANEL_UDP_PORT"), QString::number(panelUdp));
        environment.insert(QStringLiteral("VELMORA_DESIGNER_UDP_PORT"), QString::number(designerUdp));
        environment.insert(QStringLiteral("VELMORA_TRANSFER_PORT"), QString::number(transfer));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            environment.insert(QString::fromLatin1(name), dir.filePath(QStringLiteral("home/")) + QString::fromLatin1(name).toLower());
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_process, &QProcess::readyRead, [this] {
            const QByteArray chunk = m_process.readAll();
            // Whole lines only: a line may come in two reads.
            m_partial += chunk;
            const qsizetype end = m_partial.lastIndexOf('\n');
            if (end < 0)
                return;
            for (const QByteArray& line : m_partial.left(end).split('\n')) {
                if (line.contains("[#Protocol.udp(") && line.contains(" Connected to "))
                    ++m_triggersOpen;
                if (line.contains("Out of resources") || line.contains("Too many open files"))
                    m_outOfResources = true;
                else if (line.contains("ile") || line.contains("erver"))
                    m_transferLines += line.left(400) + '\n';
            }
            m_partial.remove(0, end + 1);
        });
        m_process.start(QStringLiteral("prlimit"),
            {QString::fromLatin1(GetParam().limits), QStringLiteral("--"), QStringLiteral(PANEL_RUNNER_PATH), QStringLiteral("--role=panel")});
    }

    QTemporaryDir dir;
    // The fixture's, so that it outlives the panel: a panel left calling
    // its port once it is closed could reach whatever takes it next.
    LocalTcpPeer devices{LocalTcpPeer::answer("OK")};
    QProcess m_process;
    QByteArray m_partial;
    QByteArray m_transferLines;
    int m_triggersOpen = 0;
    bool m_outOfResources = false;

private:
    rlimit m_savedLimit{};
    bool m_raised = false;
};

TEST_P(OpenFilesAcceptanceTest, TheLinksAtTheBoundsOpenAsTheLimitAllowsAndAnUploadIsReceived)
{
    ASSERT_TRUE(dir.isValid());
    const QString storage = dir.filePath(QStringLiteral("storage/emulated/0"));
    ASSERT_TRUE(QDir().mkpath(storage));
    QList<quint16> ports = portsBelowTheEphemeralRange(triggerCount + panelPortCount);
    ASSERT_EQ(ports.size(), triggerCount + panelPortCount) << "free ports below the ephemeral range";
    const quint16 panelUdp = ports.takeLast();
    const quint16 designerUdp = ports.takeLast();
    const quint16 transfer = ports.takeLast();
    panel::detail::Pack::pack(JsonText::dump(linksAtTheBounds(devices.port(), ports)), storage + QStringLiteral("/bounds.orvane"));
    QUdpSocket designer;
    ASSERT_TRUE(designer.bind(QHostAddress::LocalHost, designerUdp));
    startPanel(storage, panelUdp, designerUdp, transfer);

    if (GetParam().allLinksOpen) {
        ASSERT_TRUE(waitUntil([&] { return devices.openClients().size() >= deviceCount && m_triggersOpen >= triggerCount; }, openFilesDeadline))
            << devices.openClients().size() << " devices and " << m_triggersOpen << " triggers connected";
        EXPECT_FALSE(m_outOfResources);
    } else {
        // The links have taken every descriptor they could.
        ASSERT_TRUE(waitUntil([&] { return m_outOfResources; }, openFilesDeadline))
            << devices.openClients().size() << " devices and " << m_triggersOpen << " triggers connected";
    }

    // An upload as the designer makes it: the announcement, the panel's
    // acceptance (its notice takes the file by itself), the file.
    TouchConfig uploaded;
    uploaded.pages = {std::make_shared<TouchPage>(TouchPage::Options{.friendlyName = QStringLiteral("Hall"), .layout = LayoutPreset::uniform2x2()})};
    const QString written = dir.filePath(QStringLiteral("hall.orvane"));
    panel::detail::Pack::pack(JsonText::dump(uploaded.toJson()), written);
    const QByteArray file = readFile(written);
    const QByteArray announcement = TouchFileAnnouncement{.name = QStringLiteral("hall.orvane"), .size = file.size()}.toText().toUtf8();
    ASSERT_EQ(designer.writeDatagram(announcement, QHostAddress::LocalHost, panelUdp), announcement.size());
    const QByteArray accepted = (DiscoveryProtocol::acceptStatusPrefix + DiscoveryProtocol::acceptedValue).toUtf8();
    QByteArray heard;
    ASSERT_TRUE(waitUntil(
        [&] {
            while (designer.hasPendingDatagrams())
                heard += designer.receiveDatagram().data() + '\n';
            return heard.contains(accepted);
        },
        openFilesDeadline))
        << heard.toStdString();
    QTcpSocket sender;
    sender.connectToHost(QHostAddress::LocalHost, transfer);
    ASSERT_TRUE(waitUntil([&] { return sender.state() == QAbstractSocket::ConnectedState; }, openFilesDeadline))
        << sender.errorString().toStdString();
    sender.write(file);
    const QString stored = storage + QStringLiteral("/hall.orvane");
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(stored).size() == file.size(); }, openFilesDeadline));
    EXPECT_EQ(readFile(stored), file);
    if (GetParam().allLinksOpen) {
        EXPECT_FALSE(m_outOfResources);
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, OpenFilesAcceptanceTest,
    testing::Values(OpenFilesCase{"DebiansUsualSoftLimit", "--nofile=1024:4096", true},
        OpenFilesCase{"HardLimitReached", "--nofile=1024:1024", false}),
    [](const testing::TestParamInfo<OpenFilesCase>& limits) { return std::string(limits.param.name); });

#else

TEST(OpenFilesAcceptanceTest, NeedsTheTestControl)
{
    GTEST_SKIP() << "This build has no test control (configure with -DPANEL_TEST_CONTROL=ON).";
}

#endif

} // namespace
} // namespace panel::test
