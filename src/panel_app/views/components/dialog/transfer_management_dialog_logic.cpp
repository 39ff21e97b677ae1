#include "panel_app/views/components/dialog/transfer_management_dialog_logic.h"

#include "panel_app/modules/io/picker.h"
#include "panel_app/modules/io/pooled_file_read.h"
#include "panel_app/modules/transmission/tcp_up_load_client.h"
#include "panel_app/modules/transmission/texts/discovery_protocol.h"
#include "panel_app/modules/transmission/texts/touch_file_announcement.h"
#include "panel_app/modules/transmission/touch_file_reception.h"
#include "panel_app/modules/transmission/udp_search_client.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/descriptor_table.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/dialog/ui_dialog.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace panel {

namespace {

constexpr int announcementsPerTurn = 16;
// Hundreds of panels accept within a few turns: each upload starts with a
// socket of its own, so a few start per turn, in the order they accepted.
constexpr int uploadsStartedPerTurn = 8;
// What the designer holds open besides the uploads: its window, log,
// discovery and device sockets.
constexpr int descriptorsBesideUploads = 64;
// The rows are refreshed at most once in this time: hundreds of uploads
// change their progress every few turns, and each refresh looks at every
// row and has the changed ones drawn.
constexpr std::chrono::milliseconds refreshFrame{16};

} // namespace

TransferManagementDialogLogic::TransferManagementDialogLogic()
{
    // The clients find the open dialog's controller where it is registered.
    TransferListener::setLookup([]() -> TransferListener* { return StateContainer::instance().find<TransferManagementDialogLogic>(); });
    m_lateAnswers.setSingleShot(true);
    connect(&m_lateAnswers, &QTimer::timeout, this, [this] { failLateUploads(); });
}

TransferManagementDialogLogic::~TransferManagementDialogLogic() = default;

TransferManagementDialogLogic* TransferManagementDialogLogic::getTransferLogic()
{
    auto* logic = StateContainer::instance().find<TransferManagementDialogLogic>();
    if (!logic)
        Log::info(noLogicMessage);
    return logic;
}

void TransferManagementDialogLogic::notifyLogic()
{
    TransferListener::notify();
}

void TransferManagementDialogLogic::onInit()
{
    // An upgrade opens a socket for every panel that accepts, from the
    // window's thread: the descriptor table grows for the list's bound now,
    // off that thread, rather than at each doubling during the uploads.
    DescriptorTable::growAhead(static_cast<int>(UdpSearchClient::maxPanels) + descriptorsBesideUploads);
    // Timers of this controller end with it: a dialog closed before the
    // start starts nothing.
    QTimer::singleShot(Timings::current().discoveryStartDelay, this, [this] {
        if (!m_closed)
            UdpSearchClient::getInstance().sendSearchMsg();
    });
}

void TransferManagementDialogLogic::onClose()
{
    // The close step empties the discovery list first; the rows follow the shorter list.
    m_closed = true;
    UdpSearchClient::getInstance().closeBroadcastSocket();
    m_uploads.clear();
    m_acceptedUploads.clear();
    m_lateAnswers.stop();
}

int TransferManagementDialogLogic::rowCount() const
{
    const qsizetype devices = UdpSearchClient::getInstance().deviceList().size();
    return static_cast<int>(std::min(devices, m_state.checkList.size()));
}

TransferManagementDialogLogic::Record TransferManagementDialogLogic::recordAt(int index) const
{
    const QList<Record>& devices = UdpSearchClient::getInstance().deviceList();
    return index >= 0 && index < devices.size() ? devices.at(index) : nullptr;
}

void TransferManagementDialogLogic::padChecks()
{
    const qsizetype devices = UdpSearchClient::getInstance().deviceList().size();
    while (m_state.checkList.size() < devices)
        m_state.checkList.append(false);
}

void TransferManagementDialogLogic::refreshSoon()
{
    if (m_updatePending)
        return;
    m_updatePending = true;
    const qint64 frame = refreshFrame.count();
    const qint64 wait = m_sinceRefresh.isValid() ? std::max<qint64>(0, frame - m_sinceRefresh.elapsed()) : 0;
    QTimer::singleShot(std::chrono::milliseconds(wait), this, [this] {
        m_updatePending = false;
        m_sinceRefresh.start();
        update();
    });
}

void TransferManagementDialogLogic::addCheckItem()
{
    m_state.checkList.append(false);
    padChecks();
    refreshSoon();
}

