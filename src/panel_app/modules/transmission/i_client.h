#pragma once

#include "panel_app/modules/transmission/connection_result.h"
#include "panel_app/modules/transmission/link_events.h"
#include "panel_app/modules/transmission/send_scope.h"
#include "panel_app/modules/transmission/transport_result.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace panel {

// Which of the sends waiting on a link goes first. What a person asked for
// just now goes before what the program sends by itself (status queries,
// keep-alives, the steps a trigger started): on a device that answers late
// or never, those can fill the link for minutes. But a background send
// waits behind presses for no more than its own reply limit, and then goes
// next: a stream of presses must not starve the keep-alive until the device
// drops the panel. Within each kind, sends keep the order they came in.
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
    // The hold of a button the send belongs to; none: its own.
    std::shared_ptr<SendScope> scope;
    // Whether the reply read so far (as text, every line of it) holds the
    // command's answer; none: any line does. A reply that does not is read
    // on past its line end, until a line that does comes or the reply ends
    // at its quiet pause: a line the device sent unasked (a route change it
    // announces) stays with the reply it landed in, instead of ending it and
    // leaving the answer to the next command on the link. TCP and UDP; a
    // console's reply ends at its prompt.
    std::function<bool(const QString& reply)> answers;
};

// What all device clients offer. Clients never throw from connect or send:
// every failure is a result with a status. One client serialises its own
// operations: a second connect or send waits until the first has finished.
class IClient {
public:
    virtual ~IClient() = default;

    virtual QCoro::Task<ConnectionResult> connect() = 0;
    // `hex`: the command is hexadecimal byte notation ("01 02 0D").
    virtual QCoro::Task<TransportResult> send(const QString& command, bool hex, SendOptions options = {}) = 0;
    virtual QCoro::Task<> disconnect() = 0;
    virtual bool isConnected() const = 0;
    // True once the link is ready for commands: at once for a link without
    // a login; a link that logs in waits for it, false when the link ends or
    // the limit (none: the default of the links) passes first.
    virtual QCoro::Task<bool> waitLogin(std::optional<std::chrono::milliseconds> timeout = std::nullopt) = 0;

    // What the link tells its listeners; any number of parts may connect.
    LinkEvents& events() { return m_events; }

private:
    LinkEvents m_events;
};

// The sub-interfaces of the class tree; the events and the login wait are
// declared on IClient so that holders of any client reach them.
class ITcpClient : public IClient {};
class IUdpClient : public IClient {};
class ITelnetClient : public ITcpClient {};

} // namespace panel
