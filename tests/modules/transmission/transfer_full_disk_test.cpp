/*
 * Exercises writes that meet a full file system, with FullFolder supplying a folder whose space
 * can be used up on demand. The first test fills the panel's storage and checks that the reception
 * and the pack writer both report the system's reason. The other two fill the data folder instead:
 * an upload and a restart must still run their pack, though the choice can't be kept. What the
 * full folder must already hold is written before fill(), and the tests are skipped where such a
 * folder can't be had.
 */
#include "modules/transmission/transfer_test.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/app/root/home_registration.h"
#include "panel_app/app/root/panel_transfer_wiring.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/modules/io/pack.h"
#include "panel_app/modules/io/pack_error.h"
#include "panel_app/modules/transmission/tcp_up_load_client.h"
#include "panel_app/modules/transmission/udp_search_client.h"
#include "panel_app/modules/transmission/udp_search_server.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/views/components/dialog/transfer_management_dialog_logic.h"
#include "panel_app/views/home/home_logic.h"
#include "support/files.h"
#include "support/full_folder.h"
#include "support/panel_test.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>

#include <algorithm>

namespace panel::test {
namespace {

// Writes that fail for want of space: a small tmpfs in a private mount
// namespace, filled up (a real "No space left on device" from the system).
class TransferFullDiskTest : public TransferTest {};

TEST_F(TransferFullDiskTest, AFullStorageIsReportedWithTheSystemsReasonOnBothEnds)
{
    const auto full = std::make_unique<FullFolder>(storage->internal());
    if (!full->available())
        GTEST_SKIP() << full->why().toStdString();
    const QString target = storage->internal() + QStringLiteral("/hall.orvane");
    // Written while there is still space; it shows later whether a failed reception harms the file
    // it was to replace.
    writeFile(target, "the file there before");
    full->fill();

    // The panel's reception.
    const QByteArray pack = readFile(writeConfigPack(QStringLiteral("hall.orvane"), 1, 3000));
    // The announced size equals the bytes sent below, so the failure can't come from a size
    // mismatch.
    ASSERT_TRUE(runTask(TcpUpLoadClient::getInstance().receiveTouchFile(target, QString::number(pack.size()), QStringLiteral("127.0.0.1"))));
    QTcpSocket sender;
    sender.connectToHost(QHostAddress::LocalHost, transferPort);
    ASSERT_TRUE(sender.waitForConnected(5000));
    sender.write(pack);
    ASSERT_TRUE(waitUntil([&] { return logged(QStringLiteral("receive Touch file fail")); }));
    EXPECT_TRUE(logged(QStringLiteral("No space left on device")));
    // The old file is intact and no reload was counted, so a pack that can't be stored whole
    // doesn't take its target's place.
    EXPECT_EQ(readFile(target), QByteArray("the file there before"));
    EXPECT_EQ(reloads, 0);

    // The designer's export of a pack.
    try {
        panel::detail::Pack::pack(QByteArray(20000, ' ') + "{}", storage->internal() + QStringLiteral("/export.orvane"));
        ADD_FAILURE() << "a pack was written to a full disk";
    } catch (const PackError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("No space left on device"))) << error.what();
    }
}

