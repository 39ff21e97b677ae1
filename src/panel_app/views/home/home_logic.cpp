#include "panel_app/views/home/home_logic.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/domain/button/i_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/domain/trigger/trigger.h"
#include "panel_app/modules/transmission/tcp_client.h"
#include "panel_app/modules/transmission/telnet_client.h"
#include "panel_app/modules/transmission/udp_client.h"
#include "panel_app/modules/upgrade/app_upgrade.h"
#include "panel_app/platform/precise_sleep.h"
#include "panel_app/plugin/native_plugin.h"
#include "panel_app/platform/detach.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/platform/timings.h"
#include "panel_app/platform/ui/toasts.h"
#include "panel_app/utils/extensions/string_extension.h"
#include "panel_app/utils/helper/ipv4_address.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/home/button_log_text.h"
#include "panel_app/views/home/button_runtime.h"
#include "panel_app/utils/logger/outside_text.h"

#include <QCoroTimer>
#include <QTimer>

namespace panel {

namespace {

AppLogic* appState()
{
    return StateContainer::instance().find<AppLogic>();
}

bool isEditable()
{
    const AppLogic* state = appState();
    return state && state->editable();
}

std::shared_ptr<TouchConfig> openConfig()
{
    const AppLogic* state = appState();
    return state ? state->config() : nullptr;
}

QString quoted(const QString& text)
{
    return QLatin1Char('`') + text + QLatin1Char('`');
}

QCoro::Task<> disconnectAll(QList<std::shared_ptr<IClient>> clients)
{
    for (const std::shared_ptr<IClient>& client : clients) {
        QCoro::Task<> disconnecting = client->disconnect();
        co_await std::move(disconnecting);
    }
}

// A device that can't say counts as one without an address.
QCoro::Task<std::optional<QVariantMap>> askNativeEthernetInfo()
{
    try {
        QCoro::Task<std::optional<QVariant>> asking = NativePlugin::apply(PluginMethod::getEthernetInfo);
        const std::optional<QVariant> answer = co_await std::move(asking);
        if (answer && answer->typeId() == QMetaType::QVariantMap)
            co_return answer->toMap();
    } catch (const std::exception& error) {
        reportCurrentException();
        Log::warning(QStringLiteral("Cannot read the Ethernet information."), {.error = QString::fromUtf8(error.what())});
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<ApkInfo>> findNewestPackage(QString packageName, int buildNumber)
{
    QCoro::Task<QStringList> listing = AppUpgrade::findApks();
    QStringList files = co_await std::move(listing);
    QCoro::Task<std::optional<ApkInfo>> choosing = AppUpgrade::getNewestAvailableApk(std::move(files), std::move(packageName), buildNumber);
    co_return co_await std::move(choosing);
}

QCoro::Task<> upgradeTo(ApkInfo package)
{
    QCoro::Task<bool> upgrading = AppUpgrade::upgrade(std::move(package));
    co_await std::move(upgrading);
}

QCoro::Task<> disconnectOne(std::shared_ptr<IClient> client)
{
    QCoro::Task<> disconnecting = client->disconnect();
    co_await std::move(disconnecting);
}

std::unique_ptr<QTimer> periodicTimer(std::chrono::milliseconds interval, QObject* context, std::function<void()> onTick)
{
    auto timer = std::make_unique<QTimer>();
    // The periods are whole seconds: a coarse timer would fire up to 5 % early.
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(interval);
    QObject::connect(timer.get(), &QTimer::timeout, context, std::move(onTick));
    timer->start();
    return timer;
}

// The endpoint of a trigger's own link, from the plain form of its address.
Endpoint triggerEndpoint(const Trigger& trigger)
{
    return Endpoint(Ipv4Address::plainForm(trigger.ip).value_or(trigger.ip), trigger.port);
}

std::shared_ptr<IClient> makeTriggerClient(const Trigger& trigger)
{
    const Endpoint endpoint = triggerEndpoint(trigger);
    switch (trigger.protocol) {
    case Protocol::telnet:
        return std::make_shared<TelnetClient>(endpoint, trigger.password, trigger.username);
    case Protocol::tcp:
        return std::make_shared<TcpClient>(endpoint);
    case Protocol::udp:
        // Listens on the trigger's own port.
        return std::make_shared<UdpClient>(endpoint, trigger.port);
    }
    return nullptr;
}

QCoro::Task<CommandOutcome> responseTriggerDevice(QPointer<HomeLogic> home, QString deviceUuid, QString command, int delaySeconds)
{
    const std::shared_ptr<TouchConfig> config = openConfig();
    const TouchDevice* device = config ? config->devices.find(deviceUuid) : nullptr;
    DeviceCommandRequest request{
        .tag = QStringLiteral("[#responseTriggerDevice | %1)]").arg(device ? device->name : QString()),
        .device = device ? std::optional<TouchDevice>(*device) : std::nullopt,
        .command = std::move(command),
        .waitResponse = true,
        .triggerStep = true,
        .delayBeforeSend = Timings::current().recordSecond * std::max(0, delaySeconds),
    };
    QCoro::Task<CommandOutcome> sending = DeviceCommandPath::send(home->deviceClients(), std::move(request), &HomeLogic::notifyException);
    co_return co_await std::move(sending);
}

// The steps of one receipt of a trigger's command, one after the other.
QCoro::Task<> runTriggerSteps(QPointer<HomeLogic> home, std::shared_ptr<Trigger> trigger, std::shared_ptr<TouchConfig> config)
{
    const QList<TriggerDeviceCommand> steps = trigger->deviceCommandList;
    for (const TriggerDeviceCommand& step : steps) {
        if (!home || openConfig() != config)
            co_return;
        QCoro::Task<CommandOutcome> sending = responseTriggerDevice(home, step.device, step.command, step.delayTime);
        co_await std::move(sending);
    }
}

QCoro::Task<> responseTrigger(QPointer<HomeLogic> home, std::shared_ptr<Trigger> trigger)
{
    const QString tag = QStringLiteral("[#%1(%2 | %3)]").arg(enumName(trigger->protocol), trigger->address(), trigger->name);
    if (!trigger->isValidAddress()) {
        Log::error(QStringLiteral("%1 Invalid address: %2:%3.").arg(tag, trigger->ip).arg(trigger->port));
        HomeLogic::notifyException(QStringLiteral("Can't send message to target device, the address is empty or invalid."));
        co_return;
    }
    const std::shared_ptr<TriggerClientPool> pool = home->triggerClients();
    const QString endpoint = triggerEndpoint(*trigger).toString();
    const TriggerLinkSettings settings = TriggerLinkSettings::of(*trigger);

    std::shared_ptr<IClient> client;
    if (const std::optional<TriggerClientPool::Entry> entry = pool->find(trigger->uuid)) {
        client = entry->client;
        if (entry->settings != settings) {
            // The trigger was edited: its old link goes first, so a UDP port
            // is free again before the new client binds it.
            pool->removeIfSame(trigger->uuid, client.get());
            QCoro::Task<> closing = disconnectOne(client);
            co_await std::move(closing);
            client.reset();
            if (!home)
                co_return;
        }
    }
    if (!client) {
        Log::info(QStringLiteral("%1 client is null %2").arg(tag, quoted(endpoint)));
        client = makeTriggerClient(*trigger);
        pool->put(trigger->uuid, settings, client);
    }

    // The handler reads the trigger by its UUID in the configuration open
    // when the text arrives, so a trigger that left it does nothing.
    const QString uuid = trigger->uuid;
    client->setOnReceived([home, uuid](const QString& text) {
        Log::info(QStringLiteral("responseTrigger onReceived----: ") + quoted(StringExtension::escape(OutsideText::capped(text))));
        const std::shared_ptr<TouchConfig> config = openConfig();
        const std::shared_ptr<Trigger>* current = config ? config->triggers.find(uuid) : nullptr;
        if (!home || !current || !*current || text != (*current)->command)
            return;
        detach(runTriggerSteps(home, *current, config));
    });

    if (client->isConnected())
        co_return;
    Log::info(QStringLiteral("%1 Connecting to %2...").arg(tag, quoted(endpoint)));
    QCoro::Task<ConnectionResult> connecting = client->connect();
    const ConnectionResult connection = co_await std::move(connecting);
    if (!connection.isOk()) {
        pool->removeIfSame(uuid, client.get());
        Log::error(QStringLiteral("%1 Failed to connect to %2.").arg(tag, quoted(endpoint)),
            {.error = connection.message.value_or(connection.toString()), .stackTrace = connection.stackTrace});
        HomeLogic::notifyException(QStringLiteral("Failed to connect to ") + endpoint);
        co_return;
    }
    Log::info(QStringLiteral("%1 Connected to %2.").arg(tag, quoted(endpoint)));
    if (auto* telnet = dynamic_cast<TelnetClient*>(client.get())) {
        QCoro::Task<bool> login = telnet->waitLogin();
        if (!co_await std::move(login)) {
            pool->removeIfSame(uuid, client.get());
            Log::error(QStringLiteral("%1 Failed to log in to %2.").arg(tag, quoted(endpoint)));
            HomeLogic::notifyException(QStringLiteral("Failed to log in to ") + endpoint);
            QCoro::Task<> closing = disconnectOne(client);
            co_await std::move(closing);
        }
    }
}

// The keep-alive is an exchange of its own on the device's link: it waits
// for its reply (or the reply limit), so a late answer is never taken for
// the reply of the next command. `pending` is the timer's: it stays set
// until this exchange has ended.
QCoro::Task<> keepAliveTick(std::shared_ptr<DeviceClientPool> pool, TouchDevice device, std::shared_ptr<bool> pending)
{
    // A fresh default set-only button and the device's name make the log tag.
    const SetOnlyTouchButton tagButton;
    const QString tag = ButtonLogText::commandTag(tagButton, device.name);
    // Cleared however the exchange ends, the matrix rule's error included.
    const std::unique_ptr<bool, void (*)(bool*)> clearing(pending.get(), [](bool* flag) { *flag = false; });
    DeviceCommandRequest request{.tag = tag, .device = device, .command = device.activateCommands};
    QCoro::Task<CommandOutcome> sending = DeviceCommandPath::send(std::move(pool), std::move(request), &HomeLogic::notifyException);
    co_await std::move(sending);
}

} // namespace

HomeLogic::HomeLogic()
    : m_ethernetInfo(&askNativeEthernetInfo)
    , m_upgrader{.findNewest = &findNewestPackage, .upgrade = &upgradeTo}
{
}

HomeLogic::~HomeLogic() = default;

HomeLogic& HomeLogic::registerInstance()
{
    HomeLogic& home = StateContainer::instance().put(std::make_unique<HomeLogic>());
    home.onInit();
    return home;
}

void HomeLogic::onInit()
{
    if (AppLogic* state = appState())
        state->subscribe(this, [this] {
            endWorkOfReplacedConfiguration();
            update();
        });
    m_ipTimer = periodicTimer(Timings::current().ipCheckPeriod, this, [this] { detach(getCurrentIP()); });
}

void HomeLogic::onClose()
{
    detach(releaseAllResource());
    m_ipTimer.reset();
}

QCoro::Task<> HomeLogic::releaseAllResource()
{
    stopConfigurationWork();
    // The pool lets go at once: a command that comes meanwhile builds a new
    // client instead of using one that is being closed.
    QList<std::shared_ptr<IClient>> devices = m_deviceClients->takeAll();
    const QList<std::shared_ptr<IClient>> triggers = m_triggerClients->snapshot();
    for (const std::shared_ptr<IClient>& client : triggers)
        detach(disconnectOne(client));
    QCoro::Task<> disconnecting = disconnectAll(std::move(devices));
    co_await std::move(disconnecting);
}

QCoro::Task<> HomeLogic::onAppLoaded()
{
    Log::info(QStringLiteral("onAppLoaded----"));
    AppLogic* state = appState();
    if (!state || state->loading())
        co_return;
    const std::shared_ptr<TouchConfig> config = state->config();
    if (!config || config->pages.isEmpty()) {
        update();
    } else {
        Log::info(QStringLiteral("startKeepAlive----"));
        startKeepAlive();
        onPageSelected(config->pages.first());
    }
    if (Platform::isPanel()) {
        if (m_discovery.open)
            m_discovery.open();
        bool isNumber = false;
        const int buildNumber = state->appInfo().buildNumber.toInt(&isNumber);
        if (isNumber)
            detach(checkUpgrade(this, buildNumber));
    }
    startOrStopRefreshTimer();
}

QCoro::Task<> HomeLogic::checkUpgrade(QPointer<HomeLogic> self, int buildNumber)
{
    if (!self || !self->m_upgrader.findNewest)
        co_return;
    const AppLogic* state = appState();
    if (!state)
        co_return;
    QCoro::Task<std::optional<UpgradePackage>> finding = self->m_upgrader.findNewest(state->appInfo().packageName, buildNumber);
    const std::optional<UpgradePackage> package = co_await std::move(finding);
    if (!package)
        co_return;
    Log::info(QStringLiteral("A new version %1 is available for upgraded, from %2.").arg(package->versionName, quoted(package->file)));
    co_await preciseSleep(Timings::current().upgradeConfirmDelay);
    if (!self)
        co_return;
    UiDialog::confirm(QStringLiteral("A new version %1 is available for upgraded.\nDo you want to upgrade immediately?").arg(package->versionName),
        [self, chosen = *package] {
            if (self && self->m_upgrader.upgrade)
                detach(self->m_upgrader.upgrade(chosen));
        },
        {.width = 420});
}

void HomeLogic::onPageSelected(std::shared_ptr<TouchPage> page)
{
    if (page == m_currentPage)
        return;
    Log::info(QStringLiteral("Switch page to %1.").arg(quoted(page && page->tab ? page->tab->name : QStringLiteral("null"))));
    m_selectedSource.reset();
    m_currentPage = std::move(page);
    update();
    if (AppLogic* state = appState())
        state->turnOffSideLight();
    detach(refreshState());
}

void HomeLogic::onEditableChanged()
{
    AppLogic* state = appState();
    if (!state)
        return;
    state->setEditable(!state->editable());
    if (!state->editable()) {
        startKeepAlive();
    } else {
        stopKeepAlive();
        for (const std::shared_ptr<IClient>& client : m_deviceClients->snapshot())
            detach(disconnectOne(client));
    }
    state->turnOffSideLight();
    detach(refreshState());
    startOrStopRefreshTimer();
}

QCoro::Task<> HomeLogic::getCurrentIP()
{
    QString address;
    if (Platform::isPanel() && m_ethernetInfo) {
        QPointer<HomeLogic> self(this);
        QCoro::Task<std::optional<QVariantMap>> asking = m_ethernetInfo();
        const std::optional<QVariantMap> info = co_await std::move(asking);
        if (!self)
            co_return;
        if (info)
            address = info->value(QStringLiteral("ip")).toString();
    }
    if (!address.isEmpty()) {
        if (m_ipText == noEthernetText) {
            // The server listens on the link that has just come up.
            if (m_discovery.close)
                m_discovery.close();
            if (m_discovery.open)
                m_discovery.open();
        }
        m_ipText = QStringLiteral("IP:") + address;
    } else {
        m_ipText = noEthernetText;
    }
    update(currentIpTag);
}

void HomeLogic::turnOnSideLightWhenHeldSourceButton()
{
    AppLogic* state = appState();
    if (m_selectedSource && state)
        state->turnOnSideLight(m_selectedSource->color);
}

void HomeLogic::turnOffSideLightWhenHeldSourceButton()
{
    AppLogic* state = appState();
    if (m_selectedSource && state)
        state->turnOffSideLight();
}

void HomeLogic::unsetSelectedProvider()
{
    if (!m_selectedSource)
        return;
    Log::info(QStringLiteral("Unselect source button %1.").arg(ButtonLogText::describe(*m_selectedSource)));
    if (AppLogic* state = appState())
        state->turnOffSideLight();
    m_selectedSource.reset();
}

void HomeLogic::onLayoutElementTapEvent(LayoutElementTapType type, std::shared_ptr<TouchLayoutElement> element)
{
    if (!element)
        return;
    switch (type) {
    case LayoutElementTapType::action:
        onActionTap(element);
        break;
    case LayoutElementTapType::release:
        onReleaseTap(element);
        break;
    case LayoutElementTapType::delete_:
        onTouchButtonDelete(element);
        break;
    case LayoutElementTapType::copy:
        onTouchButtonCopy(element);
        break;
    case LayoutElementTapType::paste:
        onTouchButtonWillPaste(element);
        break;
    case LayoutElementTapType::transform:
        onTouchButtonShapeWillTransform(element);
        break;
    case LayoutElementTapType::add:
        onTouchButtonWillAdd(element);
        break;
    case LayoutElementTapType::edit:
        onTouchButtonEdit(element);
        break;
    }
}

void HomeLogic::onActionTap(const std::shared_ptr<TouchLayoutElement>& element)
{
    const std::shared_ptr<ITouchButton> button = element->button;
    if (!button)
        return;
    if (button->type() != TouchButtonType::sink)
        unsetSelectedProvider();
    ButtonRuntime::handleButtonInteraction(*this, button);
}

void HomeLogic::onReleaseTap(const std::shared_ptr<TouchLayoutElement>& element)
{
    ButtonRuntime::onTouchButtonRelease(*this, element->button);
}

void HomeLogic::onLayoutElementMatrixDrag(std::shared_ptr<TouchLayoutElement> target, std::shared_ptr<TouchLayoutElement> dropped)
{
    onLayoutElementTapEvent(LayoutElementTapType::action, std::move(dropped));
    onLayoutElementTapEvent(LayoutElementTapType::action, std::move(target));
    update();
}

QCoro::Task<CommandOutcome> HomeLogic::response(const ITouchButton& button, const std::optional<QString>& deviceUuid, const QString& name,
    const QString& command, bool waitResponse)
{
    const std::shared_ptr<TouchConfig> config = openConfig();
    const TouchDevice* device = config && deviceUuid ? config->devices.find(*deviceUuid) : nullptr;
    DeviceCommandRequest request{
        .tag = ButtonLogText::commandTag(button, name),
        .device = device ? std::optional<TouchDevice>(*device) : std::nullopt,
        .command = command,
        .waitResponse = waitResponse,
    };
    return DeviceCommandPath::send(m_deviceClients, std::move(request), &HomeLogic::notifyException);
}

void HomeLogic::notifyException(const QString& message)
{
    Toasts::exception(message);
}

quint64 HomeLogic::nextQueryGeneration()
{
    return ++m_queryCounter;
}

bool HomeLogic::acceptQueryReply(const std::shared_ptr<SetAndGetTouchButton>& button, quint64 generation)
{
    std::erase_if(m_queryGenerations, [](const auto& entry) { return entry.first.expired(); });
    quint64& applied = m_queryGenerations[button];
    if (generation <= applied)
        return false;
    applied = generation;
    return true;
}

void HomeLogic::startOrStopRefreshTimer()
{
    const std::shared_ptr<TouchConfig> config = openConfig();
    if (!config || isEditable()) {
        m_refreshTimer.reset();
        return;
    }
    if (m_refreshTimer)
        return;
    int seconds = config->stateRefreshInterval.value_or(TouchConfig::defaultStateRefreshInterval);
    if (seconds <= 0) {
        Log::warning(QStringLiteral("The state refresh interval %1 is not above 0: refreshing every %2 s.")
                         .arg(seconds)
                         .arg(TouchConfig::defaultStateRefreshInterval));
        seconds = TouchConfig::defaultStateRefreshInterval;
    }
    m_runningConfig = config;
    m_refreshTimer = periodicTimer(Timings::current().recordSecond * seconds, this, [this] {
        if (!openConfig() || isEditable()) {
            // Deleted after this handler has returned.
            m_refreshTimer.release()->deleteLater();
            return;
        }
        detach(refreshState());
    });
}

QCoro::Task<> HomeLogic::refreshState()
{
    if (isEditable())
        co_return;
    Log::info(QStringLiteral("Refreshing status for all SetAndGetTouchButton and SinkTouchButton..."));
    const std::shared_ptr<TouchPage> page = m_currentPage;
    if (!page || !page->layout)
        co_return;
    const QList<std::shared_ptr<TouchLayoutElement>> elements = page->layout->elements;
    for (const std::shared_ptr<TouchLayoutElement>& element : elements) {
        const std::shared_ptr<ITouchButton> button = element ? element->button : nullptr;
        if (auto setAndGet = std::dynamic_pointer_cast<SetAndGetTouchButton>(button))
            detach(ButtonRuntime::handleSetAndGetButton(this, std::move(setAndGet), true));
        else if (auto sink = std::dynamic_pointer_cast<SinkTouchButton>(button))
            detach(ButtonRuntime::updateSinkButtonStatus(this, std::move(sink), true));
    }
}

void HomeLogic::startKeepAlive()
{
    stopKeepAlive();
    subscribeBroadcast();
    Log::info(QStringLiteral("start KeepAlive"));
    const std::shared_ptr<TouchConfig> config = openConfig();
    if (!config)
        return;
    m_runningConfig = config;
    for (const auto& [uuid, device] : config->devices) {
        if (StringExtension::strip(device.activateCommands).isEmpty())
            continue;
        if (device.survivalInterval <= 0) {
            Log::warning(QStringLiteral("The keep-alive interval %1 of the device %2 is not above 0: no keep-alive for it.")
                             .arg(device.survivalInterval)
                             .arg(device.name));
            continue;
        }
        const TouchDevice kept = device;
        auto pending = std::make_shared<bool>(false);
        m_keepAliveTimers.push_back(periodicTimer(Timings::current().recordSecond * device.survivalInterval, this, [this, kept, pending] {
            Log::info(QStringLiteral("device-%1:cmd:%2----time:%3").arg(kept.name, kept.activateCommands).arg(kept.survivalInterval));
            // The tick never waits for its command; but while the previous
            // one still waits for its reply (an interval shorter than the
            // reply limit), queueing another behind it would only grow.
            if (*pending) {
                Log::debug(QStringLiteral("device-%1: the previous keep-alive still waits for its reply, this one is left out.").arg(kept.name));
                return;
            }
            *pending = true;
            detach(keepAliveTick(m_deviceClients, kept, pending));
        }));
    }
}

void HomeLogic::stopKeepAlive()
{
    Log::info(QStringLiteral("stop KeepAlive"));
    unSubscribeBroadcast();
    m_keepAliveTimers.clear();
}

void HomeLogic::endWorkOfReplacedConfiguration()
{
    if (!m_runningConfig)
        return;
    const std::shared_ptr<TouchConfig> open = openConfig();
    // Compared by ownership: a configuration that is gone never equals the
    // next one, even when that is none.
    if (m_runningConfig->owner_before(open) || open.owner_before(*m_runningConfig))
        stopConfigurationWork();
}

void HomeLogic::stopConfigurationWork()
{
    if (!m_runningConfig)
        return;
    m_runningConfig.reset();
    stopKeepAlive();
    if (m_refreshTimer) {
        // This may run inside the timer's own tick: deleted once it has returned.
        m_refreshTimer->stop();
        m_refreshTimer.release()->deleteLater();
    }
}

void HomeLogic::subscribeBroadcast()
{
    unSubscribeBroadcast();
    const std::shared_ptr<TouchConfig> config = openConfig();
    QStringList uuids;
    if (config) {
        for (const auto& [uuid, trigger] : config->triggers) {
            if (trigger)
                uuids << trigger->uuid;
        }
    }
    // Clients of triggers that left the configuration are closed and dropped.
    for (const std::shared_ptr<IClient>& client : m_triggerClients->takeAllExcept(uuids))
        detach(disconnectOne(client));
    if (!config)
        return;
    for (const auto& [uuid, trigger] : config->triggers) {
        if (trigger)
            detach(responseTrigger(this, trigger));
    }
}

void HomeLogic::unSubscribeBroadcast()
{
    for (const std::shared_ptr<IClient>& client : m_triggerClients->snapshot())
        detach(disconnectOne(client));
}

} // namespace panel
