/*
 * Finds panels by sending a search text on a repeating timer, lists those that answer and marks
 * the silent ones offline. Received texts enter at handleResponseData, which updates the list or
 * hands an upload's accept, refusal or completion to the screen's TransferListener. The socket is
 * opened on demand before a send, so a failed open is tried again by the next one. Delayed work
 * captures m_generation and compares it when it runs, which ties it to the run that started it.
 */
#include "panel_app/modules/transmission/udp_search_client.h"

#include "panel_app/modules/transmission/discovery_socket.h"
#include "panel_app/modules/transmission/texts/discovery_protocol.h"
#include "panel_app/modules/transmission/texts/panel_answer.h"
#include "panel_app/modules/transmission/transfer_listener.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/core/user_alerts.h"
#include "panel_app/platform/settings.h"
#include "panel_app/utils/helper/ipv4_address.h"
#include "panel_app/utils/logger/logger.h"

#include <QDateTime>
#include <QUdpSocket>

namespace panel {

namespace {

const QString logTag = QStringLiteral("UdpSearchClient:");

std::unique_ptr<UdpSearchClient>& slot()
{
    static std::unique_ptr<UdpSearchClient> instance;
    return instance;
}

void showAlert(const QString& message, bool barrierDismissible)
{
    UserAlerts::show(
        {.text = message, .buttonText = QStringLiteral("Confirm"), .barrierDismissible = barrierDismissible, .width = 320, .height = 225});
}

} // namespace

UdpSearchClient& UdpSearchClient::getInstance()
{
    if (!slot())
        slot().reset(new UdpSearchClient);
    return *slot();
}

void UdpSearchClient::resetInstance()
{
    // The close runs while the slot still holds the instance, so a getInstance call reached from
    // it finds this object instead of making a new one.
    if (slot())
        slot()->closeBroadcastSocket();
    slot().reset();
}

UdpSearchClient::UdpSearchClient()
{
    const Settings& settings = Settings::current();
    m_broadcast = QHostAddress(settings.broadcastAddress);
    m_panelPort = settings.panelUdpPort;
    m_designerPort = settings.designerUdpPort;
    m_searchTimer.setSingleShot(false);
    // Qt's default coarse timer may drift by some percent of the interval; the precise type keeps
    // the searches evenly spaced.
    m_searchTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_searchTimer, &QTimer::timeout, this, &UdpSearchClient::onTick);
}

UdpSearchClient::~UdpSearchClient()
{
    // Doesn't go through closeSocket, which would also notify the listener while this object is
    // being destroyed.
    if (m_socket) {
        m_socket->disconnect();
        m_socket->close();
    }
}

UdpSearchClient::Record UdpSearchClient::findByIp(const QString& ip) const
{
    for (const Record& record : m_deviceList) {
        if (record->ip == ip)
            return record;
    }
    return nullptr;
}

bool UdpSearchClient::isOpen() const
{
    return m_socket != nullptr;
}

bool UdpSearchClient::openSocket()
{
    // An open socket is kept, so callers can ask before every send at no cost.
    if (m_socket)
        return true;
    QString error;
    m_socket = DiscoveryProtocol::openDatagramSocket(
        m_designerPort, logTag,
        [this](const QString& text, const QString& source) {
            Log::info(QStringLiteral("ip:") + source + QStringLiteral("-onData:") + text);
            handleResponseData(text, source);
        },
        &error);
    if (!m_socket) {
        // Only the socket is cleaned up: the next tick or send tries again.
        closeSocket();
        Log::info(logTag + QStringLiteral("Unable to open connection:%1. ").arg(m_designerPort), {.error = error});
        return false;
    }
    Log::info(QStringLiteral("open connection:%1. ").arg(m_designerPort));
    // Every panel answers a search at once, and accepts its announcement at
    // the same moment as the others: the system's default buffer holds a
    // few hundred of those datagrams, and the rest would be dropped.
    const int granted = DiscoveryProtocol::setReceiveBuffer(*m_socket, receiveBufferBytes);
    // The request is 1024 × 4096 = 4,194,304 bytes. A smaller grant is only logged; the socket
    // stays in use.
    if (granted < receiveBufferBytes)
        Log::info(logTag
            + QStringLiteral("The system grants a receive buffer of %1 bytes, less than the %2 asked for: raise net.core.rmem_max for a site "
                             "of many panels.")
                  .arg(granted)
                  .arg(receiveBufferBytes));
    return true;
}

void UdpSearchClient::closeSocket()
{
    if (m_socket) {
        // No delivery may reach this object once the socket is let go.
        m_socket->disconnect();
        m_socket->close();
        m_socket.reset();
    }
    // Runs even when there was no socket, so a failed open makes the screen refresh too.
    TransferListener::notify();
}

