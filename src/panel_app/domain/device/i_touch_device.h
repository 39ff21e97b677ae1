#pragma once

#include "panel_app/domain/link_address.h"

#include <QString>

namespace panel {

// The interface of device records: every device answers `address` the same way.
class ITouchDevice {
public:
    virtual ~ITouchDevice() = default;

    QString address() const { return linkAddress(addressIp(), addressPort()); }

protected:
    ITouchDevice() = default;
    ITouchDevice(const ITouchDevice&) = default;
    ITouchDevice& operator=(const ITouchDevice&) = default;

    virtual QString addressIp() const = 0;
    virtual int addressPort() const = 0;
};

} // namespace panel
