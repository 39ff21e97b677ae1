#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace panel {

// The environment settings (VELMORA_*) that let both roles run side by side on
// one machine. This is the only reader of them; the defaults are the product's.
struct Settings {
    bool panelRole = false;                                       // VELMORA_ROLE=panel
    QString dataDir;                                              // VELMORA_DATA_DIR
    QStringList storageDirs;                                      // VELMORA_STORAGE_DIRS, colon-separated
    std::optional<QString> panelIp;                               // VELMORA_PANEL_IP
    std::uint16_t panelUdpPort = 8060;                            // VELMORA_PANEL_UDP_PORT
    std::uint16_t designerUdpPort = 8090;                         // VELMORA_DESIGNER_UDP_PORT
    std::uint16_t transferPort = 8070;                            // VELMORA_TRANSFER_PORT
    QString broadcastAddress = QStringLiteral("255.255.255.255"); // VELMORA_BROADCAST

    // Read once from the environment on first use.
    static const Settings& current();
    // Reads the environment again (tests that change it).
    static void reload();
    // Builds settings from an environment lookup; invalid values fall back to
    // the default with a warning on the console.
    static Settings fromEnvironment();
};

} // namespace panel
