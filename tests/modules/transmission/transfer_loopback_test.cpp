/*
 * Runs both ends of a file transfer in one process over loopback: the designer's client and dialog
 * controller, and the panel's discovery server and upload receiver. An announcement goes out by
 * UDP, the accept status comes back, the file follows by TCP, and a closing status and a reload
 * end it. Some tests drive this whole path through upgrade(); others replace one end with a
 * DatagramCatcher, a plain TCP socket or a call to handleResponseData(). Client, server and
 * receiver are single instances and the timings are global, so what a test changes reaches both
 * ends.
 */
#include "modules/transmission/transfer_test.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/app/root/home_registration.h"
#include "panel_app/app/root/panel_transfer_wiring.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/views/home/home_logic.h"

#include "panel_app/modules/transmission/source_rate_limit.h"
#include "panel_app/modules/transmission/tcp_up_load_client.h"
#include "panel_app/modules/transmission/touch_file_reception.h"
#include "panel_app/modules/transmission/udp_search_client.h"
#include "panel_app/modules/transmission/udp_search_server.h"
#include "panel_app/platform/core/build_info.h"
#include "panel_app/platform/preferences.h"
#include "panel_app/platform/settings.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/views/components/dialog/transfer_management_dialog_logic.h"
#include "support/files.h"
#include "support/panel_test.h"
#include "support/wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QTcpSocket>

namespace panel::test {
namespace {

class TransferLoopbackTest : public TransferTest {
protected:
    // The designer's dialog controller without its view; discovery is
    // started by the test when it wants it.
    TransferManagementDialogLogic& designer()
    {
        // Later calls get the same controller back, so the path and ticks set by upgrade() are the
        // ones the tests read through state().
        if (auto* logic = StateContainer::instance().find<TransferManagementDialogLogic>())
            return *logic;
        return StateContainer::instance().put(std::make_unique<TransferManagementDialogLogic>());
    }
    UdpSearchClient& client() { return UdpSearchClient::getInstance(); }
    UdpSearchServer& server() { return UdpSearchServer::getInstance(); }
    TcpUpLoadClient& uploads() { return TcpUpLoadClient::getInstance(); }

    // The panel found through its typed address.
    UdpSearchClient::Record addPanel()
    {
        // Called for its effect: the controller stands in the container before the client gets its
        // first device.
        designer();
        EXPECT_TRUE(server().openBroadcastSocketServer());
        // The call returns false even though the address is good; the device shows up in the list
        // later, from the event loop, so the list is awaited before the record is looked up.
        EXPECT_FALSE(client().addDevice(QStringLiteral("127.0.0.1")));
        EXPECT_TRUE(waitUntil([&] { return client().deviceList().size() == 1; }));
        return client().findByIp(QStringLiteral("127.0.0.1"));
    }

    // Does what the dialog would: set the path, tick row 0, start the upgrade. It needs a listed
    // panel, so addPanel() or addDevice() comes first, and it returns before the transfer is done;
    // callers wait on the log or the record's progress.
    void upgrade(const QString& path)
    {
        TransferManagementDialogLogic& logic = designer();
        logic.state().filePathController.setText(path);
        logic.changeCheck(0, true);
        logic.onUpgrade();
    }

    // Hidden files are listed too, so a temporary file with a leading dot would show up.
    static QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(TransferLoopbackTest, ATypedPanelAnswersReceivesTheFileStoresItAndReloads)
{
    // The record is shared with the client's list: its progress changes while the test holds it,
    // so the waits below poll the same object.
    const UdpSearchClient::Record panel = addPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->name, BuildInfo::appName());
    EXPECT_EQ(panel->version, BuildInfo::version());
    EXPECT_EQ(panel->fileName, QStringLiteral("None"));
    EXPECT_EQ(panel->status, DeviceTransferStatus::online);
    EXPECT_TRUE(client().confirmedAddresses().contains(QStringLiteral("127.0.0.1")));

    const QString pack = writeConfigPack(QStringLiteral("room1.orvane"), 3);
    upgrade(pack);
    // The button is off while the upload runs and comes back once it has ended, which is awaited
    // further down.
    EXPECT_FALSE(designer().state().submitBtnStatus);