bool TransferManagementDialogLogic::holds(int index) const
{
    const Record record = recordAt(index);
    return m_state.checkList.value(index) || (record && m_uploads.contains(record->ip));
}

void TransferManagementDialogLogic::updateProgress(TransferProgressStatus status, const Record& record)
{
    if (!record)
        return;
    record->progress = enumName(status);
    // Hundreds of uploads change their progress in the same moments: one redraw takes them all.
    refreshSoon();
}

void TransferManagementDialogLogic::uploadFile(const Record& record)
{
    if (!record)
        return;
    const auto found = m_uploads.find(record->ip);
    if (found == m_uploads.end() || found->stage != Stage::announced) {
        Log::info(QStringLiteral("An accept from `%1` without a pending announcement is dropped.").arg(record->ip));
        return;
    }
    found->stage = Stage::uploading;
    found->deadline.reset();
    updateProgress(TransferProgressStatus::uploading, record);
    m_acceptedUploads.push_back({record->ip, found->id});
    if (m_startsPosted)
        return;
    m_startsPosted = true;
    QTimer::singleShot(0, this, [this] { startAcceptedUploads(); });
}

void TransferManagementDialogLogic::startAcceptedUploads()
{
    m_startsPosted = false;
    int started = 0;
    while (!m_closed && !m_acceptedUploads.empty() && started < uploadsStartedPerTurn) {
        const auto [ip, id] = m_acceptedUploads.front();
        m_acceptedUploads.pop_front();
        // The panel may have been announced anew, or its upload ended, meanwhile.
        const auto found = m_uploads.find(ip);
        if (found == m_uploads.end() || found->id != id || found->stage != Stage::uploading)
            continue;
        detach(runUpload(this, found->record, found->path, std::exchange(found->bytes, {}), id));
        ++started;
    }
    if (m_closed || m_acceptedUploads.empty())
        return;
    m_startsPosted = true;
    QTimer::singleShot(0, this, [this] { startAcceptedUploads(); });
}

QCoro::Task<> TransferManagementDialogLogic::runUpload(QPointer<TransferManagementDialogLogic> self, Record record, QString path, QByteArray bytes,
    quint64 id)
{
    QCoro::Task<bool> uploading = TcpUpLoadClient::getInstance().uploadTouchFile(std::move(path), std::move(bytes), record);
    const bool sent = co_await std::move(uploading);
    // The dialog may have closed meanwhile, or the panel been announced anew.
    if (!self)
        co_return;
    const auto found = self->m_uploads.find(record->ip);
    if (found == self->m_uploads.end() || found->id != id)
        co_return;
    if (!sent) {
        // The upload client logged why.
        self->m_uploads.erase(found);
        self->updateProgress(TransferProgressStatus::error, record);
        co_return;
    }
    found->stage = Stage::sent;
    self->awaitFileStatus(*found);
}

void TransferManagementDialogLogic::awaitFileStatus(Upload& upload)
{
    // A panel stores only a file that it can run: one it refuses, or one it
    // can't store, gets no status, as from a panel that is gone. Its
    // reception may go on for its allowance after it accepted, which lies
    // before now; the status follows the stored file, and a little later.
    upload.deadline = Clock::now() + TouchFileReception::allowance(upload.size) + Timings::current().fileStatusWait;
    watchDeadline(*upload.deadline);
}

void TransferManagementDialogLogic::watchDeadline(Clock::time_point deadline)
{
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::max(deadline - Clock::now(), Clock::duration::zero()));
    if (!m_lateAnswers.isActive() || wait < m_lateAnswers.remainingTimeAsDuration())
        m_lateAnswers.start(wait);
}

void TransferManagementDialogLogic::failLateUploads()
{
    if (m_closed)
        return;
    const Clock::time_point now = Clock::now();
    std::optional<Clock::time_point> next;
    QList<Upload> late;
    for (auto it = m_uploads.begin(); it != m_uploads.end();) {
        if (it->deadline && *it->deadline <= now) {
            late << *it;
            // The file may have been stored all the same, its status lost
            // or late: a status for this upload still counts.
            if (it->stage == Stage::sent) {
                it->stage = Stage::unconfirmed;
                it->deadline.reset();
                ++it;
            } else {
                it = m_uploads.erase(it);
            }
            continue;
        }
        if (it->deadline)
            next = next ? std::min(*next, *it->deadline) : *it->deadline;
        ++it;
    }
    for (const Upload& upload : late) {
        const QString reason = upload.stage == Stage::announced ? QStringLiteral("`%1` did not answer the announcement")
                                                                : QStringLiteral("`%1` did not report the file as stored");
        Log::info(QStringLiteral("File uploaded failed"), {.error = reason.arg(upload.record->ip)});
        updateProgress(TransferProgressStatus::error, upload.record);
    }
    if (next)
        watchDeadline(*next);
}

