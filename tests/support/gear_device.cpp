/*
 * Plays a device that takes text commands ending in CR LF. take() cuts the incoming bytes into
 * lines and records them; a line then drops the connection, waits for answerHeld(), or is carried
 * out by gearAnswer() and answered by send() through timers. One buffer and one table of values
 * serve all connections.
 */
#include "support/gear_device.h"

#include <QPointer>
#include <QTimer>

namespace panel::test {

GearDevice::GearDevice()
    : m_peer([this](QTcpSocket& client, const QByteArray& chunk) { take(client, chunk); })
{
}

void GearDevice::dropSilent(const QByteArray& line, std::chrono::milliseconds limit)
{
    m_keepAliveLine = line;
    // A limit of 500 ms is checked every 50 ms; below 10 ms the division gives 0, and the interval
    // is held at 1 ms.
    m_silenceLimit = limit;
    // Looked at often enough that a drop comes at most a tenth late.
    m_silenceCheck.setInterval(std::max(limit / 10, std::chrono::milliseconds(1)));
    QObject::connect(&m_silenceCheck, &QTimer::timeout, [this] { dropTheSilent(); });
    m_silenceCheck.start();
}

void GearDevice::dropTheSilent()
{
    const QList<QTcpSocket*> open = m_peer.openClients();
    // Forgets closed sockets, so that a new one at the same address doesn't inherit an old time.
    std::erase_if(m_lastKept, [&open](const auto& entry) { return !open.contains(entry.first); });
    for (QTcpSocket* client : open) {
        const auto kept = m_lastKept.find(client);
        if (kept != m_lastKept.end() && Clock::now() - kept->second > m_silenceLimit) {
            m_lastKept.erase(kept);
            ++m_dropped;
            client->abort();
        }
    }
}

void GearDevice::take(QTcpSocket& client, const QByteArray& chunk)
{
    // A connection counts from its first bytes, which come as it connects.
    m_lastKept.try_emplace(&client, Clock::now());
    m_buffer += chunk;
    qsizetype end = 0;
    while ((end = m_buffer.indexOf("\r\n")) >= 0) {
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 2);
        m_lines << QString::fromUtf8(line);
        // Only this exact line renews the time; other commands don't.
        if (!m_keepAliveLine.isEmpty() && line == m_keepAliveLine)
            m_lastKept[&client] = Clock::now();
        // The drop line is recorded but not carried out, and what came after it is thrown away.
        if (!m_dropLine.isEmpty() && line == m_dropLine) {
            m_buffer.clear();
            if (m_refuseAfterDrop)
                m_peer.close();
            else
                client.abort();
            return;
        }
        // A held SET doesn't change the values until answerHeld() takes it.
        if (m_holding) {
            m_held.append({QPointer<QTcpSocket>(&client), line});
            continue;
        }
        // Carried out when it comes, whenever (and whether) it is answered.
        QByteArray answer = gearAnswer(m_values, line);
        if (!m_never)
            send(client, std::move(answer) + "\r\n");
        else if (m_closing)
            client.disconnectFromHost();
    }
}

// Takes the oldest held line. It is carried out even when its client has gone, but then the result
// is false.
bool GearDevice::answerHeld()
{
    if (m_held.isEmpty())
        return false;
    const auto [client, line] = m_held.takeFirst();
    QByteArray answer = gearAnswer(m_values, line);
    if (!client)
        return false;
    send(*client, std::move(answer) + "\r\n");
    return true;
}

void GearDevice::announce(const QByteArray& line)
{
    for (QTcpSocket* client : m_peer.openClients())
        client->write(line + "\r\n");
}

// "SET vol 5" gives "OK", and "GET vol" then "vol=5"; a key that isn't set gives "vol=". A value
// with a space in it makes four words and so "ERR".
QByteArray gearAnswer(QHash<QByteArray, QByteArray>& values, const QByteArray& line)
{
    const QList<QByteArray> words = line.split(' ');
    const QByteArray verb = words.value(0);
    if (verb == "SET" && words.size() == 3) {
        values.insert(words[1], words[2]);
        return "OK";
    }
    if (verb == "GET" && words.size() == 2)
        return words[1] + '=' + values.value(words[1]);
    if (verb == "CLR" && words.size() == 2) {
        values.remove(words[1]);
        return "OK";
    }
    return "ERR";
}

void GearDevice::send(QTcpSocket& client, QByteArray answer)
{
    QPointer<QTcpSocket> socket(&client);
    // Read now, so that a change during the delay doesn't affect this answer.
    const bool closing = m_closing;
    // Closed once the whole answer has been written.
    const auto close = [socket, closing] {
        if (socket && closing)
            socket->disconnectFromHost();
    };
    if (m_gap.count() == 0) {
        QTimer::singleShot(m_delay, &client, [socket, answer, close] {
            if (socket)
                socket->write(answer);
            close();
        });
        return;
    }
    // One timer for each byte: with a delay of 100 ms and a gap of 10, "OK" and its CR LF go out
    // at 100, 110, 120 and 130 ms.
    for (qsizetype i = 0; i < answer.size(); ++i) {
        const bool last = i + 1 == answer.size();
        QTimer::singleShot(m_delay + m_gap * i, &client, [socket, byte = answer.mid(i, 1), last, close] {
            if (socket)
                socket->write(byte);
            if (last)
                close();
        });
    }
}

} // namespace panel::test
