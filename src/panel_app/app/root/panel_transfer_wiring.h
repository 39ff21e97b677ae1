#pragma once

#include <QCoroTask>

namespace panel {

class HomeLogic;

// Connects the panel's end of discovery and transfer to the application:
// the home controller opens and reopens the discovery server, the server
// names the panel by the application's facts, and a stored configuration
// file makes the program reload.
namespace PanelTransferWiring {

// Gives `home` the discovery server, the server the application's facts
// and the upload client its reload.
void connect(HomeLogic& home);

// The reload after a received file is stored: the loading view, the device
// clients released, the configuration loaded anew (the assets are kept) and
// the home controller's start once more. Nothing when either controller is
// missing.
QCoro::Task<> reload();

} // namespace PanelTransferWiring
} // namespace panel
