// A site of many panels: stand-in panels by the hundred on loopback
// addresses, and real panel processes each in a network namespace of its
// own on one bridge, all inside the namespace the test runs in.

#include "modules/transmission/transfer_test.h"

#include "panel_app/modules/transmission/touch_file_reception.h"
#include "panel_app/modules/transmission/udp_search_client.h"
#include "panel_app/platform/settings.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/views/components/dialog/show_transfer_dialog.h"
#include "panel_app/views/components/dialog/transfer_management_dialog_logic.h"
#include "support/files.h"
#include "support/stand_in_panels.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QScrollArea>
#include <QSet>

#include <algorithm>
#include <memory>
#include <unistd.h>
#include <vector>

namespace panel::test {
namespace {

// The system's count of datagrams it dropped for a full receive buffer, in this network namespace.
qint64 receiveBufferDrops()
{
    QFile snmp(QStringLiteral("/proc/net/snmp"));
    if (!snmp.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = snmp.readAll().split('\n');
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (!lines.at(i).startsWith("Udp:") || !lines.at(i + 1).startsWith("Udp:"))
            continue;
        const QList<QByteArray> names = lines.at(i).simplified().split(' ');
        const QList<QByteArray> values = lines.at(i + 1).simplified().split(' ');
        const qsizetype at = names.indexOf("RcvbufErrors");
        return at >= 0 && at < values.size() ? values.at(at).toLongLong() : -1;
    }
    return -1;
}

class TransferSiteNetnsTest : public TransferTest {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariable("VELMORA_TEST_NETNS") != QLatin1String("1"))
            GTEST_SKIP() << "a site runs only inside the private network namespace (run_in_netns.sh)";
        TransferTest::SetUp();
        // The loopback stand-ins hear searches sent to the machine itself.
        Timings timings = Timings::current();
        timings.searchPeriod = 1500ms;
        timings.offlineCheckDelay = 500ms;
        timings.offlineAge = 60000ms;
        timings.upgradeAgain = 100ms;
        timings.acceptStatusWait = 1500ms;
        timings.fileStatusWait = 5000ms;
        Timings::set(timings);
    }

    TransferManagementDialogLogic* logic() const { return StateContainer::instance().find<TransferManagementDialogLogic>(); }
    UdpSearchClient& client() { return UdpSearchClient::getInstance(); }

    std::unique_ptr<StandInPanels> standIns(int count, std::chrono::milliseconds acceptDelay = 0ms)
    {
        auto panels = std::make_unique<StandInPanels>(StandInPanels::Options{.count = count,
            .panelPort = panelPort,
            .designerPort = designerPort,
            .transferPort = transferPort,
            .acceptDelay = acceptDelay});
        EXPECT_TRUE(panels->isListening());
        return panels;
    }

    // The texts of the labels whose keys `key` gives for rows 0 to `rows` - 1
    // (empty for a row not drawn yet).
    QStringList shownTexts(int rows, const QString& key) const
    {
        QHash<QString, QString> texts;
        for (const OverlayHandle& entry : host->entries()) {
            if (entry.widget()) {
                for (const QLabel* label : entry.widget()->findChildren<QLabel*>())
                    texts.insert(label->objectName(), label->text());
            }
        }
        QStringList shown;
        for (int row = 0; row < rows; ++row)
            shown << texts.value(key.arg(row));
        return shown;
    }
    // The addresses the rows show.
    QStringList shownAddresses(int rows) const { return shownTexts(rows, QStringLiteral("transfer-cell-%1-IP Address")); }

    int rowOf(const QString& ip) const
    {
        for (int row = 0; row < logic()->rowCount(); ++row) {
            if (logic()->recordAt(row)->ip == ip)
                return row;
        }
        return -1;
    }

    void tickAll()
    {
        for (int i = 0; i < logic()->rowCount(); ++i)
            logic()->changeCheck(i, true);
    }

    void upgrade(const QString& path)
    {
        logic()->state().filePathController.setText(path);
        logic()->onUpgrade();
    }
};

