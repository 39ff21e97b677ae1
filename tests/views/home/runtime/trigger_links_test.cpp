#include "panel_app/domain/trigger/trigger.h"
#include "panel_app/utils/logger/notifiable_memory_output.h"
#include "panel_app/views/home/runtime/links/device_links.h"
#include "panel_app/views/home/runtime/running_configuration.h"

#include "modules/transmission/link_test_support.h"
#include "support/control_system.h"
#include "support/local_peers.h"
#include "views/home/runtime/runtime_test.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QUdpSocket>

namespace panel {
namespace {

using test::ControlSystem;
using test::LocalTcpPeer;
using test::waitUntil;
using namespace std::chrono_literals;

// Every line logged while it lives, at its level: the memory log keeps only
// the latest ones, and a link that tries again and again writes many.
class LogLines {
public:
    LogLines() { LogFactory::memoryOutput()->addSubscriber(m_subscriber); }
    ~LogLines() { LogFactory::memoryOutput()->removeSubscriber(m_subscriber); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    qsizetype holding(const QString& part, std::optional<LogLevel> level = std::nullopt) const
    {
        qsizetype count = 0;
        for (const auto& [text, at] : *m_lines)
            count += text.contains(part) && (!level || at == *level) ? 1 : 0;
        return count;
    }
    // How often a line holding `part` was logged: the log writes a line that
    // comes again at once once, and then how many times it came.
    qsizetype times(const QString& part) const
    {
        static const QRegularExpression repeated(QStringLiteral("Last message repeated (once|(\\d+) times)\\.$"));
        qsizetype count = 0;
        bool lastHeld = false;
        for (const auto& [text, at] : *m_lines) {
            if (const QRegularExpressionMatch match = repeated.match(text); match.hasMatch()) {
                if (lastHeld)
                    count += match.captured(2).isEmpty() ? 1 : match.captured(2).toLongLong();
                continue;
            }
            lastHeld = text.contains(part);
            count += lastHeld ? 1 : 0;
        }
        return count;
    }
    // The texts that follow `message` in the lines that hold it, oldest first.
    QStringList after(const QString& message) const
    {
        QStringList texts;
        for (const auto& [text, at] : *m_lines) {
            if (const qsizetype found = text.indexOf(message); found >= 0)
                texts << text.mid(found + message.size());
        }
        return texts;
    }
    void clear() { m_lines->clear(); }

private:
    std::shared_ptr<QList<std::pair<QString, LogLevel>>> m_lines = std::make_shared<QList<std::pair<QString, LogLevel>>>();
    NotifiableMemoryOutput::Subscriber m_subscriber = NotifiableMemoryOutput::subscriber([lines = m_lines](const OutputEvent& event) {
        *lines << std::pair{event.lines.join(QLatin1Char('\n')), event.level};
    });
};

// A trigger's link to a stand-in control system: it comes back when the
// control system does, and hears a command however the stream cuts it.
class TriggerLinkFixture : public test::RuntimeTest {
protected:
    void SetUp() override
    {
        RuntimeTest::SetUp();
        Timings timings = Timings::current();
        timings.triggerReopen = 200ms;
        Timings::set(timings);
        log = std::make_unique<LogLines>();
    }

    void TearDown() override
    {
        log.reset();
        RuntimeTest::TearDown();
    }

    std::shared_ptr<Trigger> addTrigger(TouchConfig& config, Protocol protocol, quint16 port, const QString& ip = QStringLiteral("127.0.0.1"))
    {
        auto trigger = std::make_shared<Trigger>(Trigger::Options{
            .name = QStringLiteral("Lights"),
            .ip = ip,
            .port = port,
            .command = QStringLiteral("GO"),
            .protocol = protocol,
            .deviceCommandList = {{.device = QStringLiteral("tv"), .command = QStringLiteral("POWER")}},
        });
        config.triggers.insert(trigger->uuid, trigger);
        return trigger;
    }

    bool triggerListening() const
    {
        const auto clients = runtime->links().triggerClients()->snapshot();
        return clients.size() == 1 && clients.first()->isConnected();
    }

    void setEditable(bool editable)
    {
        runtime->setEditable(editable);
        runtime->followEditMode();
    }

