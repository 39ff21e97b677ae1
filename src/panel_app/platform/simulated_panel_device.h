#pragma once

#include "panel_app/platform/native_channel.h"

#include <QStringList>
#include <QVariantMap>

#include <chrono>

namespace panel {

// The panel device's own services, simulated for running the panel role on
// this machine: it keeps the app lock, side light and Ethernet settings in
// memory and logs what a real device would do. It never touches this
// machine's network or installed packages. Package facts are read from the
// package file as a JSON object ("appName", "packageName", "versionName",
// "versionCode"), which is what the simulated packages of tests hold.
class SimulatedPanelDevice : public std::enable_shared_from_this<SimulatedPanelDevice> {
public:
    struct Light {
        QVariant colorCode;
        double brightness = 0;
    };
    struct InstallRequest {
        QString filePath;
        QString appId;
    };

    SimulatedPanelDevice();

    // Registers both native channels to this device.
    static std::shared_ptr<SimulatedPanelDevice> install();

    // One method call of either channel; throws NativeChannelError like a device would.
    std::optional<QVariant> handle(const QString& channel, const QString& method, const QVariant& argument);

    // State, for tests and the debug tool.
    bool lockOn = false;
    bool auxiliaryInstalled = true;
    // Whether installing the auxiliary application succeeds.
    bool auxiliaryInstallSucceeds = true;
    int androidVersion = 33;
    std::optional<QVariantMap> ethernet;
    std::optional<Light> light;
    QList<InstallRequest> installs;
    // Methods answered with an error, to simulate a failing device.
    QStringList failingMethods;
    // Every call is answered this much later, as a busy device answers.
    std::chrono::milliseconds answerDelay{0};

private:
    std::optional<QVariant> utilsCall(const QString& method, const QVariant& argument);
    std::optional<QVariant> installCall(const QString& method, const QVariant& argument);
};

} // namespace panel