void UdpSearchClient::send(const QString& text, const QHostAddress& address)
{
    if (!m_socket)
        return;
    const QByteArray bytes = text.toUtf8();
    // writeDatagram returns -1 on failure, so this one comparison catches that as well as a short
    // write.
    if (m_socket->writeDatagram(bytes, address, m_panelPort) != bytes.size())
        Log::info(logTag + QStringLiteral("Unable to send to %1.").arg(address.toString()), {.error = m_socket->errorString()});
}

void UdpSearchClient::sendSearchMsg()
{
    const quint64 generation = m_generation;
    QTimer::singleShot(Timings::current().searchFirstDelay, Qt::PreciseTimer, this, [this, generation] {
        // The generation is compared first: the other way round, a search left over from a closed
        // run would open the socket again.
        if (generation != m_generation || !openSocket())
            return;
        reportBeyondList();
        send(DiscoveryProtocol::searchText, m_broadcast);
        m_hearing.nextWindow();
    });
    // Started now and not after the first search, so the ticks are counted from this call. Calling
    // again restarts the period.
    m_searchTimer.start(Timings::current().searchPeriod);
}

void UdpSearchClient::onTick()
{
    if (!openSocket())
        return;
    // Reported before the search goes out, so the count covers just the answers since the previous
    // one.
    reportBeyondList();
    send(DiscoveryProtocol::searchText, m_broadcast);
    // Typed addresses that answered are searched one by one, as a broadcast need not reach a panel
    // in another subnet.
    for (const QString& address : std::as_const(m_confirmed))
        send(DiscoveryProtocol::searchText, QHostAddress(address));
    m_hearing.nextWindow();
    const quint64 generation = m_generation;
    // The check waits so that answers to this search can renew lastTime before ages are judged.
    QTimer::singleShot(Timings::current().offlineCheckDelay, Qt::PreciseTimer, this, [this, generation] {
        if (generation == m_generation)
            checkOffline();
    });
}

void UdpSearchClient::checkOffline()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 age = Timings::current().offlineAge.count();
    for (const Record& record : std::as_const(m_deviceList)) {
        // A lastTime of 0 counts as online. The limit itself is already stale: were the age 5000
        // ms, a panel heard 5000 ms ago would be offline and one heard 4999 ms ago online.
        const bool stale = record->lastTime != 0 && now - record->lastTime >= age;
        record->status = stale ? DeviceTransferStatus::offline : DeviceTransferStatus::online;
    }
    TransferListener::notify();
}

void UdpSearchClient::closeBroadcastSocket()
{
    ++m_generation;
    m_searchTimer.stop();
    closeSocket();
    clearDeviceList();
    m_added.clear();
    m_confirmed.clear();
    m_hearing.clear();
    reportBeyondList();
    // closeSocket notified while the list was still filled; this one follows the clearing, so the
    // screen is asked to refresh for the emptied list.
    TransferListener::notify();
}

void UdpSearchClient::clearDeviceList()
{
    m_deviceList.clear();
}