    ASSERT_TRUE(waitUntil([&] { return panel->progress == QStringLiteral("success"); }));
    const QString stored = storage->internal() + QStringLiteral("/room1.orvane");
    EXPECT_EQ(readFile(stored), readFile(pack));
    EXPECT_TRUE(waitUntil([&] { return reloads == 1; }));
    EXPECT_FALSE(uploads().isReceiving());
    EXPECT_TRUE(logged(QStringLiteral("fileName-room1.orvane-fileLenght-")));
    EXPECT_TRUE(logged(QStringLiteral("filePath:") + pack));
    EXPECT_TRUE(logged(QStringLiteral("UdpSearchServer Timer")));
    EXPECT_TRUE(waitUntil([&] { return designer().state().submitBtnStatus; }));
    // Only the stored file stands in the folder: no temporary file is left.
    EXPECT_EQ(filesIn(storage->internal()), QStringList{QStringLiteral("room1.orvane")});
}

TEST_F(TransferLoopbackTest, ASearchGetsOneAnswerAtTheDesignersPortAndOnlyTheExactTextIsASearch)
{
    // The answer carries this stored name as fileName; in the test above, where none was set, it
    // is None.
    Preferences::setString(Preferences::fileName, QStringLiteral("hall.orvane"));
    ASSERT_TRUE(server().openBroadcastSocketServer());
    DatagramCatcher designerEnd(designerPort);
    ASSERT_TRUE(designerEnd.isBound());
    QUdpSocket searcher; // from a port of its own: the answer still goes to the designer's port
    searcher.bind(QHostAddress::LocalHost, 0);
    // Only the third text is a search: a trailing newline and lower-case letters each spoil the
    // match. It is sent last, so its answer shows that the other two have been read.
    searcher.writeDatagram("Tavela:Search\n", QHostAddress::LocalHost, panelPort);
    searcher.writeDatagram("tavela:search", QHostAddress::LocalHost, panelPort);
    searcher.writeDatagram("Tavela:Search", QHostAddress::LocalHost, panelPort);

    ASSERT_TRUE(waitUntil([&] { return !designerEnd.texts().isEmpty(); }));
    // Time for a second, wrong answer to arrive.
    processEventsFor(100ms);
    // Compared as text, so the order of the keys and the absence of spaces count as well.
    const QString expected = QStringLiteral("Tavela:Info_{\"ip\":\"127.0.0.1\",\"name\":\"%1\",\"version\":\"%2\",\"fileName\":\"hall.orvane\","
                                            "\"status\":\"offline\",\"progress\":\"\",\"lastTime\":0}")
                                 .arg(BuildInfo::appName(), BuildInfo::version());
    EXPECT_EQ(designerEnd.texts(), QStringList{expected});
}

TEST_F(TransferLoopbackTest, APanelWithoutAnAddressAnswersWithAnEmptyIpAndReceivesNothing)
{
    // Taken away before the server opens and the search arrives, so the panel has no address to
    // report or to listen on.
    device->ethernet.reset();
    ASSERT_TRUE(server().openBroadcastSocketServer());
    DatagramCatcher designerEnd(designerPort);
    designerEnd.sendTo(panelPort, "Tavela:Search");
    ASSERT_TRUE(waitUntil([&] { return !designerEnd.texts().isEmpty(); }));
    EXPECT_TRUE(designerEnd.texts().first().startsWith(QStringLiteral("Tavela:Info_{\"ip\":\"\",")));

    designerEnd.sendTo(panelPort, "Tavela:file_name_a.orvane_10");
    // The accept status still goes out; no server listens.
    ASSERT_TRUE(waitUntil([&] { return designerEnd.texts().contains(QStringLiteral("Tavela:accept_status_true")); }));
    EXPECT_FALSE(uploads().isReceiving());
    EXPECT_TRUE(logged(QStringLiteral("receiveTouchFile don't get ip")));
}

// The designer sends its file as soon as it hears the accept: a device
// that names its address later than the report delay must not have it
// hear that before the server listens.
TEST_F(TransferLoopbackTest, TheAcceptStatusComesOnlyOnceTheServerListensOnASlowDevice)
{
    ASSERT_TRUE(server().openBroadcastSocketServer());
    // Longer than the report delay, so a status sent by the clock alone would go out before the
    // server listens.
    device->answerDelay = 2s;
    DatagramCatcher designerEnd(designerPort);
    designerEnd.sendTo(panelPort, "Tavela:file_name_a.orvane_10");
    const QString accepted = QStringLiteral("Tavela:accept_status_true");
    // Ends at whichever comes first. Had the accept come first, isReceiving() would be false in
    // the next check.
    ASSERT_TRUE(waitUntil([&] { return designerEnd.texts().contains(accepted) || uploads().isReceiving(); }));
    EXPECT_TRUE(uploads().isReceiving());
    ASSERT_TRUE(waitUntil([&] { return designerEnd.texts().contains(accepted); }));
    EXPECT_TRUE(uploads().isReceiving());
}

TEST_F(TransferLoopbackTest, AnAnnouncedNameIsStoredUnderItsLastComponentOnly)
{
    ASSERT_TRUE(server().openBroadcastSocketServer());
    DatagramCatcher designerEnd(designerPort);
    // The announcement is the prefix, the name, an underscore and the size. Of
    // ../../outside/hall.orvane only hall.orvane is kept, and 4 is the size, so the target stays
    // inside the internal folder.
    designerEnd.sendTo(panelPort, "Tavela:file_name_../../outside/hall.orvane_4");
    ASSERT_TRUE(waitUntil([&] { return uploads().isReceiving(); }));
    EXPECT_EQ(uploads().reception()->request().target, storage->internal() + QStringLiteral("/hall.orvane"));
}

TEST_F(TransferLoopbackTest, WithoutSharedStorageTheFileReplacesTheCurrentConfiguration)
{
    // The settings take the changed variable up at reload(). The target is then the cache file,
    // and the announced a.orvane plays no part in it.
    qputenv("VELMORA_STORAGE_DIRS", storage->volume().toUtf8());
    Settings::reload();
    EXPECT_EQ(UdpSearchServer::targetPath(QStringLiteral("a.orvane")), storage->cacheFile());
}

TEST_F(TransferLoopbackTest, MalformedAndGarbageDatagramsAreIgnored)
{
    ASSERT_TRUE(server().openBroadcastSocketServer());
    DatagramCatcher designerEnd(designerPort);
    // Each from an address of its own: one address has its announcements read only a few a second.
    int sender = 0;
    // The first has no .orvane ending, the second a size that is no number, the third a control
    // character in its name. The fourth holds a zero byte, so its length of 10 is given by hand.
    for (const QByteArray& text :
        {QByteArray("Tavela:file_name_room_4096"), QByteArray("Tavela:file_name_a.orvane_12x"), QByteArray("Tavela:file_name_a\x07.orvane_5"),
            QByteArray("\xff\xfe\x00garbage", 10), QByteArray(4000, '\x01'), QByteArray("Tavela:Info_{}"),
            // A name longer than a file system takes is refused like the other bad names.
            "Tavela:file_name_" + QByteArray(300, 'n') + ".orvane_10",
            // So is a name the panel's file choice skips: stored, it would never run.
            QByteArray("Tavela:file_name_._hidden.orvane_10")}) {
        QUdpSocket from;
        ASSERT_TRUE(from.bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(10 + sender++)), 0));
        from.writeDatagram(text, QHostAddress::LocalHost, panelPort);
    }
    designerEnd.sendTo(panelPort, "Tavela:Search");
    // The search sent last is answered: everything before it has been read.
    ASSERT_TRUE(waitUntil([&] { return !designerEnd.texts().isEmpty(); }));
    processEventsFor(100ms);
    EXPECT_EQ(designerEnd.texts().size(), 1);
    EXPECT_FALSE(server().acceptPending());
    EXPECT_FALSE(uploads().isReceiving());

