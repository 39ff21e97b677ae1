#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>

namespace panel::bench {

// A device on 127.0.0.1 that answers each line with "OK" and CR LF, after
// `delay`; or, when it does not `answer`, accepts and never answers.
class LineDevice : public QObject {
public:
    explicit LineDevice(std::chrono::milliseconds delay = std::chrono::milliseconds(0), bool answer = true)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this, delay, answer] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, delay, answer] {
                    const QByteArray bytes = socket->readAll();
                    received += bytes.size();
                    const qsizetype count = bytes.count("\r\n");
                    lines += count;
                    if (keepBytes)
                        kept += bytes;
                    for (qsizetype i = 0; answer && i < count; ++i) {
                        if (delay == std::chrono::milliseconds(0))
                            socket->write("OK\r\n");
                        else
                            QTimer::singleShot(delay, socket, [socket] { socket->write("OK\r\n"); });
                    }
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    qint64 received = 0;
    qint64 lines = 0;
    // What came, when asked to keep it.
    bool keepBytes = false;
    QByteArray kept;

private:
    QTcpServer m_server;
};

} // namespace panel::bench
