#pragma once

#include "support/local_peers.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QPointer>
#include <QStringList>

#include <QTimer>

#include <chrono>
#include <map>

namespace panel::test {

// What a matrix switcher, a display or a DSP answers to a command line
// (without its CR LF), carried out on its `values`:
//   "SET <key> <value>"  routes (or sets) <key> to <value>, answers "OK";
//   "GET <key>"          answers "<key>=<value>" ("<key>=" when unset);
//   "CLR <key>"          unroutes <key>, answers "OK";
//   any other line       answers "ERR".
QByteArray gearAnswer(QHash<QByteArray, QByteArray>& values, const QByteArray& line);

// A TCP device stand-in that answers the way matrix switchers, displays and
// cameras do (gearAnswer). Every command is a line ending in CR LF, and
// every answer ends in CR LF too. Its routes also change from outside (its
// front panel, another controller), it can announce such a change unasked,
// answer late, slowly, only when the test lets it, or not at all, and close
// the connection after each answer as many projectors and switchers do.
// Like an amplifier, it can drop a controller that has not sent its
// keep-alive line for a while.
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
    // The connection is closed after each answer has been written (and,
    // with answerNever, right after each command).
    void closeAfterEachAnswer(bool closing = true) { m_closing = closing; }
    // Commands are taken but carried out and answered only by answerHeld(),
    // one at a time in the order they came: a device that does the work
    // when it answers, whose answer the test times.
    void holdAnswers(bool holding = true) { m_holding = holding; }
    // Carries out the oldest held command and answers it; false when none
    // is held (or its connection has gone).
    bool answerHeld();
    qsizetype heldCount() const { return m_held.size(); }
    // A line the device sends unasked (a route change it announces, a
    // second reply line) to every open connection, with its CR LF.
    void announce(const QByteArray& line);
    // A connection that has not sent `line` for `limit` since it connected
    // or last sent it is closed, as an amplifier drops a silent controller.
    void dropSilent(const QByteArray& line, std::chrono::milliseconds limit);
    // How many connections it dropped for their silence.
    int droppedCount() const { return m_dropped; }
    // A connection that sends `line` is closed at once, the line neither
    // carried out nor answered, as a switcher that chokes on a command
    // resets its link. It takes connections again at once, or, with
    // `refuseAfter`, no more.
    void dropOn(const QByteArray& line, bool refuseAfter = false)
    {
        m_dropLine = line;
        m_refuseAfterDrop = refuseAfter;
    }

    // The command lines received, oldest first, without their CR LF.
    const QStringList& lines() const { return m_lines; }
    void clearLines() { m_lines.clear(); }
    int connectionCount() const { return m_peer.connectionCount(); }

private:
    void take(QTcpSocket& client, const QByteArray& chunk);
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
    QByteArray m_dropLine;
    bool m_refuseAfterDrop = false;
    QHash<QByteArray, QByteArray> m_values;
    QStringList m_lines;
    std::chrono::milliseconds m_delay{0};
    std::chrono::milliseconds m_gap{0};
    bool m_never = false;
    bool m_closing = false;
    bool m_holding = false;
    QList<QPair<QPointer<QTcpSocket>, QByteArray>> m_held;
    LocalTcpPeer m_peer;
};

} // namespace panel::test
