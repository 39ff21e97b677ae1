/*
 * Simulates the panel's native services behind two channels. A call enters through a
 * ChannelAdapter, waits out `answerDelay`, then goes to handle(), which passes it to installCall
 * or utilsCall by channel name. Those read and change the device's public fields, so tests can set
 * a state before a call and inspect it afterwards. A refused or failing call throws
 * NativeChannelError, while an empty optional stands for an answer without a value.
 */
#include "panel_app/platform/simulated_panel_device.h"

#include "panel_app/platform/settings.h"
#include "panel_app/utils/logger/logger.h"

#include <QCoroTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace panel {

namespace {

constexpr auto tag = "[SimulatedPanel] ";

void log(const QString& text)
{
    Log::info(QLatin1String(tag) + text);
}

// The type must match exactly: an invalid variant or a string is refused here, where toMap() alone
// would quietly give an empty map.
QVariantMap requireMap(const QString& method, const QVariant& argument)
{
    if (argument.typeId() != QMetaType::QVariantMap)
        throw NativeChannelError(QStringLiteral("%1: expected a map argument").arg(method));
    return argument.toMap();
}

class ChannelAdapter final : public NativeChannel {
public:
    // Holds the device weakly, so a registered channel does not keep it alive.
    ChannelAdapter(std::weak_ptr<SimulatedPanelDevice> device, QString name)
        : m_device(std::move(device))
        , m_name(std::move(name))
    {
    }

    // The arguments are taken by value because the coroutine may suspend, and references to the
    // caller's objects could dangle by the time it resumes.
    QCoro::Task<std::optional<QVariant>> invoke(QString method, QVariant argument) override
    {
        // `device` lives to the end of this whole statement, so the strong reference is held
        // during the wait and dropped after it.
        if (const std::shared_ptr<SimulatedPanelDevice> device = m_device.lock(); device && device->answerDelay > std::chrono::milliseconds::zero())
            co_await QCoro::sleepFor(device->answerDelay);
        // Locked afresh after the wait: if the owner let go meanwhile, the device ended with the
        // statement above and the call fails instead of being answered.
        auto device = m_device.lock();
        if (!device)
            throw NativeChannelError(QStringLiteral("the panel device is gone"));
        co_return device->handle(m_name, method, argument);
    }

private:
    std::weak_ptr<SimulatedPanelDevice> m_device;
    QString m_name;
};

} // namespace

SimulatedPanelDevice::SimulatedPanelDevice()
{
    QVariantMap info{{QStringLiteral("mode"), QStringLiteral("dhcp")}, {QStringLiteral("prefixLength"), 24}};
    // Without a configured address the map has no "ip" key at all, rather than an empty one.
    if (const auto& ip = Settings::current().panelIp)
        info.insert(QStringLiteral("ip"), *ip);
    ethernet = info;
}

std::shared_ptr<SimulatedPanelDevice> SimulatedPanelDevice::install()
{
    // The returned pointer is the only strong one left, since both adapters hold weak ones. The
    // caller must keep it; once it is dropped, calls on either channel throw.
    auto device = std::make_shared<SimulatedPanelDevice>();
    NativeChannels::registerChannel(NativeChannels::utils, std::make_shared<ChannelAdapter>(device, NativeChannels::utils));
    NativeChannels::registerChannel(NativeChannels::install, std::make_shared<ChannelAdapter>(device, NativeChannels::install));
    return device;
}

std::optional<QVariant> SimulatedPanelDevice::handle(const QString& channel, const QString& method, const QVariant& argument)
{
    // Checked before the channel is looked at, so a listed name fails on both channels and leaves
    // the device's state unchanged.
    if (failingMethods.contains(method))
        throw NativeChannelError(QStringLiteral("%1 failed on the device").arg(method));
    if (channel == NativeChannels::install)
        return installCall(method, argument);
    if (channel == NativeChannels::utils)
        return utilsCall(method, argument);
    throw NativeChannelError(QStringLiteral("no channel %1").arg(channel));
}

