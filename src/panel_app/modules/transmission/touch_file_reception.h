#pragma once

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>

#include <memory>

class QSaveFile;
class QTcpSocket;

namespace panel {

// One reception of an announced configuration file on the panel: a TCP
// server that takes connections from the announcer only, one at a time.
// Each connection starts afresh and writes to a temporary file beside the
// target; the target is replaced only when the announcer has sent exactly
// the announced size and closed the connection. More bytes, fewer bytes or
// a write failure lose nothing: the target stays as it was and the server
// keeps listening for another try.
class TouchFileReception : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString target;
        qint64 size = 0;
        QHostAddress announcer;
    };

    explicit TouchFileReception(Request request, QObject* parent = nullptr);
    ~TouchFileReception() override;

    // False, with the reason in `error`, when the server can't listen there.
    bool listen(const QHostAddress& address, quint16 port, QString* error);
    // Ends the server and any connection; `stored` is not emitted afterwards.
    void close();

    bool isListening() const { return m_server.isListening(); }
    const Request& request() const { return m_request; }
    QHostAddress serverAddress() const { return m_server.serverAddress(); }
    quint16 serverPort() const { return m_server.serverPort(); }

Q_SIGNALS:
    // The whole file now stands at the target.
    void stored();

private:
    struct Connection;

    void onNewConnection();
    void onReadyRead();
    void onDisconnected();
    void fail(const QString& reason);
    void endConnection();

    Request m_request;
    QTcpServer m_server;
    std::unique_ptr<Connection> m_connection;
    bool m_closed = false;
};

} // namespace panel
