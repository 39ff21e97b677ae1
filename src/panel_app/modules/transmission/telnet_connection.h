#pragma once

#include "panel_app/modules/transmission/endpoint.h"
#include "panel_app/modules/transmission/link_read_budget.h"
#include "panel_app/modules/transmission/socket_exception.h"

#include <QList>
#include <QObject>
#include <QTcpSocket>

#include <functional>
#include <optional>

struct telnet_t;
union telnet_event_t;

namespace panel::detail {

// A Telnet connection over a QTcpSocket, the protocol handled by libtelnet:
// the server's WILL ECHO and WILL SGA are accepted, every other option is
// refused; what is left of the stream is data. A device that starts a
// compressed stream all the same (never agreed) has its connection closed
// before a byte of it is inflated. What it reads is bounded by a link's
// read budget (a connection over it too long is closed, reported as its
// end), and so is what it writes back: a device that reads none of the
// answers to its negotiation gets no more once maxUnsent wait unsent.
// Owners delete it with deleteLater(), never from inside its handlers.
class TelnetConnection : public QObject {
public:
    // Commands are lines and negotiation answers three bytes each: this
    // much unsent means the device reads nothing of what the panel writes.
    static constexpr qint64 maxUnsent = 64 * 1024;

    TelnetConnection();
    ~TelnetConnection() override;
    TelnetConnection(const TelnetConnection&) = delete;
    TelnetConnection& operator=(const TelnetConnection&) = delete;

    void open(const QString& host, quint16 port);

    // Data bytes, Telnet commands removed. Chunks that arrive before a
    // handler is set are kept and handed to it on the next turn of the loop.
    void setDataHandler(std::function<void(const QByteArray&)> handler);
    std::function<void(const SocketException&)> onError;
    std::function<void()> onClosed;       // the connection ended (after it was open)
    std::function<void()> onStateChanged; // connecting, connected, failed

    QAbstractSocket::SocketState state() const { return m_socket.state(); }
    std::optional<SocketException> lastError() const { return m_lastError; }
    std::optional<Endpoint> localEndpoint() const;

    // The text's UTF-8 bytes as data (IAC doubled, nothing else changed).
    void write(const QString& text);
    // Asks the device to log out and closes at once: servers that ignore
    // the request would otherwise hold every release for seconds.
    void terminate();
    void abort();

private:
    static void handleEvent(telnet_t* telnet, telnet_event_t* event, void* self);
    void readAvailable();
    void receiveProtocol(QByteArrayView bytes);
    // Ends the connection for what it read (reported as its end).
    void closeForReading();
    bool pauseWhileSpent();
    void sendRaw(const char* bytes, qint64 size);
    void deliverQueued();
    void dropHandlers();

    QTcpSocket m_socket;
    telnet_t* m_telnet = nullptr;
    QString m_host;
    quint16 m_port = 0;
    QByteArray m_received;                          // data events of the current read
    std::optional<SocketException> m_protocolError; // of the current read
    bool m_afterCr = false;                         // the last data byte was CR (a following NUL is dropped)
    bool m_lastWasIac = false;                      // the last byte handed to libtelnet was IAC
    bool m_compressionStarted = false;              // the device began a compressed stream
    bool m_wasOpen = false;
    LinkReadBudget m_readBudget;
    bool m_readResumeDue = false;
    qint64 m_unsentDropped = 0;
    std::optional<SocketException> m_lastError;
    std::function<void(const QByteArray&)> m_dataHandler;
    QList<QByteArray> m_queued;
};

} // namespace panel::detail