TEST_F(TransferSiteNetnsTest, OneBurstOfAnswersListsEveryPanelOnceAndNoRowChangesItsPanel)
{
    constexpr int panels = 1100;
    const std::unique_ptr<StandInPanels> site = standIns(panels);
    const qint64 dropsBefore = receiveBufferDrops();
    ASSERT_TRUE(showTransferDialog().isOpen());

    // Every panel answers the first search at once: the list fills from that one burst.
    ASSERT_TRUE(waitUntil([&] { return site->searchesAnswered() >= 1; }));
    ASSERT_TRUE(waitUntil([&] { return client().deviceList().size() == UdpSearchClient::maxPanels || site->searchesAnswered() > 1; }));
    EXPECT_EQ(site->searchesAnswered(), 1);
    ASSERT_EQ(client().deviceList().size(), UdpSearchClient::maxPanels);
    EXPECT_EQ(receiveBufferDrops(), dropsBefore);
    QSet<QString> listed;
    for (const UdpSearchClient::Record& record : client().deviceList())
        listed.insert(record->ip);
    EXPECT_EQ(listed.size(), UdpSearchClient::maxPanels);

    const int rows = static_cast<int>(UdpSearchClient::maxPanels);
    ASSERT_TRUE(waitUntil([&] { return !shownAddresses(rows).contains(QString()); }, 60000ms)) << shownAddresses(rows).count(QString());
    const QStringList first = shownAddresses(rows);
    // Searches go on, every panel answers each; those beyond the list find no place, and are counted.
    const int searches = site->searchesAnswered();
    ASSERT_TRUE(waitUntil([&] { return site->searchesAnswered() >= searches + 3; }));
    processEventsFor(300ms);
    EXPECT_EQ(shownAddresses(rows), first);
    EXPECT_TRUE(logged(QStringLiteral("%1 answers came from panels beyond the list of %2").arg(panels - rows).arg(rows)));
    EXPECT_EQ(receiveBufferDrops(), dropsBefore);
}

// A thousand panels answer at once: each row is placed by its index below
// those built before, and nothing places every row again at each one added
// (a layout of the list would, at a cost of every row built so far).
TEST_F(TransferSiteNetnsTest, AThousandRowsAreEachPlacedByTheirIndexAndNoneAgain)
{
    const int panels = static_cast<int>(UdpSearchClient::maxPanels);
    const std::unique_ptr<StandInPanels> site = standIns(panels);
    ASSERT_TRUE(showTransferDialog().isOpen());
    QWidget* list = nullptr;
    for (const OverlayHandle& entry : host->entries()) {
        if (entry.widget() && !list) {
            if (auto* scroll = entry.widget()->findChild<QScrollArea*>(QStringLiteral("transfer-list")))
                list = scroll->widget();
        }
    }
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->layout(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return client().deviceList().size() == panels; }));
    QStringList expected;
    for (int row = 0; row < panels; ++row)
        expected << logic()->recordAt(row)->ip;
    ASSERT_TRUE(waitUntil([&] { return shownAddresses(panels) == expected; }));
    const QWidget* first = list->findChild<QWidget*>(QStringLiteral("transfer-row-0"));
    ASSERT_NE(first, nullptr);
    for (const int row : {1, panels / 2, panels - 1}) {
        const QWidget* shown = list->findChild<QWidget*>(QStringLiteral("transfer-row-%1").arg(row));
        ASSERT_NE(shown, nullptr) << row;
        EXPECT_EQ(shown->geometry(), first->geometry().translated(0, row * first->height())) << row;
    }
    // The list grows to hold them all once the scroll area has taken its new height.
    EXPECT_TRUE(waitUntil([&] { return list->height() == panels * first->height(); })) << list->height();
}

