#include "modules/transmission/transfer_test.h"

#include "panel_app/modules/transmission/udp_search_client.h"
#include "panel_app/modules/transmission/udp_search_server.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/views/components/dialog/show_transfer_dialog.h"
#include "panel_app/views/components/dialog/transfer_management_dialog_logic.h"
#include "support/wait.h"

#include <QCheckBox>
#include <QLabel>
#include <QSet>
#include <QTest>

namespace panel::test {
namespace {

// The designer's dialog open, and answers forged by a peer of the test.
class TransferDesignerListTest : public TransferTest {
protected:
    template<typename T = QWidget>
    T* find(const QString& key) const
    {
        for (const OverlayHandle& entry : host->entries()) {
            if (entry.widget()) {
                if (T* widget = entry.widget()->findChild<T*>(key))
                    return widget;
            }
        }
        return nullptr;
    }
    TransferManagementDialogLogic* logic() const { return StateContainer::instance().find<TransferManagementDialogLogic>(); }
    static QString ipOf(int panel) { return QStringLiteral("10.0.%1.%2").arg(panel / 250).arg(panel % 250 + 1); }

    // Answers for panels [from, to), in batches the socket buffers take;
    // each batch waits until its last panel is listed, or a moment when
    // `listed` is false.
    void answer(int from, int to, bool listed = true)
    {
        for (int batch = from; batch < to; batch += 50) {
            const int end = std::min(to, batch + 50);
            for (int panel = batch; panel < end; ++panel) {
                const QByteArray text = QStringLiteral("Tavela:Info_{\"ip\":\"%1\",\"name\":\"P%2\",\"version\":\"1\",\"fileName\":\"f.orvane\","
                                                       "\"status\":\"offline\",\"progress\":\"\",\"lastTime\":0}")
                                            .arg(ipOf(panel))
                                            .arg(panel)
                                            .toUtf8();
                forger.writeDatagram(text, QHostAddress::LocalHost, designerPort);
            }
            if (listed)
                ASSERT_TRUE(waitUntil([&] { return UdpSearchClient::getInstance().findByIp(ipOf(end - 1)) != nullptr; }));
            else
                processEventsFor(50ms);
            // Answers of one batch share a millisecond; the next batch is later.
            processEventsFor(5ms);
        }
    }

    QUdpSocket forger;
};

TEST_F(TransferDesignerListTest, ANewcomerTakesOnlyTheRowOfAPanelHeardOnceBeforeInPlace)
{
    // No search of its own: the test starts each window (a search starts
    // one), so that it says which answers share a window.
    Timings timings = Timings::current();
    timings.searchPeriod = 600000ms;
    timings.offlineAge = 600000ms;
    Timings::set(timings);
    DatagramCatcher searches(panelPort);
    const auto nextWindow = [&] {
        const qsizetype sent = searches.received().size();
        UdpSearchClient::getInstance().sendSearchMsg();
        return waitUntil([&] { return searches.received().size() > sent; });
    };
    ASSERT_TRUE(showTransferDialog().isOpen());
    ASSERT_TRUE(waitUntil([&] { return searches.received().size() == 1; }));
    const int full = static_cast<int>(UdpSearchClient::maxPanels);
    answer(0, full);
    ASSERT_TRUE(waitUntil([&] { return find<QCheckBox>(QStringLiteral("transfer-check-0")) != nullptr; }));
    auto* tick = find<QCheckBox>(QStringLiteral("transfer-check-0"));
    QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(10, tick->height() / 2));
    ASSERT_TRUE(logic()->state().checkList.value(0));
    // Answers heard in the same window as the first find no place.
    answer(full, full + 5, false);
    EXPECT_EQ(UdpSearchClient::getInstance().findByIp(ipOf(full)), nullptr);

    // The next window: panels 2 to 10 answer again and are steady.
    ASSERT_TRUE(nextWindow());
    answer(2, 11);
    QList<UdpSearchClient::Record> before = UdpSearchClient::getInstance().deviceList();
    // As many newcomers as the list holds: each takes the place of a panel heard once,
    // neither ticked nor steady, and the rest are counted.
    answer(full + 100, 2 * full + 100, false);
    const QList<UdpSearchClient::Record>& after = UdpSearchClient::getInstance().deviceList();
    ASSERT_EQ(after.size(), full);
    for (int row : {0, 2, 10})
        EXPECT_EQ(after.at(row), before.at(row)) << row;
    QSet<QString> newcomers;
    for (int panel = full + 100; panel < 2 * full + 100; ++panel)
        newcomers.insert(ipOf(panel));
    int replaced = 0;
    for (int row = 0; row < full; ++row) {
        if (after.at(row) != before.at(row)) {
            ++replaced;
            EXPECT_TRUE(newcomers.contains(after.at(row)->ip)) << row;
        }
    }
    EXPECT_EQ(replaced, full - 10);
    EXPECT_EQ(after.at(1)->ip, ipOf(full + 100));

    // The count of those beyond the list is logged at the next search.
    ASSERT_TRUE(nextWindow());
    ASSERT_TRUE(waitUntil([&] { return logged(QStringLiteral("10 answers came from panels beyond the list of %1").arg(full)); }));
    // The rows show the panels in their places, the first still ticked.
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto* cell = find<QLabel>(QStringLiteral("transfer-cell-%1-IP Address").arg(full - 1));
            return cell && cell->text() == after.at(full - 1)->ip;
        },
        20000ms));
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("transfer-check-0"))->isChecked());
    for (int row : {0, 1, 2, 500, full - 1})
        EXPECT_EQ(find<QLabel>(QStringLiteral("transfer-cell-%1-IP Address").arg(row))->text(), after.at(row)->ip) << row;
}

TEST_F(TransferDesignerListTest, APanelAnsweringEverySearchStaysListedThroughAFloodOfForgedAnswers)
{
    // The real panel of this test answers every search, as 127.0.0.1.
    ASSERT_TRUE(UdpSearchServer::getInstance().openBroadcastSocketServer());
    ASSERT_TRUE(showTransferDialog().isOpen());
    UdpSearchClient& client = UdpSearchClient::getInstance();
    const QString real = QStringLiteral("127.0.0.1");
    ASSERT_TRUE(waitUntil([&] { return client.findByIp(real) != nullptr; }));
    const qint64 firstAnswer = client.findByIp(real)->lastTime;
    ASSERT_TRUE(waitUntil([&] { return client.findByIp(real)->lastTime > firstAnswer; }));

    // Bursts of forged answers, each for more panels than the list holds
    // and none of them heard before, several in every search window.
    constexpr int burst = 300;
    int missing = 0;
    for (int round = 0; round < 12; ++round) {
        answer(round * burst, (round + 1) * burst);
        if (!client.findByIp(real))
            ++missing;
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(client.deviceList().size(), UdpSearchClient::maxPanels);

    // The dialog shows the panel among its rows once they are built.
    const int row = static_cast<int>(client.deviceList().indexOf(client.findByIp(real)));
    ASSERT_TRUE(waitUntil([&] {
        const auto* cell = find<QLabel>(QStringLiteral("transfer-cell-%1-IP Address").arg(row));
        return cell && cell->text() == real;
    }));
}

} // namespace
} // namespace panel::test