    // The designer drops answers it can't read and statuses from unlisted addresses.
    for (const QString& text : {QStringLiteral("Tavela:Info_{\"ip\":"), QStringLiteral("Tavela:Info_[1,2]"),
             QStringLiteral("Tavela:Info_{\"ip\":\"1.2.3.4\",\"status\":\"dancing\"}"), QStringLiteral("Tavela:accept_status_true"),
             QStringLiteral("Tavela:file_status_close")})
        client().handleResponseData(text, QStringLiteral("127.0.0.5"));
    EXPECT_TRUE(client().deviceList().isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("UdpSearchClient:Cannot receive data.")));
    EXPECT_TRUE(logged(QStringLiteral("the name is longer than")));
    EXPECT_TRUE(logged(QStringLiteral("the panel never runs a file whose name begins with `._`")));
}

TEST_F(TransferLoopbackTest, SearchesBeyondAFewASecondFromOneSourceAreNotAnswered)
{
    ASSERT_TRUE(server().openBroadcastSocketServer());
    DatagramCatcher designerEnd(designerPort);
    QUdpSocket otherEnd;
    // The same port as the catcher but another address, as answers go to the designer's port and
    // searches are counted by source address.
    ASSERT_TRUE(otherEnd.bind(QHostAddress(QStringLiteral("127.0.0.2")), designerPort));
    int otherAnswers = 0;
    QObject::connect(&otherEnd, &QUdpSocket::readyRead, [&] {
        // Every pending datagram is taken: Qt sends no further readyRead while one is left unread.
        while (otherEnd.hasPendingDatagrams()) {
            otherEnd.receiveDatagram();
            ++otherAnswers;
        }
    });
    for (int i = 0; i < 50; ++i)
        designerEnd.sendTo(panelPort, "Tavela:Search");
    // Another source is answered all the same.
    otherEnd.writeDatagram("Tavela:Search", QHostAddress::LocalHost, panelPort);
    // Sent after the 50, so its answer shows that the panel has gone through them.
    ASSERT_TRUE(waitUntil([&] { return otherAnswers == 1; }));
    processEventsFor(100ms);
    EXPECT_EQ(designerEnd.texts().size(), SourceRateLimit::searches.perWindow);

    // The next window answers again.
    processEventsFor(SourceRateLimit::searches.window);
    designerEnd.sendTo(panelPort, "Tavela:Search");
    // One more than before: the spent count does not carry over into the new window.
    EXPECT_TRUE(waitUntil([&] { return designerEnd.texts().size() == SourceRateLimit::searches.perWindow + 1; }));
}