TEST_F(TransferSiteNetnsTest, ABurstOfAcceptsGivesEachRowItsOwnOutcomeAndALaterUploadNoEarlierSuccess)
{
    constexpr int panels = 300;
    constexpr int silent = 5;
    const std::unique_ptr<StandInPanels> site = standIns(panels, 300ms);
    ASSERT_TRUE(showTransferDialog().isOpen());
    ASSERT_TRUE(waitUntil([&] { return client().deviceList().size() == panels; }));
    const QString pack = writeConfigPack(QStringLiteral("site.orvane"), 1, 64 * 1024);
    logic()->state().filePathController.setText(pack);
    tickAll();

    // Once a panel has this round's announcement, its row may read "success"
    // only when that panel has stored this round's file.
    const auto honest = [&](int round) {
        for (const UdpSearchClient::Record& record : client().deviceList()) {
            const StandInPanels::Panel& panel = site->panel(site->indexOf(record->ip));
            if (record->progress == QStringLiteral("success") && panel.announcements >= round && panel.stored < round)
                return false;
        }
        return true;
    };
    const auto settled = [&](int round, bool& lied) {
        lied = lied || !honest(round);
        int done = 0;
        for (const UdpSearchClient::Record& record : client().deviceList()) {
            const StandInPanels::Panel& panel = site->panel(site->indexOf(record->ip));
            const QString expected = panel.silent ? QStringLiteral("error") : QStringLiteral("success");
            done += record->progress == expected && panel.announcements == round ? 1 : 0;
        }
        return done == panels;
    };

    for (int round = 1; round <= 2; ++round) {
        if (round == 2) {
            for (int i = 0; i < silent; ++i)
                site->setSilent(i * 37, true);
        }
        ASSERT_TRUE(waitUntil([&] { return logic()->state().submitBtnStatus; }));
        upgrade(pack);
        bool lied = false;
        const auto progresses = [&] {
            QMap<QString, int> counts;
            for (const UdpSearchClient::Record& record : client().deviceList())
                ++counts[record->progress + QStringLiteral("/%1").arg(site->panel(site->indexOf(record->ip)).announcements)];
            QStringList lines;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                lines << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
            return lines.join(QStringLiteral(", ")).toStdString();
        };
        ASSERT_TRUE(waitUntil([&] { return settled(round, lied); }, 30000ms)) << "round " << round << ": " << progresses();
        EXPECT_FALSE(lied) << "round " << round;
    }
    EXPECT_EQ(site->storedTotal(), 2 * panels - silent);
    EXPECT_TRUE(logged(QStringLiteral("did not answer the announcement")));
}

// A press clears the outcome of the press before on every ticked row: a
// row it sent nothing to (its panel is offline) says so, and only the rows
// it was not part of keep theirs.
TEST_F(TransferSiteNetnsTest, APressLeavesNoTickedRowWithTheOutcomeOfAnEarlierPress)
{
    constexpr int panels = 12;
    Timings timings = Timings::current();
    timings.offlineAge = 1500ms;
    Timings::set(timings);
    const std::unique_ptr<StandInPanels> site = standIns(panels);
    ASSERT_TRUE(showTransferDialog().isOpen());
    ASSERT_TRUE(waitUntil([&] { return client().deviceList().size() == panels; }));
    const QString pack = writeConfigPack(QStringLiteral("site.orvane"));
    logic()->state().filePathController.setText(pack);
    tickAll();
    const auto outcome = [&](int panel) { return client().findByIp(site->address(panel))->progress; };
    // The outcome of each panel after `round` presses, as its record holds it and as its row shows it.
    const auto settled = [&](int round, const QHash<int, QString>& skipped) {
        const QStringList shown = shownTexts(panels, QStringLiteral("transfer-progress-%1"));
        for (int panel = 0; panel < panels; ++panel) {
            const QString expected = skipped.value(panel, QStringLiteral("success"));
            if (outcome(panel) != expected || shown.value(rowOf(site->address(panel))) != expected)
                return false;
            if (!skipped.contains(panel) && site->panel(panel).stored != round)
                return false;
        }
        return true;
    };
    upgrade(pack);
    ASSERT_TRUE(waitUntil([&] { return settled(1, {}); }));

    // Two panels leave the network; their rows turn offline.
    constexpr int first = 3;
    constexpr int second = 8;
    site->setGone(first, true);
    site->setGone(second, true);
    ASSERT_TRUE(waitUntil([&] {
        return client().findByIp(site->address(first))->status == DeviceTransferStatus::offline
            && client().findByIp(site->address(second))->status == DeviceTransferStatus::offline;
    }));

    // The first alone ticked: the press sends nothing, and its row says so;
    // the second, unticked, keeps the outcome of the press it was part of.
    for (int row = 0; row < panels; ++row)
        logic()->changeCheck(row, row == rowOf(site->address(first)));
    ASSERT_TRUE(waitUntil([&] { return logic()->state().submitBtnStatus; }));
    upgrade(pack);
    const QString notSent = QStringLiteral("not sent");
    ASSERT_TRUE(waitUntil([&] { return settled(1, {{first, notSent}}); }));

    // Every row ticked: the online panels get the file; the second's row too says it was not sent.
    tickAll();
    ASSERT_TRUE(waitUntil([&] { return logic()->state().submitBtnStatus; }));
    upgrade(pack);
    ASSERT_TRUE(waitUntil([&] { return settled(2, {{first, notSent}, {second, notSent}}); }));
    EXPECT_EQ(site->panel(first).announcements, 1);
    EXPECT_EQ(site->panel(second).announcements, 1);
}

