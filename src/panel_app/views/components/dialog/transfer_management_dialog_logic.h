#pragma once

#include "panel_app/domain/value/transfer_progress_status.h"
#include "panel_app/modules/transmission/transfer_listener.h"
#include "panel_app/platform/controller.h"
#include "panel_app/views/components/dialog/transfer_management_dialog_state.h"

#include <QByteArray>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <deque>
#include <optional>

namespace panel {

// The transfer dialog's controller, registered by type while the dialog is
// open. It starts and stops the discovery, sends the announcements and
// starts each upload, whose result it awaits; the discovery client calls
// back into it as its transfer listener.
//
// An upload goes only to a panel that has a pending announcement, once per
// announcement, and carries the bytes read once for the press that announced
// it (shared by every panel of that press), under the announced name and
// size; the panel's "received" counts only for that upload, and an
// announcement it does not answer, or an upload it does not confirm, in time
// has failed. A row shows only the outcome of the latest press it was
// ticked at: one that press sent nothing to says so.
class TransferManagementDialogLogic : public Controller, public TransferListener {
    Q_OBJECT
public:
    using Record = TransferListener::Record;

    static inline const QString unreadableFileMessage = QStringLiteral("Can't read the selected file.");
    // The progress of a ticked row whose panel the latest press skipped (it was offline).
    static inline const QString notSentProgress = QStringLiteral("not sent");

    TransferManagementDialogLogic();
    ~TransferManagementDialogLogic() override;

    // The registered controller, or null (logged).
    static TransferManagementDialogLogic* getTransferLogic();
    // Refreshes the open dialog's rows once the current events are handled,
    // at most once a frame (a burst of answers gives one refresh); only logs
    // when there is none. Never throws.
    static void notifyLogic();

    TransferManagementDialogState& state() { return m_state; }
    const TransferManagementDialogState& state() const { return m_state; }

    // The start: discovery begins a moment later.
    void onInit();
    // The removal: pending starts and delayed actions end, discovery stops.
    void onClose() override;

    // Sets the panel's progress to the status's value name.
    void updateProgress(TransferProgressStatus status, const Record& record);

    // Called by the discovery client.
    void addCheckItem() override;
    // Whether the panel at `index` must stay listed: ticked, or with an
    // announcement or upload under way.
    bool holds(int index) const override;
    void uploadFile(const Record& record) override;
    // The panel's answer to its pending announcement: refused.
    void onUploadRejected(const Record& record) override;
    // The panel's report that it stored the file of its upload.
    void onFileReceived(const Record& record) override;

    // Behind the dialog's buttons and cells.
    void selectFile();
    void addDevice();
    void onUpgrade();
    void changeCheck(int index, bool value);
    void changeSumbmitBtnStatus();
    QString getValueOfKey(int index, const QString& title) const;
    // What a column shows of a panel; null for a title that shows nothing.
    // Looked up once for a column, not for each of its cells.
    using Field = QString (*)(const UdpSearchResponseEntity& panel);
    static Field fieldOf(const QString& title);
    // The rows: the shorter of the discovery list and the tick list.
    int rowCount() const;
    Record recordAt(int index) const;
    void onBack();
    // The dialog's content, which onBack closes.
    void setView(QWidget* view) { m_view = view; }
    QWidget* view() const { return m_view; }

    // The base name of a path as the platform writes it.
    static QString baseName(const QString& path);

private:
    // After `sent`, `unconfirmed`: the wait for the panel's file status
    // ended without one; a status that comes later still counts.
    enum class Stage { announced, uploading, sent, unconfirmed };
    using Clock = std::chrono::steady_clock;
    struct Upload {
        Stage stage = Stage::announced;
        QString path;
        QByteArray bytes;
        // The announced size: the bytes go with the upload when it starts.
        qint64 size = 0;
        quint64 id = 0;
        Record record;
        // When the panel's answer to an announcement, or its report of a
        // sent file, comes too late; none while the upload runs.
        std::optional<Clock::time_point> deadline;
    };

    // The checked panels that are online, in the list's order.
    QList<Record> announceTargets() const;
    // Marks the checked panels that are offline as not sent to: what an
    // earlier press did for them is no outcome of this one.
    void markSkipped();
    void enableUpgradeAfter(bool announced);
    static QCoro::Task<> runAnnounce(QPointer<TransferManagementDialogLogic> self, QString path);
    // An announcement the panel does not answer in time failed.
    void awaitAcceptStatus(Upload& upload);
    void refreshSoon() override;
    void padChecks();
    static QCoro::Task<> runSelect(QPointer<TransferManagementDialogLogic> self);
    // Starts the uploads of the panels that accepted, a few per turn.
    void startAcceptedUploads();
    static QCoro::Task<> runUpload(QPointer<TransferManagementDialogLogic> self, Record record, QString path, QByteArray bytes, quint64 id);
    // A sent file that the panel does not confirm while it may still be
    // receiving it, and a while more, has failed as far as the row shows.
    void awaitFileStatus(Upload& upload);
    // Hundreds of panels wait for their answers at once: one timer, for
    // the earliest deadline, fails every upload whose answer is late.
    void watchDeadline(Clock::time_point deadline);
    void failLateUploads();

    TransferManagementDialogState m_state;
    // Per panel address, the latest announcement and its upload.
    QHash<QString, Upload> m_uploads;
    quint64 m_uploadCounter = 0;
    // The accepted uploads not started yet (panel address and upload), first accepted first.
    std::deque<std::pair<QString, quint64>> m_acceptedUploads;
    bool m_startsPosted = false;
    QTimer m_lateAnswers;
    bool m_updatePending = false;
    // Since the latest refresh of the rows that refreshSoon asked for.
    QElapsedTimer m_sinceRefresh;
    QPointer<QWidget> m_view;
    // Set once removed: delayed work of the last moments does nothing.
    bool m_closed = false;
};

} // namespace panel
