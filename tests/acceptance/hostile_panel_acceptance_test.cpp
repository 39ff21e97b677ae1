// A panel process under what its surroundings may do to it: its console
// piped into a program that ends, and a cap on its threads (a pids cgroup
// at its count). Either way it answers searches, takes an upload and shows
// its page. Each runs the program offscreen with folders of its own, on
// loopback ports, driven through the test control.

#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/domain/layout_preset.h"
#include "panel_app/modules/io/pack.h"
#include "panel_app/modules/transmission/texts/discovery_protocol.h"
#include "panel_app/modules/transmission/texts/touch_file_announcement.h"

#include "support/files.h"
#include "support/local_peers.h"
#include "support/thread_cap.h"
#include "support/wait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include <iostream>

namespace panel::test {
namespace {

using namespace std::chrono_literals;

#if PANEL_TEST_CONTROL

// Each step has this long on a busy machine.
constexpr auto stepDeadline = 30s;

// A pack of one page whose first cell is a button named `name`.
QByteArray packOf(const QString& name, const QString& path)
{
    auto button = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.name = name});
    std::shared_ptr<TouchLayout> layout = LayoutPreset::uniform2x2();
    layout->elements.first()->button = button;
    TouchConfig config;
    config.pages = {std::make_shared<TouchPage>(TouchPage::Options{.friendlyName = QStringLiteral("Main"), .layout = layout})};
    panel::detail::Pack::pack(JsonText::dump(config.toJson()), path);
    return readFile(path);
}

class HostilePanelAcceptanceTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ports.size(), 3) << "free ports below the ephemeral range";
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(storage()));
        packOf(QStringLiteral("Power On"), storage() + QStringLiteral("/first.orvane"));
        ASSERT_TRUE(designer.bind(QHostAddress::LocalHost, designerUdp));
    }

    void TearDown() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
        if (HasFailure())
            std::cerr << "---- the panel's log ----\n" << logText().toStdString() << '\n';
    }

    QString storage() const { return dir.filePath(QStringLiteral("storage/emulated/0")); }
    QString controlPath() const { return dir.filePath(QStringLiteral("control")); }

    // The panel's log files, in the order of their names (their times).
    QString logText() const
    {
        const QDir logs(dir.filePath(QStringLiteral("data/logs")));
        QString text;
        for (const QString& name : logs.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name))
            text += QString::fromUtf8(readFile(logs.filePath(name)));
        return text;
    }

    // With the test control, or as a panel runs (the control's local
    // socket has Qt ignore SIGPIPE in the whole process).
    void startPanel(bool withControl = true)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : environment.keys()) {
            if (name.startsWith(QLatin1String("VELMORA_")))
                environment.remove(name);
        }
        environment.insert(QStringLiteral("VELMORA_DATA_DIR"), dir.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("VELMORA_STORAGE_DIRS"), storage());
        environment.insert(QStringLiteral("VELMORA_PANEL_IP"), QStringLiteral("127.0.0.1"));
        environment.insert(QStringLiteral("VELMORA_BROADCAST"), QStringLiteral("127.0.0.1"));
        environment.insert(QStringLiteral("VELMORA_PANEL_UDP_PORT"), QString::number(panelUdp));
        environment.insert(QStringLiteral("VELMORA_DESIGNER_UDP_PORT"), QString::number(designerUdp));
        environment.insert(QStringLiteral("VELMORA_TRANSFER_PORT"), QString::number(transfer));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            environment.insert(QString::fromLatin1(name), dir.filePath(QStringLiteral("home/")) + QString::fromLatin1(name).toLower());
        process.setProcessEnvironment(environment);
        QStringList arguments{QStringLiteral("--role=panel")};
        if (withControl)
            arguments << QStringLiteral("--test-control=") + controlPath();
        process.start(QStringLiteral(PANEL_RUNNER_PATH), arguments);
    }

    bool connectControl()
    {
        return waitUntil(
                   [this] {
                       if (process.state() == QProcess::NotRunning || control.state() == QLocalSocket::ConnectedState)
                           return true;
                       if (QFileInfo::exists(controlPath()) && control.state() == QLocalSocket::UnconnectedState)
                           control.connectToServer(controlPath());
                       return false;
                   },
                   stepDeadline)
            && control.state() == QLocalSocket::ConnectedState;
    }

    // Asks until the reply passes `accept`; the last reply in `reply`.
    bool askUntil(const QStringList& fields, const std::function<bool(const QString&)>& accept)
    {
        const QDeadlineTimer deadline(stepDeadline);
        for (;;) {
            control.write(fields.join(QLatin1Char('\t')).toUtf8() + '\n');
            control.flush();
            waitUntil(
                [&] {
                    replies += control.readAll();
                    return replies.contains('\n') || control.state() != QLocalSocket::ConnectedState || deadline.hasExpired();
                },
                stepDeadline);
            const qsizetype end = replies.indexOf('\n');
            if (end >= 0) {
                reply = QString::fromUtf8(replies.left(end));
                replies.remove(0, end + 1);
                if (accept(reply))
                    return true;
            }
            if (deadline.hasExpired() || process.state() == QProcess::NotRunning || control.state() != QLocalSocket::ConnectedState)
                return false;
            processEventsFor(50ms);
        }
    }

    // A designer's search, answered with the panel's information.
    bool searchAnswered()
    {
        const QByteArray search = DiscoveryProtocol::searchText.toUtf8();
        const QDeadlineTimer deadline(stepDeadline);
        while (!deadline.hasExpired()) {
            designer.writeDatagram(search, QHostAddress::LocalHost, panelUdp);
            const bool answered = waitUntil(
                [this] {
                    while (designer.hasPendingDatagrams()) {
                        if (designer.receiveDatagram().data().startsWith(DiscoveryProtocol::infoPrefix.toUtf8()))
                            return true;
                    }
                    return false;
                },
                1s);
            if (answered)
                return true;
        }
        return false;
    }

    // An upload as the designer makes it: the panel stores the file and
    // loads it. With the control, its notice is confirmed and its page is
    // then seen; without, the notice takes the file by itself.
    void upload(const QString& buttonName, bool withControl = true)
    {
        const QByteArray file = packOf(buttonName, dir.filePath(QStringLiteral("hall.orvane")));
        const QByteArray announcement = TouchFileAnnouncement{.name = QStringLiteral("hall.orvane"), .size = file.size()}.toText().toUtf8();
        ASSERT_EQ(designer.writeDatagram(announcement, QHostAddress::LocalHost, panelUdp), announcement.size());
        if (withControl) {
            ASSERT_TRUE(askUntil({QStringLiteral("text"), QStringLiteral("dialog-message")}, [](const QString& text) {
                return text.startsWith(QStringLiteral("ok Do you want to receive hall.orvane"));
            })) << reply.toStdString();
            ASSERT_TRUE(askUntil({QStringLiteral("click"), QStringLiteral("dialog-close")}, [](const QString& text) {
                return text == QLatin1String("ok");
            })) << reply.toStdString();
        }
        const QByteArray accepted = (DiscoveryProtocol::acceptStatusPrefix + DiscoveryProtocol::acceptedValue).toUtf8();
        QByteArray heard;
        ASSERT_TRUE(waitUntil(
            [&] {
                while (designer.hasPendingDatagrams())
                    heard += designer.receiveDatagram().data() + '\n';
                return heard.contains(accepted);
            },
            stepDeadline))
            << heard.toStdString();
        QTcpSocket sender;
        sender.connectToHost(QHostAddress::LocalHost, transfer);
        ASSERT_TRUE(waitUntil([&] { return sender.state() == QAbstractSocket::ConnectedState; }, stepDeadline));
        sender.write(file);
        const QString stored = storage() + QStringLiteral("/hall.orvane");
        ASSERT_TRUE(waitUntil([&] { return QFileInfo(stored).size() == file.size(); }, stepDeadline));
        ASSERT_TRUE(waitUntil([&] { return logText().contains(QStringLiteral("loadAsInstance file:") + stored); }, stepDeadline));
        if (withControl) {
            ASSERT_TRUE(askUntil({QStringLiteral("labels")}, [&](const QString& text) { return text == QStringLiteral("ok ") + buttonName; }))
                << reply.toStdString();
        }
    }

    QTemporaryDir dir;
    // The panel binds its transfer port only once a file is announced.
    const QList<quint16> ports = portsBelowTheEphemeralRange(3);
    const quint16 panelUdp = ports.value(0);
    const quint16 designerUdp = ports.value(1);
    const quint16 transfer = ports.value(2);
    QUdpSocket designer;
    QProcess process;
    QLocalSocket control;
    QByteArray replies;
    QString reply;
};