// The designer waits for a panel's file status as long as the panel may
// still be receiving the file (its reception's allowance) and a little
// more; a status that comes later still sets the row of that upload.
TEST_F(TransferSiteNetnsTest, AFileStatusWithinThePanelsReceptionOrAfterTheWaitSetsItsRow)
{
    Timings timings = Timings::current();
    timings.receptionIdleLimit = 1000ms;
    timings.fileStatusWait = 500ms;
    Timings::set(timings);
    constexpr int panels = 3;
    const std::unique_ptr<StandInPanels> site = standIns(panels);
    ASSERT_TRUE(showTransferDialog().isOpen());
    ASSERT_TRUE(waitUntil([&] { return client().deviceList().size() == panels; }));
    const QString pack = writeConfigPack(QStringLiteral("site.orvane"), 1, 64 * 1024);
    const std::chrono::milliseconds wait = TouchFileReception::allowance(QFileInfo(pack).size()) + timings.fileStatusWait;
    // At once; within the wait, long after the file status wait alone; after the wait.
    site->setFileStatusDelay(1, wait / 2);
    site->setFileStatusDelay(2, wait + 1500ms);
    tickAll();
    upgrade(pack);

    ASSERT_TRUE(waitUntil(
        [&] {
            for (int panel = 0; panel < panels; ++panel) {
                if (client().findByIp(site->address(panel))->progress != QStringLiteral("success"))
                    return false;
            }
            return true;
        },
        wait + 30s));
    const auto gaveUp = [&](int panel) { return logged(QStringLiteral("`%1` did not report the file as stored").arg(site->address(panel))); };
    EXPECT_FALSE(gaveUp(0));
    EXPECT_FALSE(gaveUp(1));
    EXPECT_TRUE(gaveUp(2));
    EXPECT_FALSE(logged(QStringLiteral("without an upload under way is dropped")));
}

#if defined(PANEL_RUNNER_PATH)

// Real panel processes, each in a network namespace of its own joined to a
// bridge of the test's namespace at 10.77.1.<n>; the designer is 10.77.0.1.
class RealPanels {
public:
    static inline const QString bridge = QStringLiteral("site56br");

