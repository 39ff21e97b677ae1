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
    m_silenceLimit = limit;
    // Looked at often enough that a drop comes at most a tenth late.
    m_silenceCheck.setInterval(std::max(limit / 10, std::chrono::milliseconds(1)));
    QObject::connect(&m_silenceCheck, &QTimer::timeout, [this] { dropTheSilent(); });
    m_silenceCheck.start();
}

void GearDevice::dropTheSilent()
{
    const QList<QTcpSocket*> open = m_peer.openClients();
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
        if (!m_keepAliveLine.isEmpty() && line == m_keepAliveLine)
            m_lastKept[&client] = Clock::now();
        // Carried out when it comes, whenever (and whether) it is answered.
        QByteArray answer = answerTo(line);
        if (!m_never)
            send(client, std::move(answer) + "\r\n");
    }
}

QByteArray GearDevice::answerTo(const QByteArray& line)
{
    const QList<QByteArray> words = line.split(' ');
    const QByteArray verb = words.value(0);
    if (verb == "SET" && words.size() == 3) {
        m_values.insert(words[1], words[2]);
        return "OK";
    }
    if (verb == "GET" && words.size() == 2)
        return words[1] + '=' + m_values.value(words[1]);
    if (verb == "CLR" && words.size() == 2) {
        m_values.remove(words[1]);
        return "OK";
    }
    return "ERR";
}

void GearDevice::send(QTcpSocket& client, QByteArray answer)
{
    QPointer<QTcpSocket> socket(&client);
    if (m_gap.count() == 0) {
        QTimer::singleShot(m_delay, &client, [socket, answer] {
            if (socket)
                socket->write(answer);
        });
        return;
    }
    for (qsizetype i = 0; i < answer.size(); ++i) {
        QTimer::singleShot(m_delay + m_gap * i, &client, [socket, byte = answer.mid(i, 1)] {
            if (socket)
                socket->write(byte);
        });
    }
}

} // namespace panel::test
