#pragma once

#include "panel_app/domain/json/json_fwd.h"
#include "panel_app/domain/trigger/trigger_device_command.h"
#include "panel_app/domain/value/protocol.h"

#include <QList>
#include <QString>

#include <optional>

namespace panel {

// What a trigger is built from.
struct TriggerOptions {
    std::optional<QString> uuid; // none: a new time-based UUID
    QString name;
    QString ip;
    int port = 0; // -1 with Telnet becomes 23
    QString command;
    Protocol protocol = Protocol::telnet;
    QString username;
    QString password;
    QList<TriggerDeviceCommand> deviceCommandList;
};

// A command the program waits for on its own link (a UDP port it binds, or a
// TCP or Telnet connection to `ip`), and the device steps it then runs in
// order. Triggers are compared by identity, not by value.
class Trigger {
public:
    using Options = TriggerOptions;

    explicit Trigger(Options options = {});

    QString uuid;
    QString name;
    QString ip;
    int port;
    QString command; // the text whose arrival sets the trigger off
    Protocol protocol;
    QString username; // Telnet login
    QString password;
    QList<TriggerDeviceCommand> deviceCommandList;

    // `ip`, ":" and `port`.
    QString address() const;
    // A dotted IPv4 address and a port from 0 to 65535.
    bool isValidAddress() const;

    Json toJson() const;
    // Missing or null keys: a new UUID, empty texts, port 0 (only an explicit
    // -1 becomes 23 for Telnet), Telnet, no steps. A wrong type or an unknown
    // name throws JsonReadError.
    static Trigger fromJson(const Json& json, const QString& context = {});
};

} // namespace panel
