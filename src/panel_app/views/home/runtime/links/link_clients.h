#pragma once

#include "panel_app/modules/transmission/endpoint.h"
#include "panel_app/modules/transmission/i_client.h"

#include <memory>

namespace panel {

class TouchDevice;
class Trigger;

// The one place a link is made for a protocol: a device's link, the link of
// a trigger, and the command tester's link of a device being edited.
namespace LinkClients {
// A client for the device by its protocol, from the plain form of its
// address. The address must be valid.
std::shared_ptr<IClient> forDevice(const TouchDevice& device);
// A client for the trigger's own link: a UDP trigger listens on its own port.
std::shared_ptr<IClient> forTrigger(const Trigger& trigger);
// The endpoint of an address and port, the address in its plain form.
Endpoint endpointOf(const QString& ip, int port);
} // namespace LinkClients

} // namespace panel
