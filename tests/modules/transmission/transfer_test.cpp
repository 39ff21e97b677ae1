#include "modules/transmission/transfer_test.h"

#include "modules/transmission/link_test_support.h"
#include "panel_app/app/root/panel_transfer_wiring.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/modules/io/pack.h"
#include "panel_app/modules/transmission/tcp_up_load_client.h"
#include "panel_app/modules/transmission/udp_search_client.h"
#include "panel_app/modules/transmission/udp_search_server.h"
#include "panel_app/platform/native_channel.h"
#include "panel_app/platform/permissions.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/settings.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/notifiable_memory_output.h"
#include "support/wait.h"

#include <QRandomGenerator>

namespace panel::test {

namespace {

// TearDown unsets the names in this list, so a variable added to SetUp must be added here too, or
// it stays set for later tests.
const char* const portVariables[]
    = {"VELMORA_PANEL_UDP_PORT", "VELMORA_DESIGNER_UDP_PORT", "VELMORA_TRANSFER_PORT", "VELMORA_BROADCAST", "VELMORA_PANEL_IP"};

void resetTransferSingletons()
{
    UdpSearchClient::resetInstance();
    UdpSearchServer::resetInstance();
    TcpUpLoadClient::resetInstance();
}

} // namespace

DatagramCatcher::DatagramCatcher(quint16 port)
{
    // A failed bind is not reported here; a test learns of it through isBound().
    m_socket.bind(QHostAddress::LocalHost, port);
    QObject::connect(&m_socket, &QUdpSocket::readyRead, this, [this] {
        // One readyRead can stand for several datagrams, so the loop drains the queue instead of
        // reading one per signal.
        while (m_socket.hasPendingDatagrams())
            m_received << m_socket.receiveDatagram();
    });
}

QStringList DatagramCatcher::texts() const
{
    QStringList texts;
    for (const QNetworkDatagram& datagram : m_received)
        texts << QString::fromUtf8(datagram.data());
    return texts;
}

void DatagramCatcher::sendTo(quint16 port, const QByteArray& text)
{
    m_socket.writeDatagram(text, QHostAddress::LocalHost, port);
}

void TransferTest::SetUp()
{
    UiTest::SetUp();
    panelPort = freeUdpPort();
    // Nothing here keeps panelPort open, so a second draw could return it again. The TCP port
    // needs no such check, as TCP and UDP ports are separate.
    do {
        designerPort = freeUdpPort();
    } while (designerPort == panelPort);
    transferPort = freeTcpPort();
    qputenv("VELMORA_PANEL_UDP_PORT", QByteArray::number(panelPort));
    qputenv("VELMORA_DESIGNER_UDP_PORT", QByteArray::number(designerPort));
    qputenv("VELMORA_TRANSFER_PORT", QByteArray::number(transferPort));
    qputenv("VELMORA_BROADCAST", "127.0.0.1");
    qputenv("VELMORA_PANEL_IP", "127.0.0.1");
    storage = std::make_unique<PanelStorage>(tempPath(QStringLiteral("panel")));
    LogFactory::init(storage->dataDir());
    m_logSubscription = NotifiableMemoryOutput::subscriber([this](const OutputEvent& event) { logLines << event.lines; });
    LogFactory::memoryOutput()->addSubscriber(m_logSubscription);
    Platform::setPanel(true);
    device = SimulatedPanelDevice::install();

    // Starting from the current values changes just the delays named here. Keep their proportions:
    // offlineAge (600 ms) spans three searchPeriods (200 ms), and acceptStatusWait (900 ms)
    // outlasts acceptTimeout (400 ms).
    Timings timings = Timings::current();
    timings.searchFirstDelay = 20ms;
    timings.searchPeriod = 200ms;
    timings.offlineCheckDelay = 50ms;
    timings.offlineAge = 600ms;
    timings.acceptTimeout = 400ms;
    timings.acceptStatusWait = 900ms;
    timings.discoveryStartDelay = 10ms;
    timings.addedAddressRepeat = 20ms;
    timings.addedAddressGiveUp = 300ms;
    timings.transferReportDelay = 30ms;
    timings.panelReloadDelay = 10ms;
    timings.uploadRefreshPeriod = 50ms;
    timings.addAgainAtOnce = 20ms;
    timings.addAgainAfterSearch = 320ms;
    timings.upgradeAgain = 100ms;
    Timings::set(timings);

    // Comes before the wiring, because a reset afterwards would discard the instances just
    // connected.
    resetTransferSingletons();
    // The panel's discovery server and upload client, connected as the program connects them.
    PanelTransferWiring::connectReception();
    TcpUpLoadClient::getInstance().setReload([this]() -> QCoro::Task<> {
        ++reloads;
        co_return;
    });
}

void TransferTest::TearDown()
{
    StateContainer::instance().reset();
    resetTransferSingletons();
    NativeChannels::clear();
    Permissions::reset();
    // The subscriber captures this fixture, so it is removed before the log is destroyed.
    if (LogFactory::memoryOutput())
        LogFactory::memoryOutput()->removeSubscriber(m_logSubscription);
    runTask(LogFactory::destroy());
    storage.reset();
    for (const char* name : portVariables)
        qunsetenv(name);
    Settings::reload();
    UiTest::TearDown();
}

void TransferTest::followLog()
{
    // logLines is not cleared, so logged() still finds lines from before the new subscription.
    m_logSubscription = NotifiableMemoryOutput::subscriber([this](const OutputEvent& event) { logLines << event.lines; });
    LogFactory::memoryOutput()->addSubscriber(m_logSubscription);
}

bool TransferTest::logged(const QString& part) const
{
    return std::any_of(logLines.cbegin(), logLines.cend(), [&part](const QString& line) { return line.contains(part); });
}

QString TransferTest::writeConfigPack(const QString& name, int pages, qsizetype logoBytes) const
{
    TouchConfig config;
    for (int i = 0; i < pages; ++i)
        config.pages << std::make_shared<TouchPage>();
    if (logoBytes > 0) {
        // The bytes can start uninitialized because the loop overwrites each one with a value from
        // 0 to 255.
        QByteArray logo(logoBytes, Qt::Uninitialized);
        for (char& byte : logo)
            byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
        config.logo = logo;
    }
    const QString path = tempPath(name);
    panel::detail::Pack::pack(JsonText::dump(config.toJson()), path);
    return path;
}

} // namespace panel::test