void TransferManagementDialogLogic::onUploadRejected(const Record& record)
{
    if (!record)
        return;
    const auto found = m_uploads.find(record->ip);
    if (found == m_uploads.end() || found->stage != Stage::announced) {
        Log::info(QStringLiteral("A refusal from `%1` without a pending announcement is dropped.").arg(record->ip));
        return;
    }
    m_uploads.erase(found);
    updateProgress(TransferProgressStatus::reject, record);
}

void TransferManagementDialogLogic::onFileReceived(const Record& record)
{
    if (!record)
        return;
    const auto found = m_uploads.find(record->ip);
    if (found == m_uploads.end() || found->stage == Stage::announced) {
        Log::info(QStringLiteral("A file status from `%1` without an upload under way is dropped.").arg(record->ip));
        return;
    }
    if (found->stage == Stage::unconfirmed)
        Log::info(QStringLiteral("`%1` reported the file as stored after the wait for it.").arg(record->ip));
    m_uploads.erase(found);
    updateProgress(TransferProgressStatus::success, record);
}

void TransferManagementDialogLogic::selectFile()
{
    detach(runSelect(this));
}

QCoro::Task<> TransferManagementDialogLogic::runSelect(QPointer<TransferManagementDialogLogic> self)
{
    QCoro::Task<std::optional<PickedFile>> picking = Picker::openFile(QStringLiteral("Choose Touch File"), QStringLiteral("orvane"));
    const std::optional<PickedFile> picked = co_await std::move(picking);
    if (!self || !picked || picked->path.isEmpty())
        co_return;
    self->m_state.filePathController.setText(picked->path);
    self->changeSumbmitBtnStatus();
}

void TransferManagementDialogLogic::changeSumbmitBtnStatus()
{
    if (m_state.filePathController.text().isEmpty())
        return;
    const bool anyChecked = std::any_of(m_state.checkList.cbegin(), m_state.checkList.cend(), [](bool checked) { return checked; });
    const QList<Record>& devices = UdpSearchClient::getInstance().deviceList();
    const bool anyOnline
        = std::any_of(devices.cbegin(), devices.cend(), [](const Record& record) { return record->status == DeviceTransferStatus::online; });
    m_state.submitBtnStatus = anyChecked && anyOnline;
    update();
}

void TransferManagementDialogLogic::changeCheck(int index, bool value)
{
    if (index < 0)
        return;
    padChecks();
    if (index >= m_state.checkList.size())
        return;
    m_state.checkList[index] = value;
    changeSumbmitBtnStatus();
    update();
}

QString TransferManagementDialogLogic::getValueOfKey(int index, const QString& title) const
{
    const Record record = recordAt(index);
    const Field field = fieldOf(title);
    return record && field ? field(*record) : QString();
}

TransferManagementDialogLogic::Field TransferManagementDialogLogic::fieldOf(const QString& title)
{
    if (title == QLatin1String("IP Address"))
        return [](const UdpSearchResponseEntity& panel) { return panel.ip; };
    if (title == QLatin1String("Device Name"))
        return [](const UdpSearchResponseEntity& panel) { return panel.name; };
    if (title == QLatin1String("Version"))
        return [](const UdpSearchResponseEntity& panel) { return panel.version; };
    if (title == QLatin1String("File Name"))
        return [](const UdpSearchResponseEntity& panel) { return panel.fileName; };
    if (title == QLatin1String("Status"))
        return [](const UdpSearchResponseEntity& panel) { return enumName(panel.status); };
    return nullptr;
}

void TransferManagementDialogLogic::addDevice()
{
    const QString address = m_state.addressController.text();
    if (!m_state.addBtnStatus || address.isEmpty())
        return;
    m_state.addBtnStatus = false;
    update();
    QTimer::singleShot(0, this, [this, address] {
        if (m_closed)
            return;
        const bool atOnce = UdpSearchClient::getInstance().addDevice(address);
        const Timings& timings = Timings::current();
        QTimer::singleShot(atOnce ? timings.addAgainAtOnce : timings.addAgainAfterSearch, this, [this] {
            m_state.addBtnStatus = true;
            update();
        });
    });
}

