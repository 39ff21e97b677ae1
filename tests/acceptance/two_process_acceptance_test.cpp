// The whole road of a configuration between two real processes on this
// machine: a designer opens a pack, saves it, finds the panel by its address
// and uploads the file; the panel stores it, reloads, and a press on its
// button reaches a device. Both run offscreen with folders of their own, on
// loopback ports from the program's settings, and are driven through the
// test-only control that test builds compile in.

#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/domain/layout_preset.h"
#include "panel_app/domain/trigger/trigger.h"
#include "panel_app/modules/io/pack.h"

#include "modules/transmission/link_test_support.h"
#include "support/control_system.h"
#include "support/files.h"
#include "support/local_peers.h"
#include "support/wait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

namespace panel::test {
namespace {

using namespace std::chrono_literals;

#if PANEL_TEST_CONTROL

// Each step of the road has this long; the whole road takes a few seconds.
constexpr auto stepDeadline = 20s;
// How often a step looks again at what a process shows.
constexpr auto pollInterval = 40ms;

struct Ports {
    quint16 panelUdp = 0;
    quint16 designerUdp = 0;
    quint16 transfer = 0;
};

// The panel binds its transfer port only once the designer announces the
// file, seconds after the ports are chosen.
Ports freePorts()
{
    const QList<quint16> ports = portsBelowTheEphemeralRange(3);
    if (ports.size() < 3)
        return {};
    return {ports.at(0), ports.at(1), ports.at(2)};
}

// One Velmora_Touch process with its own folders, its output and its control connection.
class Runner {
public:
    Runner(QString role, const QString& root, const Ports& ports)
        : m_role(std::move(role))
        , m_root(root + QLatin1Char('/') + m_role)
    {
        QDir().mkpath(storageDir());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : environment.keys()) {
            if (name.startsWith(QLatin1String("VELMORA_")))
                environment.remove(name);
        }
        environment.insert(QStringLiteral("VELMORA_DATA_DIR"), m_root + QStringLiteral("/data"));
        environment.insert(QStringLiteral("VELMORA_STORAGE_DIRS"), storageDir());
        environment.insert(QStringLiteral("VELMORA_PANEL_IP"), QStringLiteral("127.0.0.1"));
        environment.insert(QStringLiteral("VELMORA_BROADCAST"), QStringLiteral("127.0.0.1"));
        environment.insert(QStringLiteral("VELMORA_PANEL_UDP_PORT"), QString::number(ports.panelUdp));
        environment.insert(QStringLiteral("VELMORA_DESIGNER_UDP_PORT"), QString::number(ports.designerUdp));
        environment.insert(QStringLiteral("VELMORA_TRANSFER_PORT"), QString::number(ports.transfer));
        // The test process's own offscreen screen, and nothing written to the user's folders.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")));
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            environment.insert(QString::fromLatin1(name), m_root + QStringLiteral("/home/") + QString::fromLatin1(name).toLower());
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_process, &QProcess::readyRead, [this] { m_output += m_process.readAll(); });
        QObject::connect(&m_socket, &QLocalSocket::readyRead, [this] { m_replies += m_socket.readAll(); });
    }

    ~Runner()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString storageDir() const { return m_root + QStringLiteral("/storage/emulated/0"); }
    QString controlPath() const { return m_root + QStringLiteral("/control"); }
    const QString& role() const { return m_role; }
    QString output() const { return QString::fromUtf8(m_output); }
    bool logged(const QString& text) const { return output().contains(text); }
    QProcess& process() { return m_process; }

    void start()
    {
        m_process.start(QStringLiteral(PANEL_RUNNER_PATH), {QStringLiteral("--role=") + m_role, QStringLiteral("--test-control=") + controlPath()});
    }

    // The control answers once the program has set it up.
    bool connect()
    {
        return waitUntil(
                   [this] {
                       if (m_process.state() == QProcess::NotRunning)
                           return true;
                       if (m_socket.state() == QLocalSocket::ConnectedState)
                           return true;
                       if (QFileInfo::exists(controlPath()) && m_socket.state() == QLocalSocket::UnconnectedState)
                           m_socket.connectToServer(controlPath());
                       return false;
                   },
                   stepDeadline)
            && m_socket.state() == QLocalSocket::ConnectedState && ask({QStringLiteral("ping")}) == QLatin1String("ok");
    }

