/*
 * Turns the settings of a device or a trigger into a TCP, Telnet or UDP client. Both entry points
 * fill one LinkSpec, and the protocol in it decides which class is built and which fields are
 * read. No connect is called here: the caller gets the client and opens it.
 */
#include "panel_app/views/home/runtime/links/link_clients.h"

#include "panel_app/domain/device/touch_device.h"
#include "panel_app/domain/trigger/trigger.h"
#include "panel_app/modules/transmission/tcp_client.h"
#include "panel_app/modules/transmission/telnet_client.h"
#include "panel_app/modules/transmission/udp_client.h"
#include "panel_app/utils/helper/ipv4_address.h"

#include <optional>

namespace panel {

namespace {

// What a client is made from, whoever asks for it.
struct LinkSpec {
    Endpoint endpoint;
    Protocol protocol = Protocol::tcp;
    QString username;
    QString password;
    TelnetLoginOptions telnet;
    // The local port a UDP client listens on; none: any.
    std::optional<int> listenPort;
};

std::shared_ptr<IClient> make(LinkSpec spec)
{
    switch (spec.protocol) {
    case Protocol::telnet:
        return std::make_shared<TelnetClient>(spec.endpoint, std::move(spec.password), std::move(spec.username), std::move(spec.telnet));
    case Protocol::tcp:
        return std::make_shared<TcpClient>(spec.endpoint);
    case Protocol::udp:
        return std::make_shared<UdpClient>(spec.endpoint, spec.listenPort);
    }
    // Reached when the protocol matches none of the cases; the caller then gets a null client.
    return nullptr;
}

} // namespace

Endpoint LinkClients::endpointOf(const QString& ip, int port)
{
    // Text without a plain form passes through unchanged, so a bad address is not rejected here.
    // DeviceLinks::leavesAlone builds its pause key from this result too.
    return Endpoint(Ipv4Address::plainForm(ip).value_or(ip), port);
}

std::shared_ptr<IClient> LinkClients::forDevice(const TouchDevice& device)
{
    return make({
        .endpoint = endpointOf(device.ip, device.port),
        .protocol = device.protocol,
        .username = device.username,
        .password = device.password,
        .telnet = {
            .deviceTelnetMode = device.telnetMode,
            .deviceTelnetEchoMode = device.telnetEchoMode,
            .successfulEcho = device.successfulEcho,
            .unSuccessfulEcho = device.unSuccessfulEcho,
            .telnetUserNameMap = device.telnetUserNameMap,
            .telnetPasswordMap = device.telnetPasswordMap,
        },
    });
}

std::shared_ptr<IClient> LinkClients::forTrigger(const Trigger& trigger)
{
    // The trigger's port serves twice: with port 5000 the endpoint's port is 5000 and a UDP client
    // also listens on local 5000.
    return make({
        .endpoint = endpointOf(trigger.ip, trigger.port),
        .protocol = trigger.protocol,
        .username = trigger.username,
        .password = trigger.password,
        .listenPort = trigger.port,
    });
}

} // namespace panel
