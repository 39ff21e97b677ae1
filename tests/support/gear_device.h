#pragma once

#include "support/local_peers.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <QTimer>

#include <chrono>
#include <map>

namespace panel::test {

// A TCP device stand-in that answers the way matrix switchers, displays and
// cameras do. Every command is a line ending in CR LF, and every answer ends
// in CR LF too:
//   "SET <key> <value>"  routes (or sets) <key> to <value>, answers "OK";
//   "GET <key>"          answers "<key>=<value>" ("<key>=" when unset);
//   "CLR <key>"          unroutes <key>, answers "OK";
//   any other line       answers "ERR".
// Its routes also change from outside (its front panel, another
// controller), and it can answer late, slowly, or not at all. Like an
// amplifier, it can drop a controller that has not sent its keep-alive line
// for a while.
class GearDevice {
public:
    GearDevice();

    quint16 port() const { return m_peer.port(); }

    // What "GET <key>" would answer with now, without the key.
    QByteArray value(const QByteArray& key) const { return m_values.value(key); }
    // A change made elsewhere: the next "GET <key>" tells it.
    void setValue(const QByteArray& key, const QByteArray& value) { m_values.insert(key, value); }

    // Each answer leaves this long after its command came.
    void answerLate(std::chrono::milliseconds delay) { m_delay = delay; }
    // Each answer leaves a byte at a time, this far apart.
    void answerSlowly(std::chrono::milliseconds gap) { m_gap = gap; }
    // Commands are taken (and carried out) but never answered.
    void answerNever(bool never = true) { m_never = never; }
    // A connection that has not sent `line` for `limit` since it connected
    // or last sent it is closed, as an amplifier drops a silent controller.
    void dropSilent(const QByteArray& line, std::chrono::milliseconds limit);
    // How many connections it dropped for their silence.
    int droppedCount() const { return m_dropped; }

    // The command lines received, oldest first, without their CR LF.
    const QStringList& lines() const { return m_lines; }
    void clearLines() { m_lines.clear(); }
    int connectionCount() const { return m_peer.connectionCount(); }

private:
    void take(QTcpSocket& client, const QByteArray& chunk);
    QByteArray answerTo(const QByteArray& line);
    void send(QTcpSocket& client, QByteArray answer);

    void dropTheSilent();

    using Clock = std::chrono::steady_clock;
    QByteArray m_keepAliveLine;
    std::chrono::milliseconds m_silenceLimit{0};
    // When each connection last spoke its keep-alive line (or first spoke).
    std::map<QTcpSocket*, Clock::time_point> m_lastKept;
    QTimer m_silenceCheck;
    int m_dropped = 0;
    QByteArray m_buffer;
    QHash<QByteArray, QByteArray> m_values;
    QStringList m_lines;
    std::chrono::milliseconds m_delay{0};
    std::chrono::milliseconds m_gap{0};
    bool m_never = false;
    LocalTcpPeer m_peer;
};

} // namespace panel::test