TEST_F(TransferLoopbackTest, APanelCompletesAtTheAnnouncedSizeWhileTheSenderKeepsItsEndOpen)
{
    DatagramCatcher designerEnd(designerPort);
    const QString target = storage->internal() + QStringLiteral("/hall.orvane");
    QDir().mkpath(storage->internal());
    writeFile(target, "the file there before");
    const QByteArray pack = readFile(writeConfigPack(QStringLiteral("hall.orvane"), 2, 3000));
    // Above 4096 bytes the cuts of 2048 make at least three writes, so the reception has to add
    // them up.
    ASSERT_GT(pack.size(), 4096);
    // Started without an announcement: target, size as text, and the one address whose connection
    // is taken.
    ASSERT_TRUE(runTask(uploads().receiveTouchFile(target, QString::number(pack.size()), QStringLiteral("127.0.0.1"))));

    QTcpSocket sender;
    sender.connectToHost(QHostAddress::LocalHost, transferPort);
    ASSERT_TRUE(sender.waitForConnected(5000));
    // Three pieces, the last one shorter, and the sender's end stays open.
    for (qsizetype at = 0; at < pack.size(); at += 2048)
        sender.write(pack.mid(at, 2048));
    ASSERT_TRUE(waitUntil([&] { return designerEnd.texts().contains(QStringLiteral("Tavela:file_status_close")); }));
    // The file stood whole at the target before the status went out.
    EXPECT_EQ(readFile(target), pack);
    EXPECT_TRUE(logged(QStringLiteral("existsSync:file")));
    EXPECT_TRUE(logged(QStringLiteral("File receive success: 127.0.0.1")));
    // The panel closes the connection and its server, then reloads.
    EXPECT_TRUE(waitUntil([&] { return sender.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_FALSE(uploads().isReceiving());
    EXPECT_TRUE(waitUntil([&] { return reloads == 1; }));
    EXPECT_EQ(filesIn(storage->internal()), QStringList{QStringLiteral("hall.orvane")});
}

// How what is sent differs from the announced pack: two kinds end too early, one runs 100 bytes
// over, and one has the right length but content that can't be loaded.
enum class Break { cutMidFile, cutAtAPieceBoundary, moreThanAnnounced, junkOfTheAnnouncedSize };

// The name becomes the last part of the test's name, where GoogleTest takes only letters, digits
// and underscores.
struct BrokenUpload {
    const char* name;
    Break kind;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of
// BrokenUpload; without it a failure would show the struct's raw bytes.
void PrintTo(const BrokenUpload& c, std::ostream* os)
{
    *os << c.name;
}

class TransferBrokenUploadTest : public TransferLoopbackTest, public testing::WithParamInterface<BrokenUpload> {};

TEST_P(TransferBrokenUploadTest, KeepsTheRunningConfigurationWholeSendsNoStatusAndKeepsListening)
{
    const BrokenUpload& c = GetParam();
    DatagramCatcher designerEnd(designerPort);
    // The file in use is the target itself, so anything written there before the upload is
    // complete and checked would show.
    const QString target = storage->cacheFile();
    QDir().mkpath(QFileInfo(target).absolutePath());
    writeFile(target, "the running configuration");
    const QByteArray pack = readFile(writeConfigPack(QStringLiteral("next.orvane"), 1, 5000));
    // With more than 4096 bytes half the pack is more than 2048, so the two cuts differ: 5000
    // bytes would give 2500 and 2048.
    ASSERT_GT(pack.size(), 4096);
    QByteArray sent;
    switch (c.kind) {
    case Break::cutMidFile:
        sent = pack.left(pack.size() / 2);
        break;
    case Break::cutAtAPieceBoundary:
        sent = pack.left(2048);
        break;
    case Break::moreThanAnnounced:
        sent = pack + QByteArray(100, 'x');
        break;
    case Break::junkOfTheAnnouncedSize:
        // Passes the count of bytes, so only a look at the content can refuse it.
        sent = QByteArray(pack.size(), 'x');
        break;
    }
    ASSERT_TRUE(runTask(uploads().receiveTouchFile(target, QString::number(pack.size()), QStringLiteral("127.0.0.1"))));
    ASSERT_TRUE(uploads().isReceiving());

    QTcpSocket sender;
    sender.connectToHost(QHostAddress::LocalHost, transferPort);
    ASSERT_TRUE(sender.waitForConnected(5000));
    sender.write(sent);
    // Qt still sends what is waiting in the socket before it closes, so all of the chosen bytes
    // leave.
    sender.disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return logged(QStringLiteral("receive Touch file fail")); }));
    // Time for a status or a reload that should not come.
    processEventsFor(100ms);
    EXPECT_EQ(readFile(target), QByteArray("the running configuration"));
    EXPECT_EQ(filesIn(QFileInfo(target).absolutePath()), QStringList{QStringLiteral("config.orvane")});
    EXPECT_FALSE(designerEnd.texts().contains(QStringLiteral("Tavela:file_status_close")));
    // The failure ends this connection only; the server goes on waiting for the same announced
    // file.
    EXPECT_TRUE(uploads().isReceiving());
    EXPECT_EQ(reloads, 0);

    // A new try on the same server starts afresh and completes.
    QTcpSocket retry;
    retry.connectToHost(QHostAddress::LocalHost, transferPort);
    ASSERT_TRUE(retry.waitForConnected(5000));
    retry.write(pack);
    ASSERT_TRUE(waitUntil([&] { return reloads == 1; }));
    EXPECT_EQ(readFile(target), pack);
    EXPECT_TRUE(designerEnd.texts().contains(QStringLiteral("Tavela:file_status_close")));
    EXPECT_FALSE(uploads().isReceiving());
}

INSTANTIATE_TEST_SUITE_P(Cases, TransferBrokenUploadTest,
    testing::Values(BrokenUpload{"CutMidFile", Break::cutMidFile}, BrokenUpload{"CutAtAPieceBoundary", Break::cutAtAPieceBoundary},
        BrokenUpload{"MoreThanAnnounced", Break::moreThanAnnounced}, BrokenUpload{"JunkOfTheAnnouncedSize", Break::junkOfTheAnnouncedSize}),
    [](const testing::TestParamInfo<BrokenUpload>& testInfo) { return testInfo.param.name; });

TEST_F(TransferLoopbackTest, BytesAfterTheAnnouncedSizeInALaterWriteFailTheReceptionAsInTheSameWrite)
{
    // Long enough for the later bytes to arrive within the wait before the status.
    Timings timings = Timings::current();
    timings.transferReportDelay = 10s;
    Timings::set(timings);
    DatagramCatcher designerEnd(designerPort);
    const QString target = storage->cacheFile();
    QDir().mkpath(QFileInfo(target).absolutePath());
    writeFile(target, "the running configuration");
    const QByteArray pack = readFile(writeConfigPack(QStringLiteral("next.orvane"), 1, 5000));
    ASSERT_TRUE(runTask(uploads().receiveTouchFile(target, QString::number(pack.size()), QStringLiteral("127.0.0.1"))));

    QTcpSocket sender;
    sender.connectToHost(QHostAddress::LocalHost, transferPort);
    ASSERT_TRUE(sender.waitForConnected(5000));
    sender.write(pack);
    // The panel has counted the whole file before the next write leaves.
    ASSERT_TRUE(waitUntil([&] { return logged(QStringLiteral("File total size: %1-%1").arg(pack.size())); }));
    // A separate write, one byte over the announced size. The count was complete before it, so it
    // is the wait before the status that lets the panel notice.
    sender.write("x");
    ASSERT_TRUE(waitUntil([&] { return logged(QStringLiteral("receive Touch file fail")); }));
    EXPECT_TRUE(logged(QStringLiteral("more bytes than the announced %1 arrived").arg(pack.size())));
    EXPECT_EQ(readFile(target), QByteArray("the running configuration"));
    EXPECT_FALSE(designerEnd.texts().contains(QStringLiteral("Tavela:file_status_close")));
    EXPECT_TRUE(uploads().isReceiving());
    EXPECT_EQ(reloads, 0);

    // A try that sends the file and nothing else is stored when the wait ends.
    timings.transferReportDelay = 30ms;
    // The retry would otherwise hold its file back for 10 s.
    Timings::set(timings);
    QTcpSocket retry;
    retry.connectToHost(QHostAddress::LocalHost, transferPort);
    ASSERT_TRUE(retry.waitForConnected(5000));
    retry.write(pack);
    ASSERT_TRUE(waitUntil([&] { return reloads == 1; }));
    EXPECT_EQ(readFile(target), pack);
    EXPECT_TRUE(designerEnd.texts().contains(QStringLiteral("Tavela:file_status_close")));
}

TEST_F(TransferLoopbackTest, AReceptionFailedByLaterBytesStillEndsAfterTheIdleLimit)
{
    Timings timings = Timings::current();
    // A report delay far beyond the idle limit: the file can't be reported as stored first, so
    // what ends the reception is the limit of 500 ms.
    timings.transferReportDelay = 10s;
    timings.receptionIdleLimit = 500ms;
    Timings::set(timings);
    const QString target = storage->internal() + QStringLiteral("/a.orvane");
    // Large enough that the reception's allowance as a whole ends well after the idle limit.
    const QByteArray pack = readFile(writeConfigPack(QStringLiteral("a.orvane"), 1, 64 * 1024));
    ASSERT_TRUE(runTask(uploads().receiveTouchFile(target, QString::number(pack.size()), QStringLiteral("127.0.0.1"))));
    QTcpSocket sender;
    sender.connectToHost(QHostAddress::LocalHost, transferPort);
    ASSERT_TRUE(sender.waitForConnected(5000));
    sender.write(pack);
    ASSERT_TRUE(waitUntil([&] { return logged(QStringLiteral("File total size: %1-%1").arg(pack.size())); }));
    sender.write("x");
    ASSERT_TRUE(waitUntil([&] { return logged(QStringLiteral("receive Touch file fail")); }));
    // The failed connection leaves the server open, as in the test above; it must still close by
    // itself once nothing more arrives.
    EXPECT_TRUE(waitUntil([&] { return !uploads().isReceiving(); }));
    EXPECT_TRUE(logged(QStringLiteral("nothing arrived for")));
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(TransferLoopbackTest, AReceptionThatReceivesNothingForTheIdleLimitEnds)
{
    Timings timings = Timings::current();
    timings.receptionIdleLimit = 300ms;
    Timings::set(timings);
    const QString target = storage->internal() + QStringLiteral("/a.orvane");
    // Large enough that its allowance as a whole is far off.
    ASSERT_TRUE(runTask(uploads().receiveTouchFile(target, QStringLiteral("5000000"), QStringLiteral("127.0.0.1"))));
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, transferPort);
    ASSERT_TRUE(silent.waitForConnected(5000));
    // Bytes now and then keep it alive; then silence ends it.
    for (int i = 0; i < 4; ++i) {
        // Four bytes 150 ms apart span 600 ms, twice the limit, so the server can only last if
        // each byte starts the limit afresh.
        silent.write("x");
        processEventsFor(150ms);
        ASSERT_TRUE(uploads().isReceiving());
    }
    ASSERT_TRUE(waitUntil([&] { return !uploads().isReceiving(); }));
    EXPECT_TRUE(logged(QStringLiteral("nothing arrived for 0.3 s")));
    EXPECT_TRUE(waitUntil([&] { return silent.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_FALSE(QFileInfo::exists(target));

    // A server nobody connects to ends as well.
    ASSERT_TRUE(runTask(uploads().receiveTouchFile(target, QStringLiteral("5000"), QStringLiteral("127.0.0.1"))));
    EXPECT_TRUE(waitUntil([&] { return !uploads().isReceiving(); }));
}

TEST_F(TransferLoopbackTest, ATrickleWithinTheIdleLimitEndsWhenTheReceptionsAllowanceRunsOut)
{
    Timings timings = Timings::current();
    timings.receptionIdleLimit = 300ms;
    Timings::set(timings);
    const QString target = storage->internal() + QStringLiteral("/a.orvane");
    constexpr qint64 size = 3000;
    const std::chrono::milliseconds allowance = TouchFileReception::allowance(size);
    // The allowance is the idle limit plus the time the size takes at the least rate. At a rate of
    // 1000 bytes a second, 3000 bytes would get 300 + 3000 = 3300 ms.
    ASSERT_EQ(allowance, 300ms + std::chrono::milliseconds(size * 1000 / TouchFileReception::leastBytesPerSecond));
    // Started before the reception, so the time measured can't be shorter than the reception's
    // own.
    QElapsedTimer started;
    started.start();
    ASSERT_TRUE(runTask(uploads().receiveTouchFile(target, QString::number(size), QStringLiteral("127.0.0.1"))));
    QTcpSocket trickle;
    trickle.connectToHost(QHostAddress::LocalHost, transferPort);
    ASSERT_TRUE(trickle.waitForConnected(5000));
    // One byte a third of the idle limit apart: never idle, never done.
    int sent = 0;
    // The bound of 100 bytes, about 10 s, ends the loop should the reception never close.
    while (uploads().isReceiving() && sent < 100) {
        trickle.write("x");
        ++sent;
        processEventsFor(100ms);
    }
    EXPECT_FALSE(uploads().isReceiving()) << sent << " bytes sent";
    EXPECT_GE(started.elapsed(), allowance.count());
    // At one byte in 100 ms about allowance / 100 bytes go out. Three times as many is the most
    // accepted, so the reception must not outlast its allowance by much.
    EXPECT_LT(sent, 3 * allowance.count() / 100);
    EXPECT_TRUE(logged(QStringLiteral("3000 bytes did not arrive within %1 s").arg(allowance.count() / 1000.0)));
    EXPECT_TRUE(waitUntil([&] { return trickle.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(TransferLoopbackTest, AConnectionFromAnotherAddressIsClosedAtOnce)
{
    const QString target = storage->internal() + QStringLiteral("/a.orvane");
    ASSERT_TRUE(runTask(uploads().receiveTouchFile(target, QStringLiteral("10"), QStringLiteral("127.0.0.1"))));
    QTcpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    stranger.connectToHost(QHostAddress::LocalHost, transferPort);
    // The system completes a TCP connection before the server sees who called, so connecting works
    // and the refusal shows as a close.
    ASSERT_TRUE(stranger.waitForConnected(5000));
    // Exactly the announced size, so these bytes would complete the file if they were read.
    stranger.write(QByteArray(10, 'z'));
    ASSERT_TRUE(waitUntil([&] { return stranger.state() == QAbstractSocket::UnconnectedState; }));
    processEventsFor(50ms);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(uploads().isReceiving());
}

TEST_F(TransferLoopbackTest, ANewAnnouncementClosesTheEarlierReceptionFirst)
{
    ASSERT_TRUE(
        runTask(uploads().receiveTouchFile(storage->internal() + QStringLiteral("/a.orvane"), QStringLiteral("10"), QStringLiteral("127.0.0.1"))));
    // Both receptions use the same port, so the second can only listen once the first has let go
    // of it. Size 20 then shows which one is current.
    ASSERT_TRUE(
        runTask(uploads().receiveTouchFile(storage->internal() + QStringLiteral("/b.orvane"), QStringLiteral("20"), QStringLiteral("127.0.0.1"))));
    ASSERT_TRUE(uploads().isReceiving());
    EXPECT_EQ(uploads().reception()->request().size, 20);
    // Being replaced is no failure and must not be logged as one.
    EXPECT_FALSE(logged(QStringLiteral("receive Touch file fail")));
}

TEST_F(TransferLoopbackTest, APanelThatIsGoneMarksTheUploadFailed)
{
    const UdpSearchClient::Record panel = addPanel();
    ASSERT_NE(panel, nullptr);
    // The panel's server is gone: the announcement goes nowhere, the
    // accept below comes from the test, and nobody listens for the file.
    server().closeBroadcastSocket();
    upgrade(writeConfigPack(QStringLiteral("a.orvane")));
    // An accept counts only while an announcement is pending, so the hand-made one below has to
    // wait for this line.
    ASSERT_TRUE(waitUntil([&] { return logged(QStringLiteral("onUpgrade:a.orvane")); }));
    client().handleResponseData(QStringLiteral("Tavela:accept_status_true"), QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(waitUntil([&] { return panel->progress == QStringLiteral("error"); }));
    EXPECT_TRUE(logged(QStringLiteral("File uploaded failed")));
    // The file is named once the connection is open, and it never was.
    EXPECT_FALSE(logged(QStringLiteral("filePath:")));
    // A late "received" does not turn the failure into success.
    client().handleResponseData(QStringLiteral("Tavela:file_status_close"), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(panel->progress, QStringLiteral("error"));
}

TEST_F(TransferLoopbackTest, AcceptsAndRefusalsCountOnlyForAPendingAnnouncement)
{
    const UdpSearchClient::Record panel = addPanel();
    ASSERT_NE(panel, nullptr);
    server().closeBroadcastSocket();
    for (const QString& text :
        {QStringLiteral("Tavela:accept_status_true"), QStringLiteral("Tavela:accept_status_no"), QStringLiteral("Tavela:file_status_close")})
        client().handleResponseData(text, QStringLiteral("127.0.0.1"));
    // Time for an upload wrongly started by these texts to change the progress.
    processEventsFor(50ms);
    EXPECT_EQ(panel->progress, QString());
    EXPECT_TRUE(logged(QStringLiteral("without a pending announcement is dropped")));

    upgrade(writeConfigPack(QStringLiteral("a.orvane")));
    ASSERT_TRUE(waitUntil([&] { return logged(QStringLiteral("onUpgrade:a.orvane")); }));
    client().handleResponseData(QStringLiteral("Tavela:accept_status_false"), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(panel->progress, QStringLiteral("reject"));
    // The refusal used the announcement up: a later accept uploads nothing.
    client().handleResponseData(QStringLiteral("Tavela:accept_status_true"), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(panel->progress, QStringLiteral("reject"));
}

TEST_F(TransferLoopbackTest, TheFileReadAtTheAnnouncementIsSentEvenWhenAnotherIsChosenLater)
{
    const UdpSearchClient::Record panel = addPanel();
    ASSERT_NE(panel, nullptr);
    const QString first = writeConfigPack(QStringLiteral("first.orvane"), 1);
    upgrade(first);
    ASSERT_TRUE(waitUntil([&] { return logged(QStringLiteral("onUpgrade:first.orvane")); }));
    // The chosen path changes after the announcement. The packs have 1 and 4 pages, so the stored
    // bytes tell which file was sent.
    designer().state().filePathController.setText(writeConfigPack(QStringLiteral("second.orvane"), 4));
    ASSERT_TRUE(waitUntil([&] { return panel->progress == QStringLiteral("success"); }));
    EXPECT_EQ(readFile(storage->internal() + QStringLiteral("/first.orvane")), readFile(first));
    EXPECT_FALSE(QFileInfo::exists(storage->internal() + QStringLiteral("/second.orvane")));
}

TEST_F(TransferLoopbackTest, EachAnnouncementClearsTheProgressAndOneNeverAnsweredEndsInError)
{
    const UdpSearchClient::Record panel = addPanel();
    ASSERT_NE(panel, nullptr);
    upgrade(writeConfigPack(QStringLiteral("first.orvane")));
    ASSERT_TRUE(waitUntil([&] { return panel->progress == QStringLiteral("success"); }));

    // The panel stops listening: the second announcement is never answered.
    server().closeBroadcastSocket();
    // Lines of the first upload must not satisfy the waits on the second.
    logLines.clear();
    upgrade(writeConfigPack(QStringLiteral("second.orvane")));
    ASSERT_TRUE(waitUntil([&] { return logged(QStringLiteral("onUpgrade:second.orvane")); }));
    // The earlier success is wiped at the announcement, so an old result can't pass for the new
    // one.
    EXPECT_EQ(panel->progress, QString());
    QElapsedTimer waited;
    waited.start();
    // Not before the wait, and once it is over: a busy machine delays the
    // timer by a moment, never by seconds.
    const std::chrono::milliseconds wait = Timings::current().acceptStatusWait;
    ASSERT_TRUE(waitUntil([&] { return panel->progress == QStringLiteral("error"); }, wait + 5s));
    // The wait began a moment before this timer started, hence the 100 ms let off.
    EXPECT_GE(waited.elapsed(), wait.count() - 100);
    EXPECT_TRUE(logged(QStringLiteral("did not answer the announcement")));
    // A late accept finds no announcement pending.
    client().handleResponseData(QStringLiteral("Tavela:accept_status_true"), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(panel->progress, QStringLiteral("error"));
}

TEST_F(TransferLoopbackTest, AnUnreadableFileIsReportedAndAnnouncesNothing)
{
    addPanel();
    upgrade(tempPath(QStringLiteral("missing.orvane")));
    ASSERT_TRUE(waitUntil([&] { return designer().state().submitBtnStatus; }));
    EXPECT_TRUE(logged(QStringLiteral("can't be read")));
    EXPECT_FALSE(server().acceptPending());
    // The message is looked for in the overlay opened last, by the label's object name.
    const QList<OverlayHandle> entries = host->entries();
    ASSERT_FALSE(entries.isEmpty());
    auto* message = entries.last().widget()->findChild<QLabel*>(QStringLiteral("dialog-message"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), TransferManagementDialogLogic::unreadableFileMessage);
}

} // namespace
} // namespace panel::test

namespace panel::test {
namespace {

// The whole panel: application state and home controller wired as at start.
class TransferPanelReloadTest : public TransferLoopbackTest {
protected:
    void SetUp() override
    {
        // The base comes first, as the storage and timings it prepares are used below.
        TransferLoopbackTest::SetUp();
        test::useQuickPanelLoad(*storage, Timings::current());
        state = &StateContainer::instance().put(std::make_unique<AppLogic>());
        // The transfer is wired inside the callback, so it is tied to the very home controller
        // that is registered there.
        state->setHomeRegistration([] {
            HomeLogic& home = registerHome();
            PanelTransferWiring::connect(home, home.runtime());
        });
        ASSERT_TRUE(runTask(state->init()));
        // Followed again after init(), so the tests see the lines written from here on.
        followLog();
    }
    void TearDown() override
    {
        // The provider is global and would stay set for the next test; it is cleared before the
        // base takes the rest down.
        AppInfo::setProvider({});
        TransferLoopbackTest::TearDown();
    }

    // Owned by the container; this is only a way to reach it.
    AppLogic* state = nullptr;
};

TEST_F(TransferPanelReloadTest, AStoredUploadIsLoadedAndTheServerReopened)
{
    ASSERT_TRUE(runTask(state->load()));
    HomeLogic* home = StateContainer::instance().find<HomeLogic>();
    ASSERT_NE(home, nullptr);
    // This is the step that opens the discovery server, as the next check shows, so it has to
    // precede addDevice().
    ASSERT_TRUE(runTask(home->onAppLoaded()));
    ASSERT_TRUE(server().isOpen());

    // addPanel() is passed over here because it opens the server itself and would hide whether the
    // home controller did.
    designer();
    EXPECT_FALSE(client().addDevice(QStringLiteral("127.0.0.1")));
    ASSERT_TRUE(waitUntil([&] { return client().deviceList().size() == 1; }));
    const UdpSearchClient::Record panel = client().deviceList().first();
    upgrade(writeConfigPack(QStringLiteral("hall.orvane"), 3));
    ASSERT_TRUE(waitUntil([&] { return panel->progress == QStringLiteral("success"); }));
    // The pack has three pages, so the page count tells that the new file is the one loaded.
    ASSERT_TRUE(waitUntil([&] { return state->config() && state->config()->pages.size() == 3 && !state->loading(); }));
    // Polled, since the server may be closed and opened again around the reload.
    EXPECT_TRUE(waitUntil([&] { return server().isOpen(); }));
    // The cache holds a copy of the stored upload, byte for byte.
    EXPECT_EQ(readFile(storage->cacheFile()), readFile(storage->internal() + QStringLiteral("/hall.orvane")));
}

TEST_F(TransferPanelReloadTest, AnUploadRunsAfterAPackDatedAheadOfTheClockAndAfterARestart)
{
    // A pack stored while the panel's clock was 3 h ahead, running.
    const QString ahead = storage->internal() + QStringLiteral("/ahead.orvane");
    // Three hours ahead, this pack stays the newest by date even after the upload. With 2 pages
    // against 3 the page count tells which one runs.
    PanelStorage::put(ahead, readFile(writeConfigPack(QStringLiteral("ahead.orvane"), 2)), std::chrono::system_clock::now() + std::chrono::hours(3));
    ASSERT_TRUE(runTask(state->load()));
    ASSERT_TRUE(state->config() && state->config()->pages.size() == 2);
    HomeLogic* home = StateContainer::instance().find<HomeLogic>();
    ASSERT_TRUE(runTask(home->onAppLoaded()));

    designer();
    EXPECT_FALSE(client().addDevice(QStringLiteral("127.0.0.1")));
    ASSERT_TRUE(waitUntil([&] { return client().deviceList().size() == 1; }));
    const UdpSearchClient::Record panel = client().deviceList().first();
    upgrade(writeConfigPack(QStringLiteral("hall.orvane"), 3));
    ASSERT_TRUE(waitUntil([&] { return panel->progress == QStringLiteral("success"); }));
    ASSERT_TRUE(waitUntil([&] { return state->config() && state->config()->pages.size() == 3 && !state->loading(); }));

    // A restart runs it too.
    ASSERT_TRUE(runTask(state->load()));
    ASSERT_TRUE(state->config());
    EXPECT_EQ(state->config()->pages.size(), 3);
}

TEST_F(TransferPanelReloadTest, AJunkUploadUnderTheRunningFilesNameIsDroppedAndTheDesignerToldItFailed)
{
    Timings timings = Timings::current();
    timings.receptionIdleLimit = 500ms;
    // The designer gives up on the stored status after 300 ms, so the error shows without a long
    // wait.
    timings.fileStatusWait = 300ms;
    Timings::set(timings);
    const QString running = storage->internal() + QStringLiteral("/hall.orvane");
    QDir().mkpath(storage->internal());
    // QFile::copy neither creates folders nor replaces a file, so the folder is made first.
    QFile::copy(writeConfigPack(QStringLiteral("hall.orvane"), 3), running);
    ASSERT_TRUE(runTask(state->load()));
    ASSERT_TRUE(state->config() && state->config()->pages.size() == 3);
    HomeLogic* home = StateContainer::instance().find<HomeLogic>();
    ASSERT_TRUE(runTask(home->onAppLoaded()));
    const QByteArray before = readFile(running);

    designer();
    EXPECT_FALSE(client().addDevice(QStringLiteral("127.0.0.1")));
    ASSERT_TRUE(waitUntil([&] { return client().deviceList().size() == 1; }));
    const UdpSearchClient::Record panel = client().deviceList().first();
    // The same file name in another folder: only the name is announced, so the upload aims at the
    // running file.
    const QString junk = tempPath(QStringLiteral("junk/hall.orvane"));
    QDir().mkpath(QFileInfo(junk).absolutePath());
    // Left unset by the constructor, then filled byte by byte; random bytes make no pack.
    QByteArray random(4000, Qt::Uninitialized);
    for (char& byte : random)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    writeFile(junk, random);
    upgrade(junk);

    // The designer concludes the failure from the stored status that never came.
    ASSERT_TRUE(waitUntil([&] { return panel->progress == QStringLiteral("error"); }));
    EXPECT_TRUE(logged(QStringLiteral("the received file can't be loaded")));
    EXPECT_TRUE(logged(QStringLiteral("did not report the file as stored")));
    EXPECT_EQ(readFile(running), before);
    EXPECT_EQ(filesIn(storage->internal()), QStringList{QStringLiteral("hall.orvane")});
    EXPECT_FALSE(state->loading());
    EXPECT_TRUE(state->config() && state->config()->pages.size() == 3);
    EXPECT_TRUE(server().isOpen());
}

} // namespace
} // namespace panel::test