std::optional<QVariant> SimulatedPanelDevice::installCall(const QString& method, const QVariant& argument)
{
    if (method != QLatin1String("installApk"))
        throw NativeChannelError(QStringLiteral("%1 is not offered on the install channel").arg(method));
    const QVariantMap map = requireMap(method, argument);
    // A missing key reads as an empty string, so a map without "filePath" is taken as a request
    // for the auxiliary application.
    const InstallRequest request{map.value(QStringLiteral("filePath")).toString(), map.value(QStringLiteral("appId")).toString()};
    // Recorded before the outcome is known: a failed auxiliary install is in the list too.
    installs << request;
    if (request.filePath.isEmpty()) {
        log(QStringLiteral("Would install the auxiliary application `%1`.").arg(request.appId));
        // The throw leaves `auxiliaryInstalled` as it was, so it stays true if it was true before.
        if (!auxiliaryInstallSucceeds)
            throw NativeChannelError(QStringLiteral("the auxiliary application could not be installed"));
        auxiliaryInstalled = true;
    } else {
        // The package file is neither opened nor checked here, and `auxiliaryInstalled` does not
        // change.
        log(QStringLiteral("Would install the package `%1` for `%2`.").arg(request.filePath, request.appId));
    }
    return QVariant(QStringLiteral("install started"));
}

std::optional<QVariant> SimulatedPanelDevice::utilsCall(const QString& method, const QVariant& argument)
{
    if (method == QLatin1String("changeLockStatus")) {
        const QVariant status = requireMap(method, argument).value(QStringLiteral("status"));
        // Only a real bool passes. The number 1 or the text "true" is refused although toBool()
        // would convert it, and so is a missing "status", which reads as an invalid variant.
        if (status.typeId() != QMetaType::Bool)
            throw NativeChannelError(QStringLiteral("changeLockStatus: status must be true or false"));
        lockOn = status.toBool();
        log(lockOn ? QStringLiteral("App lock on.") : QStringLiteral("App lock off."));
        return QVariant(lockOn ? QStringLiteral("locked") : QStringLiteral("unlocked"));
    }
    if (method == QLatin1String("getLockStatus"))
        return QVariant(lockOn);
    if (method == QLatin1String("checkAppInstall"))
        return QVariant(auxiliaryInstalled);
    // Gives no value once `ethernet` has been emptied.
    if (method == QLatin1String("getEthernetInfo"))
        return ethernet ? std::optional<QVariant>(QVariant(*ethernet)) : std::nullopt;
    if (method == QLatin1String("setEthernetInfo")) {
        const QVariantMap map = requireMap(method, argument);
        // Replaces the whole map without merging: if the old one had "ip" and the new one does
        // not, the next getEthernetInfo answers without it.
        ethernet = map;
        log(QStringLiteral("Would apply the Ethernet settings `%1`.")
                .arg(QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact))));
        return std::nullopt;
    }
    if (method == QLatin1String("turnOnLight")) {
        const QVariantMap map = requireMap(method, argument);
        // The colour code is kept as the variant it came as; a missing or non-numeric brightness
        // becomes 0.
        light = Light{map.value(QStringLiteral("colorCode")), map.value(QStringLiteral("brightness")).toDouble()};
        log(QStringLiteral("Side light on: colour code `%1`, brightness `%2`.").arg(light->colorCode.toString()).arg(light->brightness));
        return std::nullopt;
    }
    if (method == QLatin1String("turnOffLight")) {
        light.reset();
        log(QStringLiteral("Side light off."));
        return std::nullopt;
    }
    if (method == QLatin1String("getAndroidVersion"))
        return QVariant(androidVersion);
    if (method == QLatin1String("getApkInfo")) {
        if (argument.typeId() != QMetaType::QString)
            throw NativeChannelError(QStringLiteral("getApkInfo: expected a path"));
        QFile file(argument.toString());
        if (!file.open(QIODevice::ReadOnly))
            throw NativeChannelError(QStringLiteral("getApkInfo: cannot read `%1`").arg(argument.toString()));
        // Reads at most 65536 bytes. A longer JSON object is cut off there, no longer parses and
        // is reported as not a package.
        const QJsonDocument manifest = QJsonDocument::fromJson(file.read(64 * 1024));
        if (!manifest.isObject())
            throw NativeChannelError(QStringLiteral("getApkInfo: `%1` is not a package").arg(argument.toString()));
        return QVariant(manifest.object().toVariantMap());
    }
    throw NativeChannelError(QStringLiteral("%1 is not offered on the utils channel").arg(method));
}

} // namespace panel