TEST_F(HostilePanelAcceptanceTest, APanelWhoseConsoleIsGoneGoesOnWithItsLogFile)
{
    // The console is a pipe whose reader ends after the first lines, as
    // `… | tee log` once tee has ended.
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const int writeEnd = ends[1];
    process.setChildProcessModifier([writeEnd] {
        // As a shell starts it: this test's own process ignores SIGPIPE.
        ::signal(SIGPIPE, SIG_DFL);
        ::dup2(writeEnd, STDOUT_FILENO);
        ::dup2(writeEnd, STDERR_FILENO);
    });
    startPanel(false);
    ::close(writeEnd);
    ASSERT_TRUE(waitUntil([this] { return logText().contains(QStringLiteral("The application has been loaded")); }, stepDeadline));
    ::close(ends[0]);

    ASSERT_TRUE(searchAnswered());
    upload(QStringLiteral("Power Off"), false);
    ASSERT_TRUE(searchAnswered());
    EXPECT_EQ(process.state(), QProcess::Running);
    EXPECT_EQ(logText().count(QStringLiteral("The console can't be written (Broken pipe): the log goes on without it.")), 1);
}

TEST_F(HostilePanelAcceptanceTest, APanelWhoseThreadsAreCappedAnswersTakesAnUploadAndShowsItsPage)
{
    if (const ThreadCap probe; !probe.active())
        GTEST_SKIP() << probe.why().toStdString();
    startPanel();
    ASSERT_TRUE(connectControl());
    ASSERT_TRUE(askUntil({QStringLiteral("labels")}, [](const QString& text) { return text == QStringLiteral("ok Power On"); }))
        << reply.toStdString();
    const ThreadCap cap(process.processId());
    ASSERT_TRUE(cap.active());

    ASSERT_TRUE(searchAnswered());
    // The notice of the upload is a dialog with a glow: large fills.
    upload(QStringLiteral("Power Off"));
    ASSERT_TRUE(searchAnswered());
    EXPECT_EQ(process.state(), QProcess::Running);
}

#else

TEST(HostilePanelAcceptanceTest, NeedsTheTestControl)
{
    GTEST_SKIP() << "This build has no test control (configure with -DPANEL_TEST_CONTROL=ON).";
}

#endif

} // namespace
} // namespace panel::test
