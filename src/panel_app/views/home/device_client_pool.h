#pragma once

#include "panel_app/domain/device/touch_device.h"
#include "panel_app/modules/transmission/i_client.h"

#include <QList>

#include <memory>
#include <utility>

namespace panel {

// The device clients of the running configuration, one per device value: a
// device whose settings change no longer equals its old key and gets a new
// client. Clients are shared: a command that waits keeps its client alive
// even when the pool lets go of it meanwhile.
class DeviceClientPool {
public:
    std::shared_ptr<IClient> find(const TouchDevice& device) const;
    // Replaces the client of an equal device, if any.
    void put(const TouchDevice& device, std::shared_ptr<IClient> client);
    // Removes the device's client only while it is still `client`: a command
    // that failed must not drop a client that another command put in since.
    bool removeIfSame(const TouchDevice& device, const IClient* client);

    // The clients in the order they joined.
    QList<std::shared_ptr<IClient>> snapshot() const;
    // The clients in the order they joined; the pool is empty afterwards.
    QList<std::shared_ptr<IClient>> takeAll();

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    QList<std::pair<TouchDevice, std::shared_ptr<IClient>>> m_entries;
};

} // namespace panel
