#pragma once

#include "panel_app/domain/discovery/udp_search_response_entity.h"
#include "panel_app/modules/transmission/byte_link.h"
#include "panel_app/modules/transmission/touch_file_reception.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace panel {

// The transfer of a configuration file over TCP: the designer's upload to a
// panel that accepted it, and the panel's reception, storing and reload.
// One instance per process; the transfer port comes from the settings when
// the instance is made. The panel's discovery server neither calls it nor
// is called by it: the composition root starts a reception at the server's
// accept and has the server report each stored file (fileStored).
class TcpUpLoadClient : public QObject {
    Q_OBJECT
public:
    using Record = std::shared_ptr<UdpSearchResponseEntity>;
    // The panel's reload once a received file is stored.
    using Reload = std::function<QCoro::Task<>()>;

    static TcpUpLoadClient& getInstance();
    // Closes and drops the instance (tests).
    static void resetInstance();

    ~TcpUpLoadClient() override;

    // Designer: connects to the panel's transfer port, writes `bytes` (the
    // file at `path` as read when it was announced, so that the panel gets
    // the size it was told; shared with the other uploads of the same
    // announcing, never copied) in pieces, flushes and closes; the open transfer
    // dialog shows the progress meanwhile. A failure is logged. True when
    // every byte went out (success is the panel's to report); on false the
    // caller marks the panel `error` when this is still the upload it awaits.
    QCoro::Task<bool> uploadTouchFile(QString path, QByteArray bytes, Record panel);

    // Panel: receives the announced file from `announcer` on the panel's
    // own address and, once it has arrived whole and reads as a
    // configuration, stores it at `target`; then emits fileStored, closes
    // the server and reloads. A file that does not read is dropped
    // without a word to the announcer. The reception of an earlier
    // announcement is closed first. The task ends once the server listens,
    // or could not start.
    QCoro::Task<> receiveTouchFile(QString target, QString sizeText, QString announcer);
    // Closes the current reception's server, if any.
    void closeServerSocket();
    bool isReceiving() const;
    const TouchFileReception* reception() const { return m_reception.get(); }

    void setReload(Reload reload) { m_reload = std::move(reload); }

    // Panel: from now on holds the descriptors a reception needs (its server,
    // its connection, the file it writes) in reserve, let go for each of
    // them as it opens, so that an upload is received even when the device
    // and trigger links hold every other descriptor the process may open.
    void keepDescriptorsInReserve();
    // The descriptors a reception takes, with room to spare.
    static constexpr int reservedDescriptors = 16;

Q_SIGNALS:
    // A received file now stands at its target: `announcer` is due its file status.
    void fileStored(const QString& announcer);

private:
    TcpUpLoadClient();

    void onStored(TouchFileReception* reception);

    quint16 m_port;
    detail::LaterPtr<TouchFileReception> m_reception;
    Reload m_reload;
    std::unique_ptr<DescriptorReserve> m_reserve;
};

} // namespace panel