QString TransferManagementDialogLogic::baseName(const QString& path)
{
    const QChar separator = Platform::isWindows() ? QLatin1Char('\\') : QLatin1Char('/');
    const qsizetype at = path.lastIndexOf(separator);
    return at < 0 ? path : path.mid(at + 1);
}

void TransferManagementDialogLogic::onUpgrade()
{
    m_state.submitBtnStatus = false;
    update();
    QPointer<TransferManagementDialogLogic> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && !self->m_closed)
            detach(runAnnounce(self, self->m_state.filePathController.text()));
    });
}

QList<TransferManagementDialogLogic::Record> TransferManagementDialogLogic::announceTargets() const
{
    QList<Record> targets;
    for (int i = 0; i < m_state.checkList.size(); ++i) {
        const Record record = recordAt(i);
        if (m_state.checkList.at(i) && record && record->status == DeviceTransferStatus::online)
            targets << record;
    }
    return targets;
}

void TransferManagementDialogLogic::markSkipped()
{
    bool marked = false;
    for (int i = 0; i < m_state.checkList.size(); ++i) {
        const Record record = recordAt(i);
        if (!m_state.checkList.at(i) || !record || record->status == DeviceTransferStatus::online)
            continue;
        // An upload of an earlier press that ends now would show an outcome of that press.
        m_uploads.remove(record->ip);
        record->progress = notSentProgress;
        marked = true;
    }
    if (marked)
        refreshSoon();
}

void TransferManagementDialogLogic::enableUpgradeAfter(bool announced)
{
    const auto enable = [this] {
        m_state.submitBtnStatus = true;
        update();
    };
    if (announced)
        QTimer::singleShot(Timings::current().upgradeAgain, this, enable);
    else
        enable();
}

QCoro::Task<> TransferManagementDialogLogic::runAnnounce(QPointer<TransferManagementDialogLogic> self, QString path)
{
    if (self->announceTargets().isEmpty()) {
        self->markSkipped();
        self->enableUpgradeAfter(false);
        co_return;
    }
    // One read for every panel of this press, away from the window's thread:
    // each announcement and upload shares these bytes.
    QCoro::Task<RegularFileRead> reading = pooledFileRead(path, TouchFileAnnouncement::maxSize);
    const RegularFileRead file = co_await std::move(reading);
    if (!self || self->m_closed)
        co_return;
    if (file.status != RegularFileRead::Status::read) {
        const QString reason = file.status == RegularFileRead::Status::missing ? QStringLiteral("no such file") : file.error;
        Log::info(QStringLiteral("The selected file `%1` can't be read.").arg(path), {.error = reason});
        UiDialog::alert(unreadableFileMessage, {.buttonText = QStringLiteral("Confirm"), .height = 225, .width = 320});
        self->enableUpgradeAfter(false);
        co_return;
    }
    // The panels are taken as they are now: the list may have changed while the file was read.
    const QList<Record> targets = self->announceTargets();
    self->markSkipped();
    // The press starts every target's progress anew at once, though the
    // announcements take turns: no row shows an earlier press's outcome
    // meanwhile, nor gets one from that press's upload.
    for (const Record& record : targets) {
        record->progress.clear();
        self->m_uploads.remove(record->ip);
    }
    const TouchFileAnnouncement announcement{baseName(path), file.bytes.size()};
    int inTurn = 0;
    for (const Record& record : targets) {
        // Hundreds of panels are announced a few a turn: the window answers meanwhile.
        if (++inTurn > announcementsPerTurn) {
            inTurn = 1;
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            if (!self || self->m_closed)
                co_return;
        }
        Log::info(QStringLiteral("onUpgrade:") + announcement.name);
        const quint64 id = ++self->m_uploadCounter;
        Upload& upload = *self->m_uploads.insert(record->ip, Upload{Stage::announced, path, file.bytes, file.bytes.size(), id, record, std::nullopt});
        UdpSearchClient::getInstance().sendCustomMsg(announcement.toText(), record->ip);
        self->awaitAcceptStatus(upload);
    }
    self->refreshSoon();
    self->enableUpgradeAfter(!targets.isEmpty());
}

void TransferManagementDialogLogic::awaitAcceptStatus(Upload& upload)
{
    // A panel takes an announced file by itself after its accept timeout; an
    // answer that has not come by then and a margin never will (it was lost,
    // the panel is gone, or another designer's announcement replaced ours).
    upload.deadline = Clock::now() + Timings::current().acceptStatusWait;
    watchDeadline(*upload.deadline);
}

void TransferManagementDialogLogic::onBack()
{
    if (m_view)
        UiDialog::close(m_view);
}

} // namespace panel