    RealPanels(const QString& root, quint16 panelPort, quint16 designerPort, quint16 transferPort)
        : m_root(root)
        , m_ports{panelPort, designerPort, transferPort}
    {
        // The bridge has an address of its own: by default it takes the
        // lowest of its ports' addresses, and changes it when that port
        // leaves (a panel that is gone), and the other panels, which still
        // send to the old one, would not reach the designer until they
        // asked for its address again, tens of seconds later.
        m_ready = run({"link", "add", bridge, "address", "02:77:00:00:00:01", "type", "bridge"})
            && run({"addr", "add", "10.77.0.1/16", "brd", "+", "dev", bridge}) && run({"link", "set", bridge, "up"});
    }
    ~RealPanels()
    {
        for (const std::unique_ptr<QProcess>& process : m_processes) {
            process->kill();
            process->waitForFinished(5000);
        }
        run({"link", "del", bridge});
    }

    bool ready() const { return m_ready; }
    static QString addressOf(int index) { return QStringLiteral("10.77.1.%1").arg(index + 1); }
    QProcess& process(int index) { return *m_processes.at(index); }
    // What panel `index` has written so far (it writes line by line).
    QByteArray output(int index) const { return test::readFile(m_root + QStringLiteral("/panel%1/output.txt").arg(index)); }
    // What panel `index` did, for a failure's message: whether it runs, and its last lines.
    QString account(int index)
    {
        const QProcess& panel = process(index);
        const QByteArray output = this->output(index);
        return QStringLiteral("panel %1 (%2): %3, exit %4; its output ends:\n%5")
            .arg(index)
            .arg(addressOf(index))
            .arg(panel.state() == QProcess::Running ? QStringLiteral("running") : QStringLiteral("ended"))
            .arg(panel.exitCode())
            .arg(QString::fromUtf8(output.right(2000)));
    }

    // Starts panel `index`; its namespace waits for its end of the link.
    bool start(int index)
    {
        const QString folder = m_root + QStringLiteral("/panel%1").arg(index);
        const QString storageDir = folder + QStringLiteral("/storage/emulated/0");
        QDir().mkpath(storageDir);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : environment.keys()) {
            if (name.startsWith(QLatin1String("VELMORA_")))
                environment.remove(name);
        }
        environment.insert(QStringLiteral("VELMORA_ROLE"), QStringLiteral("panel"));
        environment.insert(QStringLiteral("VELMORA_DATA_DIR"), folder + QStringLiteral("/data"));
        environment.insert(QStringLiteral("VELMORA_STORAGE_DIRS"), storageDir);
        environment.insert(QStringLiteral("VELMORA_PANEL_IP"), addressOf(index));
        environment.insert(QStringLiteral("VELMORA_PANEL_UDP_PORT"), QString::number(m_ports[0]));
        environment.insert(QStringLiteral("VELMORA_DESIGNER_UDP_PORT"), QString::number(m_ports[1]));
        environment.insert(QStringLiteral("VELMORA_TRANSFER_PORT"), QString::number(m_ports[2]));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("PANEL_ADDRESS"), addressOf(index) + QStringLiteral("/16"));
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            environment.insert(QString::fromLatin1(name), folder + QStringLiteral("/home/") + QString::fromLatin1(name).toLower());
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->setStandardOutputFile(folder + QStringLiteral("/output.txt"));
        const QString script
            = QStringLiteral("i=0; until ip link show eth0 >/dev/null 2>&1; do i=$((i+1)); [ $i -gt 600 ] && exit 3; sleep 0.05; done; "
                             "ip link set lo up && ip addr add \"$PANEL_ADDRESS\" brd + dev eth0 && ip link set eth0 up && exec \"$@\"");
        process->start(QStringLiteral("unshare"),
            {QStringLiteral("-n"), QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), QStringLiteral(PANEL_RUNNER_PATH),
                QStringLiteral("--role=panel")});
        if (!process->waitForStarted(static_cast<int>(slowMachineLimit.count())))
            return false;
        const QString pid = QString::number(process->processId());
        // The link goes into the panel's namespace once it has one of its own.
        const QByteArray own = namespaceOf("self");
        if (!waitUntil([&] { return namespaceOf(pid.toLatin1()) != own; }))
            return false;
        const QString link = QStringLiteral("s56p%1").arg(index);
        const bool linked = run({"link", "add", link, "type", "veth", "peer", "name", "eth0", "netns", pid})
            && run({"link", "set", link, "master", bridge}) && run({"link", "set", link, "up"});
        m_processes.push_back(std::move(process));
        return linked;
    }

