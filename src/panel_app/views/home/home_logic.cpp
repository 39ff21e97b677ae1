/*
 * Drives the home screen from start to close: it follows the application state, picks the page to
 * show, passes gestures on, and keeps the address line and the upgrade offer going. onInit
 * subscribes to the state, and onAppLoaded does its work only once loading has ended. Presses and
 * holds go to the runtime, edits to the button part, and results reach the screens through
 * update(). Work that waits on the device holds a QPointer to the controller and checks it after
 * each wait before touching members.
 */
#include "panel_app/views/home/home_logic.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/domain/button/i_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/modules/upgrade/app_upgrade.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/precise_sleep.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/platform/ui/toasts.h"
#include "panel_app/plugin/native_plugin.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/home/home_button_editing.h"
#include "panel_app/views/home/home_commands.h"
#include "panel_app/views/home/home_page_editing.h"
#include "panel_app/views/home/runtime/held_source.h"
#include "panel_app/views/home/runtime/panel_runtime.h"
#include "panel_app/views/home/runtime/periodic_timer.h"
#include "panel_app/views/home/runtime/running_configuration.h"

#include <QTimer>

namespace panel {

namespace {

// A device that can't say counts as one without an address.
QCoro::Task<std::optional<QVariantMap>> askNativeEthernetInfo()
{
    try {
        QCoro::Task<std::optional<QVariant>> asking = NativePlugin::apply(PluginMethod::getEthernetInfo);
        const std::optional<QVariant> answer = co_await std::move(asking);
        // Only a map is accepted: an empty answer, another type or an exception all end in the
        // nullopt below, which getCurrentIP treats as no address.
        if (answer && answer->typeId() == QMetaType::QVariantMap)
            co_return answer->toMap();
    } catch (const std::exception& error) {
        reportCurrentException();
        Log::warning(QStringLiteral("Cannot read the Ethernet information."), {.error = QString::fromUtf8(error.what())});
    }
    co_return std::nullopt;
}

// The parameters are taken by value because they must live in the coroutine's frame while the
// listing is awaited; a reference to the caller's string could dangle by then.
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

} // namespace

// Members are built in the order the class declares them, so the three parts receive this
// controller before m_runtime is set. Their constructors may keep the reference but must not call
// links(), running() or currentPage(). Destruction runs the other way: the runtime pointer goes
// first, so their destructors must not use it either.
HomeLogic::HomeLogic(AppLogic& state, std::shared_ptr<PanelRuntime> runtime)
    : m_state(&state)
    , m_commands(std::make_unique<HomeCommands>(*this))
    , m_pageEditing(std::make_unique<HomePageEditing>(*this))
    , m_buttonEditing(std::make_unique<HomeButtonEditing>(*this))
    , m_runtime(std::move(runtime))
    , m_ethernetInfo(&askNativeEthernetInfo)
    , m_upgrader{.findNewest = &findNewestPackage, .upgrade = &upgradeTo}
{
}

// Defined here because the unique_ptr members need the complete part types, which the header only
// declares.
HomeLogic::~HomeLogic() = default;

AppLogic* HomeLogic::state() const
{
    return m_state;
}

std::shared_ptr<TouchConfig> HomeLogic::openConfig() const
{
    return m_state ? m_state->config() : nullptr;
}

DeviceLinks& HomeLogic::links() const
{
    return m_runtime->links();
}

RunningConfiguration& HomeLogic::running() const
{
    return m_runtime->running();
}

// The reference follows the runtime's shown page; copy the pointer if the old page is still needed
// after a switch.
const std::shared_ptr<TouchPage>& HomeLogic::currentPage() const
{
    return m_runtime->shownPage();
}

void HomeLogic::listenToOpenConfig()
{
    const std::shared_ptr<TouchConfig> config = openConfig();
    // The state's notifications also arrive while the same configuration stays open, and its
    // listener is then kept. The configuration is remembered weakly, so listening doesn't keep a
    // replaced one alive.
    if (m_configListening && config == m_listenedConfig.lock())
        return;
    m_listenedConfig = config;
    m_configListening = config ? config->listen([this] { update(); }) : nullptr;
}

QCoro::Task<> HomeLogic::releaseAllResource()
{
    // A QCoro task starts at once, so m_runtime is read before the first suspension and no member
    // is touched afterwards. That lets onClose start this without waiting for it.
    QCoro::Task<> releasing = m_runtime->releaseAll();
    co_await std::move(releasing);
}

void HomeLogic::onInit()
{
    if (AppLogic* state = m_state)
        state->subscribe(this, [this] {
            // The order matters: work and waiting toasts of the replaced configuration go first,
            // then the listener moves to the new one, and only then do the screens redraw from it.
            m_runtime->running().endWorkOfReplacedConfiguration();
            Toasts::dropStale();
            listenToOpenConfig();
            update();
        });
    // Covers a configuration that was already open before the subscription, for which no
    // notification would come.
    listenToOpenConfig();
    m_ipTimer = periodicTimer(Timings::current().ipCheckPeriod, this, [this] { detach(getCurrentIP()); });
}

void HomeLogic::onClose()
{
    detach(releaseAllResource());
    m_ipTimer.reset();
}

QCoro::Task<> HomeLogic::onAppLoaded()
{
    Log::info(QStringLiteral("onAppLoaded----"));
    AppLogic* state = m_state;
    // Too early a call does nothing and isn't repeated from here, so the caller must wait until
    // loading has ended.
    if (!state || state->loading())
        co_return;
    const std::shared_ptr<TouchConfig> config = state->config();
    // With no configuration or no pages there is nothing to select, so the screens are only
    // redrawn and the keep-alive isn't started. The discovery server, the upgrade check and the
    // refresh timer below are still handled.
    if (!config || config->pages.isEmpty()) {
        update();
    } else {
        Log::info(QStringLiteral("startKeepAlive----"));
        m_runtime->running().startKeepAlive();
        onPageSelected(config->pages.first());
    }
    if (Platform::isPanel()) {
        if (m_discovery.open)
            m_discovery.open();
        bool isNumber = false;
        const int buildNumber = state->appInfo().buildNumber.toInt(&isNumber);
        // A build number such as "12" is checked against the available packages; an empty one or
        // "1.2" fails to convert and skips the check.
        if (isNumber)
            detach(checkUpgrade(this, buildNumber));
    }
    m_runtime->running().startOrStopRefreshTimer();
}

// Static, with a guarded pointer instead of this, because the controller may be destroyed during
// either wait. The pointer is tested again after the delay and once more when the user answers.
QCoro::Task<> HomeLogic::checkUpgrade(QPointer<HomeLogic> self, int buildNumber)
{
    if (!self || !self->m_upgrader.findNewest)
        co_return;
    const AppLogic* state = self->state();
    if (!state)
        co_return;
    QCoro::Task<std::optional<UpgradePackage>> finding = self->m_upgrader.findNewest(state->appInfo().packageName, buildNumber);
    const std::optional<UpgradePackage> package = co_await std::move(finding);
    if (!package)
        co_return;
    Log::info(QStringLiteral("A new version %1 is available for upgraded, from %2.").arg(package->versionName, Log::quoted(package->file)));
    co_await preciseSleep(Timings::current().upgradeConfirmDelay);
    if (!self)
        co_return;
    // The package is copied into the answer's callback, since the local one ends with this
    // coroutine, possibly long before the user decides.
    UiDialog::confirm(QStringLiteral("A new version %1 is available for upgraded.\nDo you want to upgrade immediately?").arg(package->versionName),
        [self, chosen = *package] {
            if (self && self->m_upgrader.upgrade)
                detach(self->m_upgrader.upgrade(chosen));
        },
        {.width = 420});
}

void HomeLogic::onPageSelected(std::shared_ptr<TouchPage> page)
{
    // Selecting the page already shown neither redraws nor refreshes. A null page is allowed and
    // shows none.
    if (page == currentPage())
        return;
    Log::info(QStringLiteral("Switch page to %1.").arg(Log::quoted(page && page->tab ? page->tab->name : QStringLiteral("null"))));
    // The runtime switches before update(), because the screens read currentPage() from it while
    // redrawing.
    m_runtime->showPage(std::move(page));
    update();
    m_runtime->refreshShownPage();
}

void HomeLogic::onEditableChanged()
{
    AppLogic* state = m_state;
    if (!state)
        return;
    // The flag is flipped first, so that the runtime follows the new mode and not the one being
    // left.
    state->setEditable(!state->editable());
    m_runtime->followEditMode();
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
    // Reads the previous text, so it must run before m_ipText is replaced below. Only a change
    // from the no-connection text to an address reopens the server; on the first check m_ipText is
    // still empty, so finding an address then leaves the server as onAppLoaded opened it.
    if (!address.isEmpty() && m_ipText == noEthernetText) {
        // The server listens on the link that has just come up.
        if (m_discovery.close)
            m_discovery.close();
        if (m_discovery.open)
            m_discovery.open();
    }
    const QString text = address.isEmpty() ? noEthernetText : QStringLiteral("IP:") + address;
    // The check runs every few seconds: the address line repaints only when it changed.
    if (text == m_ipText)
        co_return;
    m_ipText = text;
    // Only listeners of this tag are notified, which spares the rest of the screen a redraw.
    update(currentIpTag);
}

void HomeLogic::turnOnSideLightWhenHeldSourceButton()
{
    m_runtime->heldSource().lightUp();
}

void HomeLogic::turnOffSideLightWhenHeldSourceButton()
{
    m_runtime->heldSource().lightOff();
}

const std::shared_ptr<SourceTouchButton>& HomeLogic::selectedSource() const
{
    return m_runtime->heldSource().button();
}

void HomeLogic::onLayoutElementTapEvent(LayoutElementTapType type, std::shared_ptr<TouchLayoutElement> element)
{
    if (!element)
        return;
    // Only action and release reach the running panel; the other gestures edit the cell. The
    // button may be null for an empty cell and is passed on as it is.
    switch (type) {
    case LayoutElementTapType::action:
        m_runtime->press(element->button);
        break;
    case LayoutElementTapType::release:
        m_runtime->release(element->button);
        break;
    case LayoutElementTapType::delete_:
        m_buttonEditing->onTouchButtonDelete(element);
        break;
    case LayoutElementTapType::copy:
        m_buttonEditing->onTouchButtonCopy(element);
        break;
    case LayoutElementTapType::paste:
        m_buttonEditing->onTouchButtonWillPaste(element);
        break;
    case LayoutElementTapType::transform:
        m_buttonEditing->onTouchButtonShapeWillTransform(element);
        break;
    case LayoutElementTapType::add:
        m_buttonEditing->onTouchButtonWillAdd(element);
        break;
    case LayoutElementTapType::edit:
        m_buttonEditing->onTouchButtonEdit(element);
        break;
    }
}

void HomeLogic::onLayoutElementHold(std::shared_ptr<TouchLayoutElement> element, bool held)
{
    if (element)
        m_runtime->hold(element->button, held);
}

void HomeLogic::onLayoutElementMatrixDrag(std::shared_ptr<TouchLayoutElement> target, std::shared_ptr<TouchLayoutElement> dropped)
{
    // The dropped source is pressed before the target sink, as if tapped by hand in that order,
    // although the parameters come the other way round.
    onLayoutElementTapEvent(LayoutElementTapType::action, std::move(dropped));
    onLayoutElementTapEvent(LayoutElementTapType::action, std::move(target));
    update();
}

void HomeLogic::onAddButtonTap(std::optional<bool> visible)
{
    bool wanted = visible.value_or(!m_addPanelVisible);
    const AppLogic* state = m_state;
    // Without a configuration or edit mode the wish is overridden to hidden. A request to show a
    // hidden panel then changes nothing, while a panel still shown is closed even by a call with
    // true.
    if (!state || !state->config() || !state->editable())
        wanted = false;
    if (wanted == m_addPanelVisible)
        return;
    m_addPanelVisible = wanted;
    update();
}

void HomeLogic::notifyException(const QString& message)
{
    // About the configuration open now: once another takes its place, the
    // toast no longer waits for its turn.
    const AppLogic* state = StateContainer::instance().find<AppLogic>();
    // Held weakly, so a waiting toast doesn't keep a closed configuration in memory.
    const std::weak_ptr<TouchConfig> about = state ? state->config() : nullptr;
    Toasts::exception(message, [about] {
        const AppLogic* now = StateContainer::instance().find<AppLogic>();
        const std::shared_ptr<TouchConfig> open = now ? now->config() : nullptr;
        // Neither pointer ordering before the other means both share one owner. This works even
        // after the configuration has been destroyed, when lock() would give null and look the
        // same as none being open. A toast raised with no configuration stays valid while none is
        // open.
        return !about.owner_before(open) && !open.owner_before(about);
    });
}

} // namespace panel
