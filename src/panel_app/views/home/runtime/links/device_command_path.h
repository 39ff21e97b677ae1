#pragma once

#include "panel_app/domain/device/touch_device.h"
#include "panel_app/views/home/runtime/links/device_client_pool.h"
#include "panel_app/views/home/runtime/links/link_opening.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace panel {

// What a device command came to. A failed command has shown its toast; a
// command that was sent may still have no reply (a Telnet device in echo
// mode, a send that did not wait).
struct CommandOutcome {
    std::optional<QString> reply;
    bool failed = false;
    // Failed because its button's hold ended first (left unsent, or no
    // longer waited for): nothing went wrong, nothing is shown, and the
    // button's sequence ends without a word.
    bool withdrawn = false;
};

// A matrix device answered a command whose reply was waited for with
// nothing. It ends the operation that sent the command: only the error
// guard of detached tasks catches it, so no handler mistakes it for a
// failed command.
class MatrixResponseEmptyError : public std::runtime_error {
public:
    explicit MatrixResponseEmptyError(const QString& tag);
};

struct DeviceCommandRequest {
    // "[#…(…)]", the start of every log line of the command.
    QString tag;
    // The device as the command found it (a record nobody changes, shared
    // with the pool's key); none: no such device.
    std::shared_ptr<const TouchDevice> device;
    QString command;
    bool waitResponse = true;
    // A trigger's step: the client keeps its callbacks, a connected client
    // is not asked for its login again, and the step's delay comes between
    // the connection and the send.
    bool triggerStep = false;
    std::chrono::milliseconds delayBeforeSend{0};
    // Background: a status query, a keep-alive, a trigger's step, which give
    // way on the device's link to what a press sends.
    SendPriority priority = SendPriority::interactive;
    // The hold of a button the command belongs to (its press, its repeats);
    // none: its own.
    std::shared_ptr<SendScope> scope;
    // Whether a reply holds the command's answer (SendOptions::answers).
    std::function<bool(const QString& reply)> answers;
};

namespace DeviceCommandPath {
// One command to one device through its pooled client: connect, log in,
// send with the reply limit. Every failure is logged and shown through
// `notify`, and removes the client from the pool when it could not connect
// or log in. Throws MatrixResponseEmptyError for the matrix rule.
QCoro::Task<CommandOutcome> send(std::shared_ptr<DeviceClientPool> pool, DeviceCommandRequest request, ExceptionNotifier notify);
} // namespace DeviceCommandPath

} // namespace panel