TEST_F(TransferFullDiskTest, AnUploadIntoAFullDataFolderRunsTheNewPackAndSaysOnceWhyItIsNotKept)
{
    const auto full = std::make_unique<FullFolder>(storage->dataDir());
    if (!full->available())
        GTEST_SKIP() << full->why().toStdString();
    test::useQuickPanelLoad(*storage, Timings::current());
    AppLogic* state = &StateContainer::instance().put(std::make_unique<AppLogic>());
    QStringList alerts;
    // Alerts are collected instead of shown, so the end of the test can assert that none came.
    state->setAlertPresenter([&alerts](const QString& text, QSize) { alerts << text; });
    state->setHomeRegistration([] {
        HomeLogic& home = registerHome();
        PanelTransferWiring::connect(home, home.runtime());
    });
    ASSERT_TRUE(runTask(state->init()));
    followLog();
    QDir().mkpath(storage->internal());
    QFile::copy(writeConfigPack(QStringLiteral("first.orvane"), 2), storage->internal() + QStringLiteral("/first.orvane"));
    ASSERT_TRUE(runTask(state->load()));
    // Page counts identify the running pack: first.orvane has 2 pages and second.orvane 4.
    ASSERT_TRUE(state->config() && state->config()->pages.size() == 2);
    HomeLogic* home = StateContainer::instance().find<HomeLogic>();
    ASSERT_TRUE(runTask(home->onAppLoaded()));
    // Filled only once the first pack runs, so that the start itself has space and the upload
    // alone meets the full folder.
    full->fill();

    StateContainer::instance().put(std::make_unique<TransferManagementDialogLogic>());
    UdpSearchClient& client = UdpSearchClient::getInstance();
    EXPECT_FALSE(client.addDevice(QStringLiteral("127.0.0.1")));
    ASSERT_TRUE(waitUntil([&] { return client.deviceList().size() == 1; }));
    TransferManagementDialogLogic& designer = *StateContainer::instance().find<TransferManagementDialogLogic>();
    designer.state().filePathController.setText(writeConfigPack(QStringLiteral("second.orvane"), 4));
    // Row 0 is the one panel found above; the path and the tick must both be set before onUpgrade
    // acts on them.
    designer.changeCheck(0, true);
    designer.onUpgrade();

    // The file lands on the storage and runs; only the panel's notes of
    // its choice (preferences, the cached copy) can't be written.
    ASSERT_TRUE(waitUntil([&] { return client.deviceList().first()->progress == QStringLiteral("success"); }));
    ASSERT_TRUE(waitUntil([&] { return state->config() && state->config()->pages.size() == 4; }));
    // Time for a late alert or a repeated log line, so that the checks below see the final state.
    processEventsFor(200ms);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(logged(QStringLiteral("Cannot load configuration file.")));
    const auto why = std::count_if(logLines.cbegin(), logLines.cend(),
        [](const QString& line) { return line.contains(QStringLiteral("runs, but the panel can't keep its choice for the next start.")); });
    EXPECT_EQ(why, 1);
    EXPECT_TRUE(logged(QStringLiteral("can't be stored")));
    EXPECT_FALSE(state->loading());
    AppInfo::setProvider({});
}

TEST_F(TransferFullDiskTest, AStartWithAFullDataFolderRunsTheNewestPackOrTheCachedOne)
{
    const auto full = std::make_unique<FullFolder>(storage->dataDir());
    if (!full->available())
        GTEST_SKIP() << full->why().toStdString();
    test::useQuickPanelLoad(*storage, Timings::current());
    // A restart within the process: the container is emptied, then a new AppLogic goes through
    // init and load. The lambda returns nothing because gtest's fatal assertions need a void
    // function; they end the lambda, not the test.
    const auto start = [&](int pages) {
        StateContainer::instance().reset();
        AppLogic* state = &StateContainer::instance().put(std::make_unique<AppLogic>());
        ASSERT_TRUE(runTask(state->init()));
        followLog();
        ASSERT_TRUE(runTask(state->load()));
        ASSERT_TRUE(state->config()) << "nothing runs";
        EXPECT_EQ(state->config()->pages.size(), pages);
    };
    // A first start leaves a good copy in the cache.
    QDir().mkpath(storage->internal());
    const QString first = storage->internal() + QStringLiteral("/first.orvane");
    QFile::copy(writeConfigPack(QStringLiteral("first.orvane"), 2), first);
    start(2);
    ASSERT_TRUE(QFile::exists(storage->cacheFile()));
    // A newer pack on the storage, then a full data folder and a restart.
    PanelStorage::put(storage->internal() + QStringLiteral("/second.orvane"), readFile(writeConfigPack(QStringLiteral("second.orvane"), 3)),
        std::chrono::system_clock::now() + std::chrono::hours(1));
    // The second pack is stamped an hour ahead, so it is newer than first.orvane beyond doubt and
    // the start below must choose its 3 pages.
    full->fill();
    // Drops the first start's lines, so that the checks below see just the restart.
    logLines.clear();
    start(3);
    EXPECT_TRUE(logged(QStringLiteral("runs, but the panel can't keep its choice for the next start.")));
    EXPECT_FALSE(logged(QStringLiteral("Cannot load configuration file.")));

    // The storage gone: the cached copy runs.
    QFile::remove(first);
    QFile::remove(storage->internal() + QStringLiteral("/second.orvane"));
    // Two pages means first.orvane: the cache still holds it, as second.orvane ran with no space
    // left to be copied there.
    start(2);
    AppInfo::setProvider({});
}

} // namespace
} // namespace panel::test
