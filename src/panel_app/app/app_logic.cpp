#include "panel_app/app/app_logic.h"

#include "panel_app/app/source_and_sink_bindings.h"
#include "panel_app/app/template_merge.h"
#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/device/open_devices.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/domain/preset_assets.h"
#include "panel_app/domain/theme_data.h"
#include "panel_app/domain/touch_defaults.h"
#include "panel_app/modules/io/platform/config_file_finder.h"
#include "panel_app/platform/core/build_info.h"
#include "panel_app/platform/core/console.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/core/pool_threads.h"
#include "panel_app/platform/core/theme_colors.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/core/user_alerts.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/precise_sleep.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/plugin/native_plugin.h"
#include "panel_app/utils/extensions/date_time_extension.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/utils/logger/outside_text.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

#include <algorithm>

#include <stdexcept>

namespace panel {

namespace {

// What the editors' device fields offer: the devices of the configuration
// open when the list is drawn.
QList<TouchDevice> devicesOfTheOpenConfiguration()
{
    QList<TouchDevice> devices;
    if (!hasApp() || !app().config())
        return devices;
    for (const auto& [uuid, device] : app().config()->devices)
        devices << device;
    return devices;
}

// The panel's side light through its native services; the calls are not
// awaited, and a failing device reaches the error guard.
QCoro::Task<> applyLight(PluginMethod method, QVariant argument)
{
    QCoro::Task<std::optional<QVariant>> calling = NativePlugin::apply(method, std::move(argument));
    co_await std::move(calling);
}

AppLogic::SideLight nativeSideLight()
{
    return {
        .turnOn =
            [](const TouchColor& color, double brightness) {
                detach(applyLight(PluginMethod::turnOnLight,
                    QVariantMap{{QStringLiteral("color"), QVariant::fromValue(color)}, {QStringLiteral("brightness"), brightness}}));
            },
        .turnOff = [] { detach(applyLight(PluginMethod::turnOffLight, {})); },
    };
}

} // namespace

AppLogic::AppLogic()
    : m_editable(Platform::isDesktop())
    , m_sideLight(nativeSideLight())
{
    OpenDevices::setSource(&devicesOfTheOpenConfiguration);
}

AppLogic::~AppLogic() = default;

QCoro::Task<> AppLogic::init()
{
    m_launchAt = QDateTime::currentDateTime();
    // The toolkit's errors (event handlers, detached tasks, qFatal) reach
    // reportError through the guard the entry installed before the start. A
    // desktop window has no system bars to hide and no orientation to lock.
    m_appInfo = AppInfo::collect();
    LogFactory::init(m_appInfo.storagePath);
    // Finished before the window's first frame, whose painting waits for
    // the pool's threads; the system starts them while the window is built.
    PoolThreads::begin();
    // Finished at once when a start builds the window; else on the first turn.
    QTimer::singleShot(0, [] { PoolThreads::finish(); });
    if (m_registerHome)
        m_registerHome();
    const qint64 took = m_launchAt.msecsTo(QDateTime::currentDateTime());
    Log::info(QStringLiteral("The application has been initialized, it launched at `%1`, and took %2 ms.")
                  .arg(DateTimeExtension::toDateTimeString(m_launchAt))
                  .arg(took));
    co_return;
}

QCoro::Task<> AppLogic::load(bool loadAssets)
{
    QPointer<AppLogic> self(this);
    QElapsedTimer stopwatch;
    stopwatch.start();
    try {
        if (loadAssets) {
            Log::info(QStringLiteral("Loading static assets..."));
            // The first frame is up: the start's lines are written now, not
            // when the log's writer next looks (up to its linger later), so
            // the console and the file show when the start ended.
            LogFactory::flush();
            PresetAssets::load();
        }
        if (Platform::isPanel()) {
            QCoro::Task<> loading = loadPanelConfiguration();
            co_await std::move(loading);
        }
    } catch (const std::exception& error) {
        reportError(QString::fromUtf8(error.what()), currentStackTrace());
    } catch (...) {
        reportError(QStringLiteral("Unknown error while loading."), currentStackTrace());
    }
    if (!self)
        co_return;
    Log::info(QStringLiteral("The application has been loaded, it took %1 ms.").arg(stopwatch.elapsed()));
    // The loading view stays for its while after the work: the first page
    // is drawn meanwhile, so that its first showing costs no decoding.
    QElapsedTimer waited;
    waited.start();
    if (Platform::isPanel() && m_config && m_warmUp.begin)
        m_warmUp.begin(*m_config);
    const auto warmedUp = std::chrono::milliseconds(waited.elapsed());
    co_await preciseSleep(std::max(std::chrono::milliseconds(0), Timings::current().loadingEnd - warmedUp));
    if (!self)
        co_return;
    if (Platform::isPanel() && m_config && m_warmUp.end)
        m_warmUp.end(*m_config);
    finishLoading();
}

QCoro::Task<> AppLogic::loadPanelConfiguration()
{
    QPointer<AppLogic> self(this);
    turnOffSideLight();
    Log::info(QStringLiteral("Loading configuration file..."));
    const QString cacheFile = m_appInfo.storagePath + QStringLiteral("/cache/config.orvane");
    // A reload that fails leaves the configuration that ran before.
    const bool wasRunning = m_config != nullptr;
    std::optional<QString> fallback;
    try {
        QCoro::Task<std::shared_ptr<TouchConfig>> finding
            = ConfigFileFinder::find(cacheFile, [&fallback](const QString& reason) { fallback = reason; });
        std::shared_ptr<TouchConfig> found = co_await std::move(finding);
        if (!self)
            co_return;
        m_config = std::move(found);
        Q_EMIT configReplaced(m_config);
        if (fallback)
            alertLater(QStringLiteral("The newest configuration file can't be loaded. The panel runs its last good configuration."), false);
    } catch (const std::exception& error) {
        // An error handed to an asynchronous result is in the log as
        // uncaught too, though it is handled here.
        reportError(QString::fromUtf8(error.what()), currentStackTrace());
        if (!self)
            co_return;
        Log::error(QStringLiteral("Cannot load configuration file."), {.error = QString::fromUtf8(error.what()), .stackTrace = currentStackTrace()});
        if (wasRunning)
            alertLater(QStringLiteral("The new configuration can't be loaded. The panel keeps running the current one."), false);
        else
            alertLater(QStringLiteral("Can't load configuration file. Please check the file format or version."), true);
    }
    if (!m_config) {
        Log::info(QStringLiteral("No any configuration file was found."));
        co_return;
    }
    if (m_config->theme != std::optional<TouchTheme>(TouchDefaults::theme()))
        detach(applyTheme(m_config->theme, false));
    // A device that refuses the network settings must not keep the bindings
    // from being restored: its error is reported on its own.
    try {
        QCoro::Task<> ethernet = applyEthernetSettings();
        co_await std::move(ethernet);
    } catch (const std::exception& error) {
        reportError(QString::fromUtf8(error.what()), currentStackTrace());
    }
    if (!self || !m_config)
        co_return;
    loadSourceAndSinkButtonMap();
    clearTouchPageMapSoon();
}

void AppLogic::alertLater(const QString& text, bool onlyWithoutConfig)
{
    // The alert waits until the loading view has made way; the one for a
    // missing configuration is moot once a configuration is open by then.
    QTimer::singleShot(Timings::current().configAlertDelay, Qt::PreciseTimer, this, [this, text, onlyWithoutConfig] {
        if (m_alert && !(onlyWithoutConfig && m_config))
            m_alert(text, QSize(320, 180));
    });
}

QCoro::Task<> AppLogic::applyEthernetSettings()
{
    if (!m_config || !m_config->network || m_config->network->mode == IpMode::unaltered)
        co_return;
    const TouchNetwork& network = *m_config->network;
    Json settings = network.toJson();
    if (network.mode == IpMode::static_) {
        const auto [dns1, dns2] = BuildInfo::defaultNameServers();
        if (settings["dns1"].is_null())
            settings["dns1"] = toJson(dns1);
        if (settings["dns2"].is_null())
            settings["dns2"] = toJson(dns2);
    }
    Json shown = settings;
    if (network.mode == IpMode::dhcp)
        shown = Json{{"mode", settings["mode"]}};
    Log::info(QStringLiteral("Will set ethernet interface to %1.").arg(QString::fromUtf8(JsonText::dump(shown))));
    const QVariantMap argument = QJsonDocument::fromJson(JsonText::dump(settings)).toVariant().toMap();
    QCoro::Task<std::optional<QVariant>> applying = NativePlugin::apply(PluginMethod::setEthernetInfo, argument);
    co_await std::move(applying);
    Log::info(QStringLiteral("Ethernet interface has been modified."));
}

QCoro::Task<> AppLogic::setConfig(std::shared_ptr<TouchConfig> config)
{
    m_config = std::move(config);
    Q_EMIT configReplaced(m_config);
    clearTouchPageMapSoon();
    update();
    std::optional<TouchTheme> theme = m_config ? m_config->theme : std::nullopt;
    QCoro::Task<> applying = applyTheme(std::move(theme));
    co_await std::move(applying);
}

void AppLogic::setEditable(bool editable)
{
    if (!Platform::isDesktop())
        editable = false;
    if (editable == m_editable)
        return;
    m_editable = editable;
    Q_EMIT editableChanged(m_editable);
    Log::info(QStringLiteral("Switch to %1 mode.").arg(editable ? QStringLiteral("edit") : QStringLiteral("preview")));
    update();
}

void AppLogic::setLoadingStatus()
{
    m_loading = true;
    update();
}

void AppLogic::finishLoading()
{
    m_loading = false;
    update();
}

QCoro::Task<> AppLogic::applyTheme(std::optional<TouchTheme> theme, bool notify)
{
    const TouchTheme chosen = theme ? std::move(*theme) : TouchDefaults::theme();
    const QColor primary = QColor::fromRgba(makeThemeData(chosen.color).primaryColor);
    if (primary.rgba() == ThemeColors::primary().rgba())
        co_return;
    Log::info(QStringLiteral("Changed the theme to `%1`.").arg(chosen.name));
    ThemeColors::setPrimary(primary);
    if (!notify)
        co_return;
    QPointer<AppLogic> self(this);
    co_await QCoro::sleepFor(Timings::current().themeNotifyDelay);
    if (self)
        self->update();
}

void AppLogic::mergeFromTemplate(const std::shared_ptr<TouchConfig>& templateConfig, bool devices, bool pages, bool settings)
{
    if (!m_config || !templateConfig) {
        Log::warning(QStringLiteral("A template can only be merged into an open configuration."));
        return;
    }
    const TemplateMergeChoice choice{.devices = devices, .pages = pages, .settings = settings};
    if (!choice.any())
        return;
    // Tried on copies first: a merge that would take the configuration past
    // a bound of reading is refused, naming it, rather than making a
    // configuration that no file can hold.
    try {
        const std::shared_ptr<TouchConfig> trial = m_config->copy();
        const std::shared_ptr<TouchConfig> trialTemplate = templateConfig->copy();
        mergeTemplate(*trial, *trialTemplate, choice);
        ConfigLimits::checkedText(*trial);
    } catch (const JsonReadError& e) {
        Log::warning(QStringLiteral("The template was not merged."), {.error = QString::fromStdString(e.what())});
        UserAlerts::show({.text = QStringLiteral("Cannot import this template.\n") + QString::fromStdString(e.what())});
        return;
    }
    if (!mergeTemplate(*m_config, *templateConfig, choice))
        return;
    if (settings)
        detach(applyTheme(m_config->theme));
    update();
}

void AppLogic::clearTouchPageMapSoon()
{
    QTimer::singleShot(0, this, [this] { m_touchPageMap.clear(); });
}

void AppLogic::resetDebugTaps()
{
    m_debugTapCount = 0;
    m_debugTapTimer.reset();
}

void AppLogic::willOpenDebugTool()
{
    if (m_debugToolOpened)
        return;
    ++m_debugTapCount;
    if (!m_debugTapTimer) {
        m_debugTapTimer = std::make_unique<QTimer>();
        m_debugTapTimer->setSingleShot(true);
        m_debugTapTimer->setTimerType(Qt::PreciseTimer);
        m_debugTapTimer->setInterval(Timings::current().debugTapWindow);
        // The window ends (the single-shot timer stops itself): the taps so far no longer count.
        connect(m_debugTapTimer.get(), &QTimer::timeout, this, [this] { m_debugTapCount = 0; });
    }
    if (!m_debugTapTimer->isActive())
        m_debugTapTimer->start();
    if (m_debugTapCount <= debugTapThreshold)
        return;
    resetDebugTaps();
    m_debugToolOpened = true;
    update();
    Log::warning(QStringLiteral("Open debug tool."));
    if (m_alert)
        m_alert(QStringLiteral("Debugging tools are now available!"), QSize(320, 180));
}

void AppLogic::closeDebugTool()
{
    if (!m_debugToolOpened)
        return;
    m_debugToolOpened = false;
    Log::warning(QStringLiteral("Close debug tool."));
    update();
}

void AppLogic::turnOnSideLight(const TouchColor& color)
{
    if (!color.flag)
        return;
    if (m_sideLight.turnOn)
        m_sideLight.turnOn(color, sideLightBrightness);
    Log::info(QStringLiteral("Turn on the side light, color: %1, brightness: %2.").arg(color.name).arg(sideLightBrightness));
}

void AppLogic::turnOffSideLight()
{
    if (m_sideLight.turnOff)
        m_sideLight.turnOff();
    Log::info(QStringLiteral("Turn off the side light."));
}

QString AppLogic::sourceAndSinkButtonMapPath() const
{
    return m_appInfo.storagePath + QLatin1Char('/') + SourceAndSinkBindings::fileName;
}

void AppLogic::saveSourceAndSinkButtonMap()
{
    Log::info(QStringLiteral("Saving source and sink button map..."));
    // Without a storage folder (before init) there is no place for the file.
    if (m_appInfo.storagePath.isEmpty())
        return;
    if (const std::optional<QString> failure = SourceAndSinkBindings::save(m_config.get(), sourceAndSinkButtonMapPath()))
        Log::error(QStringLiteral("Cannot save the source and sink button map to `%1`.").arg(sourceAndSinkButtonMapPath()), {.error = *failure});
}

void AppLogic::loadSourceAndSinkButtonMap()
{
    Log::info(QStringLiteral("Loading source and sink button map..."));
    if (!m_config || m_appInfo.storagePath.isEmpty())
        return;
    try {
        SourceAndSinkBindings::load(*m_config, sourceAndSinkButtonMapPath());
    } catch (const std::exception& error) {
        // A damaged file is unexpected: it goes to the error sink, and the
        // bindings stay as they were.
        reportError(QStringLiteral("Cannot load the source and sink button map: ") + QString::fromUtf8(error.what()), currentStackTrace());
    }
}

QCoro::Task<> AppLogic::destroy()
{
    saveSourceAndSinkButtonMap();
    turnOffSideLight();
    Log::info(QStringLiteral("Application Exited.\n\n"));
    co_await LogFactory::destroy();
}

void AppLogic::reportError(const QString& error, const QString& stackTrace)
{
    if (Logger* logger = LogFactory::logger()) {
        try {
            logger->error(QStringLiteral("Uncaught Error!"), {.error = error, .stackTrace = stackTrace});
            return;
        } catch (...) {
            // The log itself failed: the console still gets the error below.
        }
    }
    Console::writeLine(QStringLiteral("Uncaught Error! ") + OutsideText::escaped(error) + QLatin1Char('\n') + stackTrace);
}

AppLogic& app()
{
    // Looked up every time: a cached pointer would outlive a reset container,
    // whose controllers are deleted only once the event loop runs.
    AppLogic* state = StateContainer::instance().find<AppLogic>();
    if (!state)
        throw std::logic_error("The application state is read before it is registered.");
    return *state;
}

bool hasApp()
{
    return StateContainer::instance().find<AppLogic>() != nullptr;
}

} // namespace panel
