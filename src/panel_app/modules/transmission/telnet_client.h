#pragma once

#include "panel_app/domain/ordered_map.h"
#include "panel_app/domain/value/device_telnet_echo_mode.h"
#include "panel_app/domain/value/device_telnet_mode.h"
#include "panel_app/modules/transmission/endpoint.h"
#include "panel_app/modules/transmission/i_client.h"

#include <memory>

namespace panel {

namespace detail {
class TelnetLink;
}

// How a Telnet device logs in (from its device record).
struct TelnetLoginOptions {
    DeviceTelnetMode deviceTelnetMode = DeviceTelnetMode::normal;
    DeviceTelnetEchoMode deviceTelnetEchoMode = DeviceTelnetEchoMode::accept;
    // Custom mode: text whose appearance means the login succeeded, or failed.
    QString successfulEcho;
    QString unSuccessfulEcho;
    // Custom mode: prompt text → answer, tried in this order, user names first.
    OrderedMap<QString> telnetUserNameMap;
    OrderedMap<QString> telnetPasswordMap;
};

// A Telnet link to a device: logs in by reading the device's output (the
// built-in dialogue or the device's own maps), learns its shell prompt, then
// sends each command as a line and collects the output up to the prompt.
// Commands are always text: the hex flag of send is ignored.
class TelnetClient : public ITelnetClient {
public:
    TelnetClient(Endpoint endpoint, QString password, QString userName, TelnetLoginOptions options = {});
    ~TelnetClient() override;
    TelnetClient(const TelnetClient&) = delete;
    TelnetClient& operator=(const TelnetClient&) = delete;

    const Endpoint& endpoint() const;

    QCoro::Task<ConnectionResult> connect() override;
    QCoro::Task<TransportResult> send(const QString& command, bool hex, SendOptions options = {}) override;
    QCoro::Task<> disconnect() override;
    bool isConnected() const override;

    // True once connected and logged in; false when the link ends or the
    // limit (none: 10 s) passes first.
    QCoro::Task<bool> waitLogin(std::optional<std::chrono::milliseconds> timeout = std::nullopt) override;
    bool isLoggedIn() const;
    // The learned prompt; empty until known.
    QString prompt() const;

private:
    std::shared_ptr<detail::TelnetLink> m_link;
};

} // namespace panel
