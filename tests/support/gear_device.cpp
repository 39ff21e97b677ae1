#include "support/gear_device.h"

#include <QPointer>
#include <QTimer>

namespace panel::test {

GearDevice::GearDevice()
    : m_peer([this](QTcpSocket& client, const QByteArray& chunk) { take(client, chunk); })
{
}

void GearDevice::take(QTcpSocket& client, const QByteArray& chunk)
{
    m_buffer += chunk;
    qsizetype end = 0;
    while ((end = m_buffer.indexOf("\r\n")) >= 0) {
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 2);
        m_lines << QString::fromUtf8(line);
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