private:
    // The network namespace of a process, as its link in /proc names it.
    static QByteArray namespaceOf(const QByteArray& process)
    {
        char target[64] = {};
        const ssize_t length = ::readlink(("/proc/" + process + "/ns/net").constData(), target, sizeof target - 1);
        return length > 0 ? QByteArray(target, length) : QByteArray();
    }
    static bool run(const QStringList& arguments) { return QProcess::execute(QStringLiteral("ip"), arguments) == 0; }

    QString m_root;
    quint16 m_ports[3];
    bool m_ready = false;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

TEST_F(TransferSiteNetnsTest, TwentyRealPanelsAreListedOnceAndEachGetsItsOwnOutcome)
{
    constexpr int count = 20;
    RealPanels panels(tempPath(QStringLiteral("site")), panelPort, designerPort, transferPort);
    ASSERT_TRUE(panels.ready());
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(panels.start(i)) << i;
    // The designer searches the bridge's network; the panels' own timings
    // are the product's. Twenty processes on a busy machine may each be kept
    // off the processor for seconds: the designer waits for their answers
    // as long as a slow machine needs past the panel's own wait.
    qputenv("VELMORA_BROADCAST", "10.77.255.255");
    Settings::reload();
    UdpSearchClient::resetInstance();
    Timings timings = Timings::current();
    timings.acceptStatusWait = Timings().acceptTimeout + slowMachineLimit;
    timings.fileStatusWait = slowMachineLimit;
    Timings::set(timings);

    ASSERT_TRUE(showTransferDialog().isOpen());
    const bool allListed = waitUntil([&] { return client().deviceList().size() == count; }, 4 * slowMachineLimit);
    QSet<QString> listed;
    for (const UdpSearchClient::Record& record : client().deviceList())
        listed.insert(record->ip);
    EXPECT_EQ(listed.size(), count);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(listed.contains(RealPanels::addressOf(i))) << panels.account(i).toStdString();
    ASSERT_TRUE(allListed);
    tickAll();

    // One panel is gone once it has the announcement: it never accepts.
    constexpr int goneIndex = 7;
    const QString gone = RealPanels::addressOf(goneIndex);
    upgrade(writeConfigPack(QStringLiteral("campus.orvane"), 2));
    ASSERT_TRUE(waitUntil([&] { return panels.output(goneIndex).contains("fileName-campus.orvane"); })) << panels.account(goneIndex).toStdString();
    panels.process(goneIndex).kill();
    const auto outcome = [&](const QString& ip) { return client().findByIp(ip)->progress; };
    ASSERT_TRUE(waitUntil(
        [&] {
            for (int i = 0; i < count; ++i) {
                const QString ip = RealPanels::addressOf(i);
                if (outcome(ip) != (ip == gone ? QStringLiteral("error") : QStringLiteral("success")))
                    return false;
            }
            return true;
        },
        Timings::current().acceptStatusWait + slowMachineLimit));
    // The designer gave the gone panel up for its silence, and no other panel.
    EXPECT_TRUE(logged(QStringLiteral("`%1` did not answer the announcement").arg(gone)));
    EXPECT_FALSE(logged(QStringLiteral("did not report the file as stored")));
    EXPECT_EQ(std::count_if(logLines.cbegin(), logLines.cend(),
                  [](const QString& line) { return line.contains(QStringLiteral("File uploaded failed")); }),
        1);
    for (int i = 0; i < count; ++i) {
        if (i != goneIndex) {
            EXPECT_TRUE(QFile::exists(tempPath(QStringLiteral("site/panel%1/storage/emulated/0/campus.orvane").arg(i)))) << i;
        }
    }
}

#endif

} // namespace
} // namespace panel::test