    // One command and its reply; empty when none came in time.
    QString ask(const QStringList& fields)
    {
        if (m_socket.state() != QLocalSocket::ConnectedState)
            return {};
        m_socket.write(fields.join(QLatin1Char('\t')).toUtf8() + '\n');
        m_socket.flush();
        if (!waitUntil([this] { return m_replies.contains('\n') || m_socket.state() != QLocalSocket::ConnectedState; }, 5s))
            return {};
        const qsizetype end = m_replies.indexOf('\n');
        if (end < 0)
            return {};
        const QString reply = QString::fromUtf8(m_replies.left(end));
        m_replies.remove(0, end + 1);
        m_lastReply = reply;
        return reply;
    }

    // Asks until the reply is `expected`, as a user looks again until the
    // screen shows it (or clicks again once nothing lies over the button).
    bool askUntil(const QStringList& fields, const QString& expected)
    {
        return askUntil(fields, [&expected](const QString& reply) { return reply == expected; });
    }

    // The same for a condition on the reply.
    bool askUntil(const QStringList& fields, const std::function<bool(const QString&)>& accept)
    {
        QDeadlineTimer deadline(stepDeadline);
        while (!accept(ask(fields))) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return false;
            processEventsFor(pollInterval);
        }
        return true;
    }

    const QString& lastReply() const { return m_lastReply; }

    // Ends through the program's own exit; true when it exited with 0 in time.
    bool waitForExit()
    {
        const bool ended = waitUntil([this] { return m_process.state() == QProcess::NotRunning; }, stepDeadline);
        return ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

private:
    QString m_role;
    QString m_root;
    QProcess m_process;
    QLocalSocket m_socket;
    QByteArray m_output;
    QByteArray m_replies;
    QString m_lastReply;
};

class TwoProcessAcceptanceTest : public testing::Test {
protected:
    void TearDown() override
    {
        if (!HasFailure())
            return;
        for (const Runner* runner : {designer.get(), panel.get()}) {
            if (runner)
                std::cerr << "---- output of the " << runner->role().toStdString() << " ----\n" << runner->output().toStdString() << '\n';
        }
    }

    // The pack the designer opens: one page with one button that sends
    // `command` to a TCP device at `port`, and a UDP trigger on `triggerPort`
    // whose command "SCENE" sends "SCENE ON" there, written by the program's
    // own pack code.
    QString writePack(quint16 port, const QString& command, quint16 triggerPort) const
    {
        TouchConfig config;
        config.devices.insert(QStringLiteral("projector"),
            TouchDevice({.name = QStringLiteral("Projector"),
                .uuid = QStringLiteral("projector"),
                .ip = QStringLiteral("127.0.0.1"),
                .port = port,
                .protocol = Protocol::tcp}));
        auto button = std::make_shared<SetOnlyTouchButton>(
            SetOnlyTouchButton::Options{.name = buttonName, .devices = {QStringLiteral("projector")}, .commands = {command}, .delayTimes = {0}});
        std::shared_ptr<TouchLayout> layout = LayoutPreset::uniform2x2();
        layout->elements.first()->button = button;
        config.pages = {std::make_shared<TouchPage>(TouchPage::Options{.friendlyName = QStringLiteral("Main"), .layout = layout})};
        auto trigger = std::make_shared<Trigger>(Trigger::Options{
            .name = QStringLiteral("Scheduler"),
            .ip = QStringLiteral("127.0.0.1"),
            .port = triggerPort,
            .command = QStringLiteral("SCENE"),
            .protocol = Protocol::udp,
            .deviceCommandList = {{.device = QStringLiteral("projector"), .command = QStringLiteral("SCENE ON")}},
        });
        config.triggers.insert(trigger->uuid, trigger);
        const QString path = dir.filePath(QStringLiteral("written.orvane"));
        panel::detail::Pack::pack(JsonText::dump(config.toJson()), path);
        return path;
    }

    const QString buttonName = QStringLiteral("Power On");
    QTemporaryDir dir;
    std::unique_ptr<Runner> designer;
    std::unique_ptr<Runner> panel;
};

