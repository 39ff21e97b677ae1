#pragma once

#include "panel_app/domain/json/json_fwd.h"
#include "panel_app/domain/value/device_transfer_status.h"

#include <QString>

#include <cstdint>

namespace panel {

// A panel found by discovery, as it describes itself and as the designer
// keeps it while the transfer dialog is open.
struct UdpSearchResponseEntity {
    QString ip;       // the panel's IPv4 address; empty when the panel can't tell
    QString name;     // the program running on the panel
    QString version;  // its version
    QString fileName; // base name of the configuration the panel loaded
    DeviceTransferStatus status = DeviceTransferStatus::offline;
    std::int64_t lastTime = 0; // ms since the Unix epoch of the last answer; 0: never
    // The value name of the latest upload's TransferProgressStatus; empty
    // before any upload.
    QString progress;

    // {"ip", "name", "version", "fileName", "status", "progress", "lastTime"}.
    Json toJson() const;
    // Missing or null texts are empty, "status" `offline`, "lastTime" 0. A
    // "status" that is no value name or a wrong type throws JsonReadError.
    static UdpSearchResponseEntity fromJson(const Json& json, const QString& context = {});
};

} // namespace panel
