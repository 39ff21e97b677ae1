#pragma once

#include "panel_app/domain/device/i_touch_device.h"
#include "panel_app/domain/json/json_fwd.h"
#include "panel_app/domain/ordered_map.h"
#include "panel_app/domain/value/command_format.h"
#include "panel_app/domain/value/device_category.h"
#include "panel_app/domain/value/device_telnet_echo_mode.h"
#include "panel_app/domain/value/device_telnet_mode.h"
#include "panel_app/domain/value/protocol.h"

#include <QString>

#include <optional>

namespace panel {

// What a new device is built from; everything left out takes its default.
struct TouchDeviceOptions {
    QString name;
    std::optional<QString> uuid; // none: a new time-based UUID
    DeviceCategory category = DeviceCategory::other;
    QString ip;
    int port = -1; // -1 with Telnet becomes 23
    Protocol protocol = Protocol::telnet;
    CommandFormat commandFormat = CommandFormat::ascii;
    OrderedMap<QString> presetCommands;
    QString username;
    QString password;
    int survivalInterval = 5;
    QString activateCommands;
    DeviceTelnetMode telnetMode = DeviceTelnetMode::normal;
    DeviceTelnetEchoMode telnetEchoMode = DeviceTelnetEchoMode::accept;
    QString unSuccessfulEcho;
    QString successfulEcho;
    OrderedMap<QString> telnetUserNameMap;
    OrderedMap<QString> telnetPasswordMap;
};

// A controlled device: how to reach it, how its commands are written, its
// named preset commands, its Telnet login and its keep-alive command. Every
// field may change after construction (editors copy their fields into the
// existing record so that references by UUID stay valid).
class TouchDevice final : public ITouchDevice {
public:
    using Options = TouchDeviceOptions;

    explicit TouchDevice(Options options = {});

    QString name;
    QString uuid;
    DeviceCategory category;
    QString ip;
    int port;
    Protocol protocol;
    CommandFormat commandFormat;
    OrderedMap<QString> presetCommands; // command name to command text
    QString username;
    QString password;
    int survivalInterval;     // seconds between keep-alive commands
    QString activateCommands; // the keep-alive command; empty or blank for none
    DeviceTelnetMode telnetMode;
    DeviceTelnetEchoMode telnetEchoMode;
    QString unSuccessfulEcho;
    QString successfulEcho;
    OrderedMap<QString> telnetUserNameMap; // prompt to reply, tried first
    OrderedMap<QString> telnetPasswordMap; // prompt to reply, tried second

    // A dotted IPv4 address and a port from 0 to 65535: the test every caller
    // makes before opening a link.
    bool isValidAddress() const;

    // Equal in every field but `uuid`, which is new.
    TouchDevice copy() const;

    Json toJson() const;
    // Missing or null keys keep their defaults; a wrong type or an unknown
    // name throws JsonReadError. `context` names the object in errors.
    static TouchDevice fromJson(const Json& json, const QString& context = {});

    // All eighteen fields; the three maps by content, whatever their order.
    friend bool operator==(const TouchDevice& a, const TouchDevice& b);

protected:
    QString addressIp() const override { return ip; }
    int addressPort() const override { return port; }
};

} // namespace panel
