#pragma once

#include "support/local_peers.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <chrono>

namespace panel::test {

// A TCP device stand-in that answers the way matrix switchers, displays and
// cameras do. Every command is a line ending in CR LF, and every answer ends
// in CR LF too:
//   "SET <key> <value>"  routes (or sets) <key> to <value>, answers "OK";
//   "GET <key>"          answers "<key>=<value>" ("<key>=" when unset);
//   "CLR <key>"          unroutes <key>, answers "OK";
//   any other line       answers "ERR".
// Its routes also change from outside (its front panel, another
// controller), and it can answer late, slowly, or not at all.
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

    // The command lines received, oldest first, without their CR LF.
    const QStringList& lines() const { return m_lines; }
    void clearLines() { m_lines.clear(); }
    int connectionCount() const { return m_peer.connectionCount(); }

private:
    void take(QTcpSocket& client, const QByteArray& chunk);
    QByteArray answerTo(const QByteArray& line);
    void send(QTcpSocket& client, QByteArray answer);

    QByteArray m_buffer;
    QHash<QByteArray, QByteArray> m_values;
    QStringList m_lines;
    std::chrono::milliseconds m_delay{0};
    std::chrono::milliseconds m_gap{0};
    bool m_never = false;
    LocalTcpPeer m_peer;
};

} // namespace panel::test