    LocalTcpPeer tv{LocalTcpPeer::answer("ok")};
    ControlSystem controlSystem;
    // From the start of the log in memory.
    std::unique_ptr<LogLines> log;
};

// The trigger links that connect out to a control system.
struct StreamLink {
    const char* name;
    Protocol protocol;
};

void PrintTo(const StreamLink& link, std::ostream* os)
{
    *os << link.name;
}

class TriggerLinkTest : public TriggerLinkFixture, public testing::WithParamInterface<StreamLink> {};

TEST_P(TriggerLinkTest, ALinkWhosePeerWentAwayOpensAgainOnceItIsBack)
{
    auto config = open({device(QStringLiteral("tv"), Protocol::tcp, tv.port())});
    addTrigger(*config, GetParam().protocol, controlSystem.port());
    runtime->running().startKeepAlive();
    ASSERT_TRUE(waitUntil([&] { return triggerListening() && controlSystem.connectedLinks() == 1; }));

    controlSystem.goAway();
    const QString endpoint = QStringLiteral("`127.0.0.1:%1`").arg(controlSystem.port());
    ASSERT_TRUE(waitUntil(
        [&] { return log->holding(QStringLiteral(" The link to %1 closed: it opens again in 200 ms.").arg(endpoint), LogLevel::warning) == 1; }));
    // It tries after each pause while its peer is away: the failure is
    // logged in full and shown once, the tries after it are counted.
    ASSERT_TRUE(waitUntil([&] { return log->times(QStringLiteral(" Connecting to %1...").arg(endpoint)) >= 4; }));
    EXPECT_EQ(log->holding(QStringLiteral(" Failed to connect to %1.").arg(endpoint), LogLevel::error), 1);
    EXPECT_EQ(noticeTexts(), QStringList{QStringLiteral("Failed to connect to 127.0.0.1:%1").arg(controlSystem.port())});

    ASSERT_TRUE(controlSystem.comeBack());
    ASSERT_TRUE(waitUntil([&] { return triggerListening() && controlSystem.connectedLinks() == 1; }));
    EXPECT_TRUE(test::loggedContaining(QStringLiteral(" Failed to connect to %1. The same failure ").arg(endpoint), LogLevel::error));
    controlSystem.send("GO");
    ASSERT_TRUE(waitUntil([&] { return tv.received() == "POWER\r\n"; }));
    EXPECT_EQ(noticeCount(), 1);
}

TEST_P(TriggerLinkTest, ALinkRefusedAtTheStartIsTriedAgainOutsideEditModeOnly)
{
    controlSystem.goAway();
    const QString endpoint = QStringLiteral("`127.0.0.1:%1`").arg(controlSystem.port());
    auto config = open({device(QStringLiteral("tv"), Protocol::tcp, tv.port())});
    addTrigger(*config, GetParam().protocol, controlSystem.port());
    runtime->running().startKeepAlive();
    ASSERT_TRUE(waitUntil([&] { return log->times(QStringLiteral(" Connecting to %1...").arg(endpoint)) >= 3; }));
    EXPECT_EQ(runtime->links().triggerClients()->size(), 1);
    EXPECT_EQ(log->holding(QStringLiteral(" Failed to connect to %1.").arg(endpoint), LogLevel::error), 1);
    EXPECT_EQ(noticeCount(), 1);

    // Edit mode ends the tries (once its line is in, so are the counts of
    // the lines before it).
    const qsizetype stops = log->holding(QStringLiteral("stop KeepAlive"));
    setEditable(true);
    ASSERT_TRUE(waitUntil([&] { return log->holding(QStringLiteral("stop KeepAlive")) > stops; }));
    const qsizetype tries = log->times(QStringLiteral(" Connecting to %1...").arg(endpoint));
    test::processEventsFor(5 * Timings::current().triggerReopen);
    EXPECT_EQ(log->times(QStringLiteral(" Connecting to %1...").arg(endpoint)), tries);

    // Back in preview with its peer up, it opens and hears.
    ASSERT_TRUE(controlSystem.comeBack());
    setEditable(false);
    ASSERT_TRUE(waitUntil([&] { return triggerListening() && controlSystem.connectedLinks() == 1; }));
    controlSystem.send("GO");
    ASSERT_TRUE(waitUntil([&] { return tv.received() == "POWER\r\n"; }));
}

// How a command reaches the trigger, and the receipts that the trigger
// compares with its command.
struct Pieces {
    const char* name;
    QList<QByteArray> pieces;
    // Whether a piece waits for the one before it to end as a receipt.
    bool pauseBetween;
    // As the log shows them, escaped.
    QStringList receipts;
    int runs;
};

TEST_P(TriggerLinkTest, ACommandIsAReceiptUpToALineBreakOrAPause)
{
    // A pause far longer than the gap between two pieces on a busy machine.
    Timings timings = Timings::current();
    timings.replyQuietTcpUdp = 1s;
    timings.replyQuietTelnet = 1s;
    Timings::set(timings);
    auto config = open({device(QStringLiteral("tv"), Protocol::tcp, tv.port())});
    addTrigger(*config, GetParam().protocol, controlSystem.port());
    runtime->running().startKeepAlive();
    ASSERT_TRUE(waitUntil([&] { return triggerListening() && controlSystem.connectedLinks() == 1; }));
    // Each piece is sent once the one before it has reached the panel, so
    // that the stream cuts the command there.
    int chunks = 0;
    LinkEvents* events = &runtime->links().triggerClients()->snapshot().first()->events();
    const QMetaObject::Connection counting = QObject::connect(events, &LinkEvents::received, events, [&chunks](const QString&) { ++chunks; });
    const auto stopCounting = qScopeGuard([&counting] { QObject::disconnect(counting); });
    const QString heard = QStringLiteral("responseTrigger onReceived----: ");

    const Pieces cases[] = {
        {"one letter at a time", {"G", "O"}, false, {QStringLiteral("`GO`")}, 1},
        {"the line break after it", {"GO", "\r\n"}, false, {QStringLiteral("`GO\\r\\n`")}, 1},
        {"two commands in one piece", {"GO\r\nGO\r\n"}, false, {QStringLiteral("`GO\\r\\n`"), QStringLiteral("`GO\\r\\n`")}, 2},
        {"CR, then LF in the next piece", {"GO\r", "\nGO\n"}, false, {QStringLiteral("`GO\\r`"), QStringLiteral("`GO\\n`")}, 2},
        {"a pause between the letters", {"G", "O"}, true, {QStringLiteral("`G`"), QStringLiteral("`O`")}, 0},
    };
    int runs = 0;
    for (const Pieces& c : cases) {
        SCOPED_TRACE(c.name);
        log->clear();
        for (const QByteArray& piece : c.pieces) {
            const int before = chunks;
            const qsizetype receipts = log->after(heard).size();
            controlSystem.write(piece);
            ASSERT_TRUE(waitUntil([&] { return chunks > before; }));
            if (c.pauseBetween) {
                ASSERT_TRUE(waitUntil([&] { return log->after(heard).size() > receipts; }));
            }
        }
        ASSERT_TRUE(waitUntil([&] { return log->after(heard).size() >= c.receipts.size(); }));
        EXPECT_EQ(log->after(heard), c.receipts);
        runs += c.runs;
        ASSERT_TRUE(waitUntil([&] { return tv.received().count("POWER\r\n") == runs; }));
    }
    EXPECT_EQ(noticeCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Links, TriggerLinkTest, testing::Values(StreamLink{"Tcp", Protocol::tcp}, StreamLink{"Telnet", Protocol::telnet}),
    [](const testing::TestParamInfo<StreamLink>& param) { return param.param.name; });

using UdpTriggerLinkTest = TriggerLinkFixture;

// A trigger whose address is not its sender's says so, once.
TEST_F(UdpTriggerLinkTest, TellsTheFirstSenderItRefusesAndCountsTheOthers)
{
    const quint16 port = test::freeUdpPort();
    auto config = open({device(QStringLiteral("tv"), Protocol::tcp, tv.port())});
    addTrigger(*config, Protocol::udp, port, QStringLiteral("127.0.0.5"));
    runtime->running().startKeepAlive();
    ASSERT_TRUE(waitUntil([&] { return triggerListening(); }));

    const QString refused = QStringLiteral("The UDP link to 127.0.0.5:%1 refused a datagram of 4 bytes from 127.0.0.1:").arg(port);
    ControlSystem::sendDatagram(port, "GO");
    ASSERT_TRUE(waitUntil([&] { return log->holding(refused, LogLevel::warning) == 1; }));
    EXPECT_EQ(log->holding(QStringLiteral(": it hears only 127.0.0.5 (0.0.0.0 hears every sender)")), 1);
    for (int i = 0; i < 5; ++i)
        ControlSystem::sendDatagram(port, "GO");
    // Read in the order sent: once the trigger's own sender is heard, the
    // others have been refused.
    QUdpSocket own;
    ASSERT_TRUE(own.bind(QHostAddress(QStringLiteral("127.0.0.5")), 0));
    own.writeDatagram("GO", QHostAddress::LocalHost, port);
    ASSERT_TRUE(waitUntil([&] { return tv.received() == "POWER\r\n"; }));
    EXPECT_EQ(log->holding(QStringLiteral("The UDP link to 127.0.0.5:%1 refused").arg(port)), 1);
}

} // namespace
} // namespace panel
