#pragma once

#include <QCoroTask>
#include <QString>

namespace panel {

// The panel's own Ethernet address as its native services report it: what
// it tells designers and where it receives files. Empty off the panel, when
// the device has no address, and when the device's answer fails (logged).
QCoro::Task<QString> panelEthernetAddress();

} // namespace panel
