#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/platform/ui/overlay_host.h"
#include "panel_app/platform/ui/toasts.h"
#include "panel_app/views/home/runtime/running_configuration.h"

#include "panel_app/utils/logger/notifiable_memory_output.h"

#include "modules/transmission/link_test_support.h"
#include "support/gear_console.h"
#include "views/home/home_test.h"

#include <QHash>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace panel {
namespace {

using test::waitUntil;
using namespace std::chrono_literals;

// Devices whose address refuses every connection, asked again and again by
// the keep-alive: the panel's toasts and log stay bounded.
class RefusedDevicesTest : public test::HomeTest {
protected:
    QList<TouchDevice> refusedDevices(int count) const
    {
        QList<TouchDevice> devices;
        for (int i = 0; i < count; ++i) {
            TouchDevice refused = device(QStringLiteral("d%1").arg(i), Protocol::tcp, test::closedTcpPort());
            refused.activateCommands = QStringLiteral("PING");
            refused.survivalInterval = 1;
            devices << refused;
        }
        return devices;
    }
    void SetUp() override
    {
        HomeTest::SetUp();
        // Counted as they come: the memory log keeps only the latest events.
        m_counting = NotifiableMemoryOutput::subscriber([this](const OutputEvent& event) {
            const QString text = event.lines.join(QLatin1Char('\n'));
            if (const qsizetype at = text.indexOf(QLatin1StringView("Connecting to `")); at >= 0) {
                ++connects;
                ++connectsTo[text.mid(at).section(QLatin1Char('`'), 1, 1)];
            }
            // The line, its reason, then the stack.
            fullFailures += text.contains(QLatin1StringView("Failed to connect to")) && text.contains(QLatin1StringView("\n#0 ")) ? 1 : 0;
        });
        LogFactory::memoryOutput()->addSubscriber(m_counting);
    }
    void TearDown() override
    {
        LogFactory::memoryOutput()->removeSubscriber(m_counting);
        HomeTest::TearDown();
    }