TEST_F(TwoProcessAcceptanceTest, TheDesignerUploadsASavedPackThePanelStoresAndReloadsItAndItsButtonReachesTheDevice)
{
    ASSERT_TRUE(dir.isValid());
    LocalTcpPeer projector(LocalTcpPeer::answer("OK"));
    const Ports ports = freePorts();
    ASSERT_NE(ports.panelUdp, 0);
    const quint16 triggerPort = freeUdpPort();
    ASSERT_NE(triggerPort, 0);
    const QString written = writePack(projector.port(), QStringLiteral("POWER ON"), triggerPort);
    designer = std::make_unique<Runner>(QStringLiteral("designer"), dir.path(), ports);
    panel = std::make_unique<Runner>(QStringLiteral("panel"), dir.path(), ports);
    panel->start();
    designer->start();
    ASSERT_TRUE(panel->connect()) << "the panel's control";
    ASSERT_TRUE(designer->connect()) << "the designer's control";

    // The designer opens the written pack and saves it under a name of its own.
    const QString ok = QStringLiteral("ok");
    const QString saved = dir.filePath(QStringLiteral("hall.orvane"));
    ASSERT_TRUE(designer->askUntil({QStringLiteral("shown"), QStringLiteral("welcome-load")}, QStringLiteral("ok yes")));
    ASSERT_EQ(designer->ask({QStringLiteral("open-answer"), written}), ok);
    ASSERT_TRUE(designer->askUntil({QStringLiteral("click"), QStringLiteral("welcome-load")}, ok)) << designer->lastReply().toStdString();
    ASSERT_TRUE(designer->askUntil({QStringLiteral("labels")}, QStringLiteral("ok ") + buttonName)) << designer->lastReply().toStdString();
    ASSERT_EQ(designer->ask({QStringLiteral("save-answer"), saved}), ok);
    ASSERT_TRUE(designer->askUntil({QStringLiteral("click"), QStringLiteral("tool-export")}, ok)) << designer->lastReply().toStdString();
    ASSERT_TRUE(
        waitUntil([&] { return QFileInfo(saved).size() > 0 && designer->logged(QStringLiteral("Exported the configuration")); }, stepDeadline));

    // Transfer Management, the saved file, the panel by its address.
    ASSERT_TRUE(designer->askUntil({QStringLiteral("click"), QStringLiteral("tool-management")}, ok)) << designer->lastReply().toStdString();
    ASSERT_TRUE(designer->askUntil({QStringLiteral("click"), QStringLiteral("tool-menu-2")}, ok)) << designer->lastReply().toStdString();
    ASSERT_TRUE(designer->askUntil({QStringLiteral("shown"), QStringLiteral("dialog-select")}, QStringLiteral("ok yes")));
    ASSERT_EQ(designer->ask({QStringLiteral("open-answer"), saved}), ok);
    ASSERT_TRUE(designer->askUntil({QStringLiteral("click"), QStringLiteral("dialog-select")}, ok)) << designer->lastReply().toStdString();
    ASSERT_TRUE(designer->askUntil({QStringLiteral("type"), QStringLiteral("xxx.xxx.xxx.xxx"), QStringLiteral("127.0.0.1")}, ok))
        << designer->lastReply().toStdString();
    ASSERT_TRUE(designer->askUntil({QStringLiteral("click"), QStringLiteral("dialog-add")}, ok)) << designer->lastReply().toStdString();
    ASSERT_TRUE(designer->askUntil({QStringLiteral("text"), QStringLiteral("transfer-cell-0-IP Address")}, QStringLiteral("ok 127.0.0.1")))
        << designer->lastReply().toStdString();
    ASSERT_TRUE(designer->askUntil({QStringLiteral("text"), QStringLiteral("transfer-cell-0-Status")}, QStringLiteral("ok online")));
    ASSERT_TRUE(designer->askUntil({QStringLiteral("click"), QStringLiteral("transfer-check-0")}, ok)) << designer->lastReply().toStdString();
    ASSERT_TRUE(designer->askUntil({QStringLiteral("text"), QStringLiteral("transfer-check-0")}, QStringLiteral("ok checked")));
    ASSERT_TRUE(designer->askUntil({QStringLiteral("text"), QStringLiteral("editor-submit")}, QStringLiteral("ok Upgrade")))
        << designer->lastReply().toStdString();
    ASSERT_TRUE(designer->askUntil({QStringLiteral("click"), QStringLiteral("editor-submit")}, ok)) << designer->lastReply().toStdString();

    // The panel asks whether to take the file; its user confirms.
    ASSERT_TRUE(panel->askUntil({QStringLiteral("text"), QStringLiteral("dialog-message")}, [](const QString& reply) {
        return reply.startsWith(QStringLiteral("ok Do you want to receive hall.orvane from 127.0.0.1"));
    })) << panel->lastReply().toStdString();
    ASSERT_TRUE(panel->askUntil({QStringLiteral("click"), QStringLiteral("dialog-close")}, ok)) << panel->lastReply().toStdString();

    // The designer's row says the upload succeeded; the panel stored the file and reloaded.
    ASSERT_TRUE(designer->askUntil({QStringLiteral("text"), QStringLiteral("transfer-progress-0")}, QStringLiteral("ok success")))
        << designer->lastReply().toStdString();
    const QString stored = panel->storageDir() + QStringLiteral("/hall.orvane");
    ASSERT_TRUE(waitUntil([&] { return panel->logged(QStringLiteral("loadAsInstance file:") + stored); }, stepDeadline));
    EXPECT_EQ(readFile(stored), readFile(saved));
    EXPECT_EQ(QDir(panel->storageDir()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("hall.orvane")});

    // A press on the panel's button sends its command to the device.
    ASSERT_TRUE(panel->askUntil({QStringLiteral("labels")}, QStringLiteral("ok ") + buttonName)) << panel->lastReply().toStdString();
    ASSERT_TRUE(panel->askUntil({QStringLiteral("press"), buttonName}, ok)) << panel->lastReply().toStdString();
    // The configured command, with the line end of an ASCII command.
    ASSERT_TRUE(waitUntil([&] { return projector.received().contains("POWER ON"); }, stepDeadline)) << projector.received().toStdString();
    EXPECT_EQ(projector.received(), QByteArray("POWER ON\r\n"));
    // And takes in the device's answer: the press has run to its end.
    ASSERT_TRUE(waitUntil([&] { return panel->logged(QStringLiteral("Get response `OK`")); }, stepDeadline)) << panel->output().toStdString();
    // A control system's command runs the trigger's step (sent again until
    // heard: the trigger may still be binding its port).
    ASSERT_TRUE(waitUntil(
        [&] {
            ControlSystem::sendDatagram(triggerPort, "SCENE");
            return waitUntil([&] { return projector.received().contains("SCENE ON\r\n"); }, 500ms);
        },
        stepDeadline));
    // Its sequence has ended: at the exit, nothing of it waits that would hold the trigger's link.
    ASSERT_TRUE(waitUntil([&] { return panel->logged(QStringLiteral("[#responseTriggerDevice | Projector)] Get response `OK`")); }, stepDeadline))
        << panel->output().toStdString();

    // Both leave through their own exits: the designer's after its question.
    ASSERT_TRUE(designer->askUntil({QStringLiteral("click"), QStringLiteral("editor-cancel")}, ok)) << designer->lastReply().toStdString();
    ASSERT_TRUE(designer->askUntil({QStringLiteral("click"), QStringLiteral("window-close")}, ok)) << designer->lastReply().toStdString();
    ASSERT_TRUE(designer->askUntil({QStringLiteral("text"), QStringLiteral("dialog-message")},
        QStringLiteral("ok Are you sure you want to exit the application?")))
        << designer->lastReply().toStdString();
    ASSERT_TRUE(designer->askUntil({QStringLiteral("click"), QStringLiteral("dialog-ok")}, ok)) << designer->lastReply().toStdString();
    ASSERT_EQ(panel->ask({QStringLiteral("close")}), ok);
    EXPECT_TRUE(designer->waitForExit()) << "the designer did not exit cleanly";
    EXPECT_TRUE(panel->waitForExit()) << "the panel did not exit cleanly";
    EXPECT_TRUE(designer->logged(QStringLiteral("Application Exited.")));
    EXPECT_TRUE(panel->logged(QStringLiteral("Application Exited.")));
}

#else

TEST(TwoProcessAcceptanceTest, NeedsTheTestControl)
{
    GTEST_SKIP() << "This build has no test control (configure with -DPANEL_TEST_CONTROL=ON).";
}

#endif

} // namespace
} // namespace panel::test