// An info answer is listed under the address its record carries, while accept and file reports are
// matched by the datagram's source and dropped when that address isn't listed.
void UdpSearchClient::handleResponseData(const QString& text, const QString& source)
{
    std::optional<PanelAnswer> answer = PanelAnswer::parse(text);
    if (!answer)
        return;
    switch (answer->kind) {
    case PanelAnswer::Kind::info: {
        // Done before the record is checked: a typed address that answers with an unreadable
        // record still counts as found, and its give-up alert stays away.
        if (m_added.contains(source))
            m_confirmed.insert(source);
        if (!answer->record) {
            Log::info(logTag + QStringLiteral("Cannot receive data."), {.error = answer->error});
            return;
        }
        UdpSearchResponseEntity entity = std::move(*answer->record);
        entity.lastTime = QDateTime::currentMSecsSinceEpoch();
        if (entity.fileName.isEmpty())
            entity.fileName = QStringLiteral("None");
        entity.status = DeviceTransferStatus::online;
        // Noted before the list is searched, so newcomers that find no row are remembered as heard
        // too.
        m_hearing.heard(entity.ip);
        // The listed object is changed in place, so a Record handed to the listener for an upload
        // stays the listed one. No refresh is asked here; the next offline check asks for it.
        if (const Record listed = findByIp(entity.ip)) {
            listed->name = entity.name;
            listed->version = entity.version;
            listed->fileName = entity.fileName;
            listed->status = entity.status;
            listed->lastTime = entity.lastTime;
            return;
        }
        if (m_deviceList.size() < maxPanels) {
            m_deviceList.append(std::make_shared<UdpSearchResponseEntity>(std::move(entity)));
            // Called after the append, so the listener finds the new row in the list. A replaced
            // row doesn't come here, as the number of rows stays the same.
            if (TransferListener* logic = TransferListener::find())
                logic->addCheckItem();
            TransferListener::notify();
            return;
        }
        // The newcomer takes the row in place: the rows around it stay where they are shown.
        const qsizetype row = replaceableRow();
        if (row < 0) {
            // Counts answers, not panels: one panel answering twice between searches adds two.
            ++m_beyondList;
            return;
        }
        // A new object takes the row, so whoever still holds the old Record keeps the old panel's
        // data and not the newcomer's.
        m_deviceList[row] = std::make_shared<UdpSearchResponseEntity>(std::move(entity));
        TransferListener::notify();
        return;
    }
    case PanelAnswer::Kind::acceptStatus: {
        const Record record = findByIp(source);
        if (!record)
            return;
        TransferListener* logic = TransferListener::find();
        if (answer->accepted) {
            Log::info(QStringLiteral("start upload file"));
            if (logic)
                logic->uploadFile(record);
        } else {
            Log::info(QStringLiteral("reject upload file"));
            if (logic)
                logic->onUploadRejected(record);
        }
        return;
    }
    case PanelAnswer::Kind::fileReceived: {
        Log::info(QStringLiteral("handleQuestData close upload"));
        const Record record = findByIp(source);
        if (!record)
            return;
        if (TransferListener* logic = TransferListener::find())
            logic->onFileReceived(record);
        return;
    }
    }
}

qsizetype UdpSearchClient::replaceableRow() const
{
    const TransferListener* logic = TransferListener::find();
    qsizetype leaving = -1;
    for (qsizetype i = 0; i < m_deviceList.size(); ++i) {
        const Record& record = m_deviceList.at(i);
        // Without a listener no row is held, and the hearing alone decides.
        if ((logic && logic->holds(static_cast<int>(i))) || !m_hearing.wasHeardOnceBefore(record->ip))
            continue;
        // Keeps the row with the smallest lastTime, the first one on a tie: for candidates with
        // 900, 400 and 400, row 0 is taken first, row 1 replaces it and row 2 doesn't.
        if (leaving < 0 || record->lastTime < m_deviceList.at(leaving)->lastTime)
            leaving = i;
    }
    return leaving;
}

void UdpSearchClient::reportBeyondList()
{
    if (m_beyondList == 0)
        return;
    Log::info(logTag + QStringLiteral("%1 answers came from panels beyond the list of %2 since the last search.").arg(m_beyondList).arg(maxPanels));
    m_beyondList = 0;
}

void UdpSearchClient::sendCustomMsg(const QString& text, const QString& address)
{
    if (!openSocket())
        return;
    send(text, QHostAddress(address));
}

bool UdpSearchClient::addDevice(const QString& address)
{
    if (!Ipv4Address::isValid(address)) {
        Log::info(QStringLiteral("ip format error"));
        showAlert(QStringLiteral("Invalid address format."), false);
        return true;
    }
    // Answers come from the plain form: a leading zero would read as octal.
    const QString plain = Ipv4Address::plainForm(address).value_or(address);
    // Looked up in the plain form, since the list is compared as text and another spelling of a
    // listed address would not match.
    if (findByIp(plain)) {
        Log::info(QStringLiteral("current ip exist"));
        showAlert(QStringLiteral("The current network address already exists\uFF01"), false);
        return true;
    }
    if (!openSocket())
        return true;
    // Entered before the search is sent, because an answer is confirmed only when its source is in
    // this set.
    m_added.insert(plain);
    const QHostAddress target(plain);
    send(DiscoveryProtocol::searchText, target);
    const quint64 generation = m_generation;
    // Searches a second time, as a UDP datagram can be lost without notice.
    QTimer::singleShot(Timings::current().addedAddressRepeat, Qt::PreciseTimer, this, [this, generation, target] {
        if (generation == m_generation && openSocket())
            send(DiscoveryProtocol::searchText, target);
    });
    QTimer::singleShot(Timings::current().addedAddressGiveUp, Qt::PreciseTimer, this, [this, generation, address, plain] {
        // A confirmed address stays in both sets, so each tick goes on searching it directly.
        // There is no alert on success.
        if (generation != m_generation || m_confirmed.contains(plain))
            return;
        m_added.remove(plain);
        m_confirmed.remove(plain);
        // Shows the address as the user typed it, not its plain form.
        showAlert(QStringLiteral("Device address ") + address + QStringLiteral(" cannot be searched."), true);
    });
    return false;
}

} // namespace panel