    int connects = 0;
    // By the endpoint connected to: the site's links open a turn's share at
    // a time, so one device may not have been tried yet when others have.
    QHash<QString, int> connectsTo;
    int fullFailures = 0;
    Toasts* toasts() const { return Toasts::of(OverlayHost::main()); }

private:
    NotifiableMemoryOutput::Subscriber m_counting;
};

TEST_F(RefusedDevicesTest, ADeviceThatFailsAgainAndAgainQueuesItsToastOnceAndLogsItsStackOnce)
{
    // Asked again at every tick: no pause between the refusals.
    Timings timings = Timings::current();
    timings.linkPauseFirst = 1ms;
    timings.linkPauseMost = 1ms;
    Timings::set(timings);
    constexpr int devices = 12;
    open(refusedDevices(devices));
    home->running().startKeepAlive();
    // Each device refused five times or more.
    ASSERT_TRUE(waitUntil(
        [&] { return connectsTo.size() == devices && std::all_of(connectsTo.cbegin(), connectsTo.cend(), [](int tries) { return tries >= 5; }); }));

    // One toast a device waits, whatever the number of failures.
    EXPECT_LE(toasts()->waitingCount(ToastPlace::bottomRight), devices);
    EXPECT_LE(toasts()->waitingCount(ToastPlace::bottomRight), Toasts::maxWaiting);
    // The failure is logged in full (with its stack) once a device; the
    // repeats are counted.
    EXPECT_EQ(fullFailures, devices);

    // A new configuration: the toasts of the devices it replaced no longer wait.
    open({});
    EXPECT_TRUE(waitUntil([&] { return toasts()->waitingCount(ToastPlace::bottomRight) == 0; }, 2s));
}

// The way in to a console: counts the connections (each a login) and
// hands their bytes on both ways.
class CountingDoor {
public:
    explicit CountingDoor(quint16 console)
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this, console] {
            while (QTcpSocket* outside = m_server.nextPendingConnection()) {
                ++connections;
                auto* inside = new QTcpSocket(outside);
                inside->connectToHost(QHostAddress::LocalHost, console);
                QObject::connect(outside, &QTcpSocket::readyRead, inside, [outside, inside] { inside->write(outside->readAll()); });
                QObject::connect(inside, &QTcpSocket::readyRead, outside, [outside, inside] { outside->write(inside->readAll()); });
                QObject::connect(inside, &QTcpSocket::disconnected, outside, &QTcpSocket::disconnectFromHost);
                QObject::connect(outside, &QTcpSocket::disconnected, outside, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    int connections = 0;

private:
    QTcpServer m_server;
};

// A console that refuses the password: the keep-alive and the refresh ask
// it every record second, and would log in (and fail) every time.
TEST_F(RefusedDevicesTest, AWrongPasswordIsTriedAgainOnlyAfterPausesThatGrow)
{
    // The product's pauses (10 s doubling to 5 minutes) at a fiftieth.
    Timings timings = Timings::current();
    timings.linkPauseFirst = 200ms;
    timings.linkPauseMost = 6s;
    Timings::set(timings);
    test::GearConsole console({});
    CountingDoor door(console.port());
    TouchDevice sw = device(QStringLiteral("sw"), Protocol::telnet, door.port());
    sw.username = QStringLiteral("admin");
    sw.password = QStringLiteral("wrong");
    sw.activateCommands = QStringLiteral("PING");
    sw.survivalInterval = 1;
    auto query = std::make_shared<SetAndGetTouchButton>(
        SetAndGetTouchButton::Options{.device = QStringLiteral("sw"), .getCommand = QStringLiteral("PWR?"), .expResponses = {QStringLiteral("ON")}});
    auto config = open({sw}, {page({element(query)})});
    config->stateRefreshInterval = 1;
    home->running().startOrStopRefreshTimer();
    home->running().startKeepAlive();

    // The first five minutes, scaled: logins at 0, 10, 30, 70 and 150 s.
    test::processEventsFor(6s);
    EXPECT_LE(door.connections, 6);
    EXPECT_GE(door.connections, 2);
    EXPECT_TRUE(loggedContaining(QStringLiteral("leave it alone for 200 ms"), LogLevel::warning));
    // The ticks left out are counted, not logged one by one.
    for (const int ms : {400, 800})
        EXPECT_TRUE(loggedContaining(QStringLiteral("was refused again, "), LogLevel::warning)
            && loggedContaining(QStringLiteral(" sends left out: left alone for %1 ms.").arg(ms), LogLevel::warning))
            << ms;
}

// Two devices of one console, one with a wrong password: the pause is the
// refused device's own, and the other's keep-alive goes on.
TEST_F(RefusedDevicesTest, ThePauseOfARefusedLoginIsItsDevicesOnly)
{
    Timings timings = Timings::current();
    timings.linkPauseFirst = 60s;
    timings.linkPauseMost = 60s;
    Timings::set(timings);
    test::GearConsole console({});
    QList<TouchDevice> devices;
    for (const char* password : {"wrong", "secret"}) {
        TouchDevice each = device(QString::fromLatin1(password), Protocol::telnet, console.port());
        each.username = QStringLiteral("admin");
        each.password = QString::fromLatin1(password);
        each.activateCommands = QStringLiteral("PING");
        each.survivalInterval = 1;
        devices << each;
    }
    open(devices);
    home->running().startKeepAlive();
    ASSERT_TRUE(waitUntil([&] { return loggedContaining(QStringLiteral("leave it alone for 60000 ms"), LogLevel::warning); }));
    const qsizetype pings = console.lines().count(QStringLiteral("PING"));
    EXPECT_TRUE(waitUntil([&] { return console.lines().count(QStringLiteral("PING")) >= pings + 3; }));
}

// A device that refused its connection is left alone by the program's own
// work while it pauses; a person's press tries at once, and the press that
// gets through ends the pause.
TEST_F(RefusedDevicesTest, APressTriesAtOnceAndItsSuccessEndsThePause)
{
    Timings timings = Timings::current();
    timings.linkPauseFirst = 60s;
    timings.linkPauseMost = 60s;
    Timings::set(timings);
    const quint16 port = test::freeTcpPort();
    TouchDevice tv = device(QStringLiteral("tv"), Protocol::tcp, port);
    tv.activateCommands = QStringLiteral("PING");
    tv.survivalInterval = 1;
    auto query = std::make_shared<SetAndGetTouchButton>(
        SetAndGetTouchButton::Options{.device = QStringLiteral("tv"), .getCommand = QStringLiteral("PWR?"), .expResponses = {QStringLiteral("ON")}});
    auto power = element(std::make_shared<SetOnlyTouchButton>(
        SetOnlyTouchButton::Options{.name = QStringLiteral("Power"), .devices = {QStringLiteral("tv")}, .commands = {QStringLiteral("POWER")}}));
    auto config = open({tv}, {page({element(query), power})});
    config->stateRefreshInterval = 1;
    home->running().startOrStopRefreshTimer();
    home->running().startKeepAlive();
    ASSERT_TRUE(waitUntil([&] { return loggedContaining(QStringLiteral("leave it alone for 60000 ms"), LogLevel::warning); }));

    // Refreshes and keep-alive ticks go by without a connection.
    const int connectsAtPause = connects;
    test::processEventsFor(1s);
    EXPECT_EQ(connects, connectsAtPause);

    // The device comes back; the press goes through within the pause.
    QTcpServer device;
    if (!device.listen(QHostAddress::LocalHost, port))
        GTEST_SKIP() << "the port was taken meanwhile";
    QByteArray received;
    QObject::connect(&device, &QTcpServer::newConnection, &device, [&] {
        while (QTcpSocket* socket = device.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&received, socket] {
                received += socket->readAll();
                socket->write("ON\r\n");
            });
        }
    });
    tap(power);
    ASSERT_TRUE(waitUntil([&] { return received.contains("POWER\r\n"); }));
    // Its success ended the pause: the keep-alive and the refresh ask again.
    EXPECT_TRUE(waitUntil([&] { return received.contains("PING\r\n") && received.contains("PWR?\r\n"); }));
    // The ticks and refreshes of the second at pause were left out, and counted.
    const QRegularExpression opened(QStringLiteral("The link to `127\\.0\\.0\\.1:%1` is open again, (\\d+) sends left out\\.").arg(port));
    qint64 leftOut = 0;
    for (const OutputEvent& event : LogFactory::memoryOutput()->events()) {
        if (const QRegularExpressionMatch match = opened.match(event.lines.first()); match.hasMatch())
            leftOut = match.captured(1).toLongLong();
    }
    EXPECT_GE(leftOut, 5);
}

} // namespace
} // namespace panel
