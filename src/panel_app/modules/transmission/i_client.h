#pragma once

#include "panel_app/modules/transmission/connection_result.h"
#include "panel_app/modules/transmission/link_error.h"
#include "panel_app/modules/transmission/transport_result.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace panel {

// Which of the sends waiting on a link goes first. What a person asked for
// just now never waits behind what the program sends by itself (status
// queries, keep-alives, the steps a trigger started): on a device that
// answers late or never, those can fill the link for minutes. Within each
// kind, sends keep the order they came in.
enum class SendPriority {
    interactive,
    background,
};

struct SendOptions {
    // Limit of the reply; none: the default of the links (10 s).
    std::optional<std::chrono::milliseconds> timeout;
    // Drop the device's echo of the command and the blanks around the reply.
    bool trimResponse = false;
    // False: the result comes as soon as the command is written.
    bool waitResponse = true;
    SendPriority priority = SendPriority::interactive;
};

// What all device clients offer. Clients never throw from connect or send:
// every failure is a result with a status. One client serialises its own
// operations: a second connect or send waits until the first has finished.
class IClient {
public:
    using DisconnectedCallback = std::function<void()>;
    using SocketErrorCallback = std::function<void(const LinkError& error)>;
    using TextCallback = std::function<void(const QString& text)>;

    virtual ~IClient() = default;

    virtual QCoro::Task<ConnectionResult> connect() = 0;
    // `hex`: the command is hexadecimal byte notation ("01 02 0D").
    virtual QCoro::Task<TransportResult> send(const QString& command, bool hex, SendOptions options = {}) = 0;
    virtual QCoro::Task<> disconnect() = 0;
    virtual bool isConnected() const = 0;

    // The callback slots; each may be set again at any time, the latest wins.
    // The link has ended (by disconnect or because the socket closed).
    virtual void setOnDisconnected(DisconnectedCallback callback) = 0;
    // The socket reported an error, or a Telnet login was refused.
    virtual void setOnSocketError(SocketErrorCallback callback) = 0;
    // The text written by send, terminator included.
    virtual void setOnSent(TextCallback callback) = 0;
    // Each received chunk, whether or not a send is waiting.
    virtual void setOnReceived(TextCallback callback) = 0;
};

// The sub-interfaces of the class tree; the callback slots are declared on
// IClient so that holders of any client can set them.
class ITcpClient : public IClient {};
class IUdpClient : public IClient {};
class ITelnetClient : public ITcpClient {};

} // namespace panel
