#pragma once

#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

namespace panel {

// What a trigger's TCP or Telnet link receives, cut into the receipts that
// are compared with the trigger's command. A stream has no message edges: a
// control system's command comes in as many pieces as the network cut it
// into, and two commands can come in one piece. A receipt is what has come
// up to a line break (CR, LF or CR LF, kept with it) or up to a pause of
// the link's quiet time; a receipt never holds more than maxLength
// characters, whatever a peer sends without a break or a pause.
class TriggerReceipts {
public:
    // As many characters as the longest reply a link reads.
    static constexpr qsizetype maxLength = 65536;

    TriggerReceipts(std::chrono::milliseconds quiet, std::function<void(const QString& receipt)> onReceipt);
    TriggerReceipts(const TriggerReceipts&) = delete;
    TriggerReceipts& operator=(const TriggerReceipts&) = delete;

    // One chunk as the link received it.
    void take(const QString& chunk);

private:
    void end();

    std::function<void(const QString&)> m_onReceipt;
    QString m_pending;
    // The last receipt ended at a CR: an LF (or the NUL of Telnet's bare CR)
    // that comes next belongs to it.
    bool m_afterCr = false;
    QTimer m_quiet;
};

} // namespace panel
