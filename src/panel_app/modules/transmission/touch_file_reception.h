#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

namespace panel {

class DescriptorReserve;

// One reception of an announced configuration file on the panel: a TCP
// server that takes connections from the announcer only, one at a time.
// Each connection starts afresh and gathers the file in memory (its size is
// bounded by the announcement). When exactly the announced size has arrived
// the file is checked and held for the report delay (the time the status
// waits anyway): a byte more in that time, in the last piece or a later
// one, spoils it. Only a file that passes both replaces the target, at once
// and whole, at the end of that time; the reception is then complete and
// waits for its owner to report and close it. More bytes, an early end, a
// file that fails the check or a write failure lose nothing: the target
// stays as it was and the server keeps listening for another try. A
// reception that receives nothing for the idle limit ends, and so does one
// that takes longer than its allowance as a whole (allowance()).
class TouchFileReception : public QObject {
    Q_OBJECT
public:
    // The slowest pace a reception may keep as a whole. A designer sends
    // over the local network at megabytes a second; a sender that keeps
    // within the idle limit with a byte now and then would otherwise hold
    // the transfer port, and the memory set aside for the file, as long as
    // it likes.
    static constexpr qint64 leastBytesPerSecond = 32 * 1024;

    // How long a reception of `size` bytes may last from its start: the
    // idle limit for the first connection, and the size at the least pace.
    static std::chrono::milliseconds allowance(qint64 size);

    // None when the received file may be stored, else why not.
    using Check = std::function<std::optional<QString>(const QByteArray& file)>;

    struct Request {
        QString target;
        qint64 size = 0;
        QHostAddress announcer;
        Check check;
        // Descriptors held for the server, its connection and the file; none
        // when the reception needs no reserve.
        DescriptorReserve* reserve = nullptr;
    };

    explicit TouchFileReception(Request request, QObject* parent = nullptr);
    ~TouchFileReception() override;

    // False, with the reason in `error`, when the server can't listen there.
    bool listen(const QHostAddress& address, quint16 port, QString* error);
    // Ends the server and any connection (a completed one is closed in
    // order); `stored` is not emitted afterwards.
    void close();

    bool isListening() const { return m_server.isListening(); }
    const Request& request() const { return m_request; }
    QHostAddress serverAddress() const { return m_server.serverAddress(); }
    quint16 serverPort() const { return m_server.serverPort(); }

Q_SIGNALS:
    // The whole file, checked and followed by nothing, now stands at the
    // target: the status is due.
    void stored();

private:
    struct Connection;

    void onNewConnection();
    void onAcceptError(QAbstractSocket::SocketError error);
    void onReadyRead();
    void onDisconnected();
    void hold();
    void onSettled();
    void complete();
    void fail(const QString& reason);
    void endConnection();
    void onIdle();
    void onOverdue();

    Request m_request;
    QTcpServer m_server;
    std::unique_ptr<Connection> m_connection;
    QTimer m_idle;
    // Runs out at the end of the allowance.
    QTimer m_deadline;
    // Runs while a file of the announced size is held, not yet stored.
    QTimer m_settle;
    // The latest connection or chunk: the idle limit counts from it.
    QElapsedTimer m_lastActivity;
    bool m_closed = false;
    bool m_held = false;
    bool m_complete = false;
    // The allowance ran out while a whole file was held: the reception ends
    // unless that file is stored.
    bool m_overdue = false;
};

} // namespace panel
