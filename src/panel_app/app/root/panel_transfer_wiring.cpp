#include "panel_app/app/root/panel_transfer_wiring.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/modules/transmission/tcp_up_load_client.h"
#include "panel_app/modules/transmission/udp_search_server.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/views/home/home_logic.h"

#include <QPointer>

namespace panel::PanelTransferWiring {

void connect(HomeLogic& home)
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
    TcpUpLoadClient::getInstance().setReload(&reload);
}

QCoro::Task<> reload()
{
    QPointer<HomeLogic> home = StateContainer::instance().find<HomeLogic>();
    QPointer<AppLogic> state = StateContainer::instance().find<AppLogic>();
    if (!home || !state)
        co_return;
    state->setLoadingStatus();
    // The routes as they are now, not as the last exit left them, are what
    // the new configuration's buttons take up by their ids: an upload never
    // changes what is routed.
    state->saveSourceAndSinkButtonMap();
    QCoro::Task<> releasing = home->releaseAllResource();
    co_await std::move(releasing);
    if (!state || !home)
        co_return;
    QCoro::Task<> loading = state->load(false);
    co_await std::move(loading);
    if (!home)
        co_return;
    QCoro::Task<> starting = home->onAppLoaded();
    co_await std::move(starting);
}

} // namespace panel::PanelTransferWiring
