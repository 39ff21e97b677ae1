#pragma once

#include <QCoroTask>
#include <QPointer>

namespace panel {

class HomeLogic;
class PanelRuntime;

// Connects the panel's end of discovery and transfer to the application:
// the home controller opens and reopens the discovery server, the server
// names the panel by the application's facts, and a stored configuration
// file makes the program reload.
namespace PanelTransferWiring {

// Gives `home` the discovery server, the server the application's facts
// and the upload client its reload of `runtime`; connects the reception
// (connectReception).
void connect(HomeLogic& home, PanelRuntime& runtime);

// Lets the discovery server's accept start the upload client's reception,
// and the reception's stored file send the server's file status. The
// instances of this moment; connecting again replaces the connections.
void connectReception();

// The reload after a received file is stored: the loading view, the
// runtime's links released, the configuration loaded anew (the assets are
// kept) and the home controller's start once more. Nothing without the
// runtime or the application state.
QCoro::Task<> reload(QPointer<PanelRuntime> runtime);

} // namespace PanelTransferWiring
} // namespace panel
