#include "panel_app/app/root/panel_transfer_wiring.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/app/root/app_loading.h"
#include "panel_app/modules/transmission/tcp_up_load_client.h"
#include "panel_app/modules/transmission/udp_search_server.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/views/home/home_logic.h"
#include "panel_app/views/home/runtime/panel_runtime.h"

#include <QPointer>

#include <chrono>

namespace panel::PanelTransferWiring {

void connect(HomeLogic& home, PanelRuntime& runtime)
{
    home.setDiscoveryServer({
        .open = [] { UdpSearchServer::getInstance().openBroadcastSocketServer(); },
        .close = [] { UdpSearchServer::getInstance().closeBroadcastSocket(); },
    });
    UdpSearchServer::setIdentity([]() -> std::optional<UdpSearchServer::Identity> {
        const AppLogic* state = StateContainer::instance().find<AppLogic>();
        if (!state)
            return std::nullopt;
        return UdpSearchServer::Identity{state->appInfo().appName, state->appInfo().version};
    });
    TcpUpLoadClient::getInstance().setReload([reloaded = QPointer<PanelRuntime>(&runtime)] { return reload(reloaded); });
    connectReception();
}

namespace {

// The announcer sends its file as soon as it hears that it is accepted: it
// hears so once the reception's server listens, or could not start.
QCoro::Task<> receive(QPointer<UdpSearchServer> server, QPointer<TcpUpLoadClient> transfer, QString target, QString sizeText, QString announcer)
{
    const auto acceptedAt = std::chrono::steady_clock::now();
    if (transfer) {
        QCoro::Task<> receiving = transfer->receiveTouchFile(std::move(target), std::move(sizeText), announcer);
        co_await std::move(receiving);
    }
    if (server)
        server->reportAccepted(announcer, acceptedAt);
}

} // namespace

void connectReception()
{
    UdpSearchServer& server = UdpSearchServer::getInstance();
    TcpUpLoadClient& transfer = TcpUpLoadClient::getInstance();
    QObject::disconnect(&server, &UdpSearchServer::fileAccepted, &transfer, nullptr);
    QObject::disconnect(&transfer, &TcpUpLoadClient::fileStored, &server, nullptr);
    QObject::connect(&server, &UdpSearchServer::fileAccepted, &transfer,
        [&server, &transfer](const QString& target, const QString& sizeText, const QString& announcer) {
            detach(receive(&server, &transfer, target, sizeText, announcer));
        });
    QObject::connect(&transfer, &TcpUpLoadClient::fileStored, &server, &UdpSearchServer::reportFileStored);
}

QCoro::Task<> reload(QPointer<PanelRuntime> runtime)
{
    QPointer<AppLogic> state = StateContainer::instance().find<AppLogic>();
    if (!runtime || !state)
        co_return;
    state->setLoadingStatus();
    // The routes as they are now, not as the last exit left them, are what
    // the new configuration's buttons take up by their ids: an upload never
    // changes what is routed.
    state->saveSourceAndSinkButtonMap();
    QCoro::Task<> releasing = runtime->releaseAll();
    co_await std::move(releasing);
    if (!state || !runtime)
        co_return;
    QCoro::Task<> loading = loadApplication(false);
    co_await std::move(loading);
}

} // namespace panel::PanelTransferWiring
