#include "modules/transmission/transfer_test.h"

#include "panel_app/modules/transmission/udp_search_client.h"
#include "panel_app/modules/transmission/udp_search_server.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/views/components/dialog/show_transfer_dialog.h"
#include "panel_app/views/components/dialog/transfer_management_dialog_logic.h"
#include "support/wait.h"

#include <QCheckBox>
#include <QLabel>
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

    // Answers for panels [from, to), in batches the socket buffers take.
    void answer(int from, int to)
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
            ASSERT_TRUE(waitUntil([&] { return UdpSearchClient::getInstance().findByIp(ipOf(end - 1)) != nullptr; }));
            // Answers of one batch share a millisecond; the next batch is later.
            processEventsFor(5ms);
        }
    }

    QUdpSocket forger;
};

TEST_F(TransferDesignerListTest, TheListKeepsTheNewestAnswersAndTheTickedPanelAndRefreshesItsRowsInPlace)
{
    ASSERT_TRUE(showTransferDialog().isOpen());
    ASSERT_TRUE(waitUntil([&] { return UdpSearchClient::getInstance().isOpen(); }));
    answer(0, 10);
    ASSERT_TRUE(waitUntil([&] { return find<QCheckBox>(QStringLiteral("transfer-check-9")) != nullptr; }));
    auto* tick = find<QCheckBox>(QStringLiteral("transfer-check-0"));
    QWidget* firstRow = find(QStringLiteral("transfer-row-0"));
    ASSERT_NE(tick, nullptr);
    QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(10, tick->height() / 2));
    ASSERT_TRUE(logic()->state().checkList.value(0));

    const int total = static_cast<int>(UdpSearchClient::maxPanels) + 60;
    answer(10, total);

    const QList<UdpSearchClient::Record>& list = UdpSearchClient::getInstance().deviceList();
    ASSERT_EQ(list.size(), UdpSearchClient::maxPanels);
    // The ticked panel stays; the others heard from longest ago made way.
    EXPECT_EQ(list.first()->ip, ipOf(0));
    for (int panel = 1; panel <= total - UdpSearchClient::maxPanels; ++panel)
        EXPECT_EQ(UdpSearchClient::getInstance().findByIp(ipOf(panel)), nullptr) << panel;
    EXPECT_NE(UdpSearchClient::getInstance().findByIp(ipOf(total - 1)), nullptr);

    // One row per listed panel, the first still the same widget, each row
    // showing its own panel and tick.
    ASSERT_TRUE(waitUntil([&] { return find<QLabel>(QStringLiteral("transfer-cell-%1-IP Address").arg(list.size() - 1)) != nullptr; }));
    processEventsFor(20ms);
    EXPECT_EQ(logic()->rowCount(), UdpSearchClient::maxPanels);
    EXPECT_EQ(find(QStringLiteral("transfer-row-%1").arg(UdpSearchClient::maxPanels)), nullptr);
    EXPECT_EQ(find(QStringLiteral("transfer-row-0")), firstRow);
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("transfer-check-0"))->isChecked());
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("transfer-check-1"))->isChecked());
    for (int row : {0, 1, 100, static_cast<int>(list.size()) - 1})
        EXPECT_EQ(find<QLabel>(QStringLiteral("transfer-cell-%1-IP Address").arg(row))->text(), list.at(row)->ip) << row;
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
